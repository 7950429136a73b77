// The control's hit tests, the values its gestures propose and the input events that drive them.
#include "Controls/Spectrum.h"

#include "Controls/PlotMath.h"

#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>
#include <limits>

// ---- Hit tests and gesture values ----

bool Spectrum::PerformFrequencyDragTest(int x, int y, int left, int right) const
{
    // Both edges are exclusive, so they belong to the resize zones instead: with left 100 and
    // right 200 only x from 101 to 199 hits, and a filter drawn one pixel wide can't be hit at
    // all.
    return left < x && x < right && y <= height() - SpectrumBottomMargin;
}

bool Spectrum::PerformFrequencyClickTest(int x, int y, int left, int right) const
{
    // This is the plain negation, so it is also true over the resize zones and the strip at the
    // bottom. A caller has to rule those out first.
    return !PerformFrequencyDragTest(x, y, left, right);
}

bool Spectrum::PerformBandwidthResizeTest(int x, int y, int left, int right) const
{
    // The grab zones are the 20 px just outside each edge.
    const bool inPlot = y <= height() - SpectrumBottomMargin;
    // The test solves to left - 2 * SpectrumFilterExcess <= x <= left, both ends included. The
    // zone at the right edge mirrors it, so neither overlaps the inside of the filter that
    // PerformFrequencyDragTest claims.
    const bool nearLeft = std::abs(x - left + SpectrumFilterExcess) <= SpectrumFilterExcess;
    const bool nearRight = std::abs(x - right - SpectrumFilterExcess) <= SpectrumFilterExcess;
    switch (_plotMainFilterType) {
    case SpectrumFilter::DSB:
        return nearLeft || (nearRight && inPlot);
    case SpectrumFilter::LSB:
        return nearLeft;
    case SpectrumFilter::USB:
        return nearRight && inPlot;
    case SpectrumFilter::INDEPENDENT:
        return false;
    }
    return false;
}

bool Spectrum::PerformIndependentResizeTest(int x, int y, int left, int right, bool& isLeft) const
{
    // Written before any return, so the caller can read it even when nothing was hit.
    isLeft = false;
    if (_plotMainFilterType != SpectrumFilter::INDEPENDENT)
        return false;
    const bool inPlot = y <= height() - SpectrumBottomMargin;
    if (std::abs(x - left + SpectrumFilterExcess) <= SpectrumFilterExcess && inPlot) {
        isLeft = true;
        return true;
    }
    return std::abs(x - right - SpectrumFilterExcess) <= SpectrumFilterExcess && inPlot;
}

bool Spectrum::PerformCenterFrequencyDragTest(int y) const
{
    // The top row of the strip also passes the in-plot checks of the other tests, so on that row
    // the order in which a caller runs the tests decides.
    return height() - SpectrumBottomMargin <= y && y <= height();
}

std::uint32_t Spectrum::PerformNotchClickTest(int x, int y) const
{
    // The first notch that matches wins when several lie under the pointer. Zero is the answer for
    // no hit, so a notch can't use 0 as its id.
    for (auto it = _notchFilters.cbegin(); it != _notchFilters.cend(); ++it) {
        // A notch is stored as a pair of offset from the centre frequency and bandwidth, so the
        // centre has to be added before converting to pixels.
        const double nx = GetPlotXFromFrequency(_plotCenterFrequency + it.value().first);
        // A line at x 100 is hit from 95 to 105. The flag adds a zone at the top that extends only
        // to the right of the line.
        const bool onLine = nx - 5.0 <= x && x <= nx + 5.0;
        const bool onFlag = 0 <= y && y <= SpectrumNotchFlagHeight && nx <= x && x <= nx + SpectrumNotchFlagWidth;
        if (onLine || onFlag)
            return it.key();
    }
    return 0;
}

void Spectrum::PerformFrequencyDragCallback(qint64 frequency)
{
    // Snapping needs both flags: a step has to be in use and snapping to it switched on.
    frequency = PlotMath::DraggedFrequency(frequency, _plotSnapToStepEnabled && _plotStepEnabled, _plotFrequencyStep);
    // The new value is only proposed through the signal and not stored here. Comparing after the
    // snap means that pointer moves which end on the current frequency emit nothing.
    if (frequency != _plotFrequency)
        emit OnFrequencyChanged(frequency);
}

void Spectrum::PerformCenterFrequencyDragCallback(qint64 centerFrequency)
{
    centerFrequency =
        PlotMath::DraggedFrequency(centerFrequency, _plotSnapToStepEnabled && _plotStepEnabled, _plotFrequencyStep);
    if (centerFrequency != _plotCenterFrequency)
        emit OnCenterFrequencyChanged(centerFrequency);
}

void Spectrum::PerformBandwidthResizeCallback(qint64 bandwidth)
{
    // The clamp runs on 64 bits before the narrowing cast, so a huge width stops at 2147483647
    // instead of wrapping. Widths that a drag has made negative rise to the minimum.
    const auto clamped =
        static_cast<qint32>(std::clamp<qint64>(bandwidth, _plotFilterBandwidthMin, std::numeric_limits<qint32>::max()));
    if (clamped != _plotMainFilterBandwidth)
        emit OnBandwidthChanged(clamped);
}

void Spectrum::PerformNotchBandwidthCallback(std::uint32_t notchId, qint64 bandwidth)
{
    // The range is 10 to 2500, and the signal goes out even when the width hasn't changed.
    emit OnNotchBandwidthChanged(notchId, static_cast<quint32>(std::clamp<qint64>(bandwidth, 10, 2500)));
}

void Spectrum::PerformNotchDragCallback(std::uint32_t notchId, qint64 offset)
{
    emit OnNotchOffsetChanged(notchId, offset);
}

void Spectrum::PerformInsertNotchCallback(qint64 offset)
{
    emit OnInsertNotch(offset);
}

void Spectrum::PerformRemoveNotchCallback(std::uint32_t notchId)
{
    emit OnRemoveNotch(notchId);
}

void Spectrum::PerformAxisDragCallback(bool down, bool left)
{
    emit OnAxisDragChanged(down, left);
}

void Spectrum::PerformFrequencyDrag(int oldMouseX, int mouseX, int, int)
{
    const float hzPerPixel = GetPlotScaleFactor();
    // The move is measured from the press and added to the frequency saved then, so rounding and
    // snapping don't build up from one move to the next. At 100 Hz per pixel, a drag from x 200 to
    // 230 adds 3000 Hz.
    const float frequency =
        hzPerPixel * static_cast<float>(mouseX - oldMouseX) + static_cast<float>(_plotFrequencyLast);
    PerformFrequencyDragCallback(PlotMath::ToInt64(frequency));
}

void Spectrum::PerformCenterFrequencyDrag(int oldMouseX, int mouseX, int, int)
{
    // The spectrum follows the pointer, so the centre moves the opposite way.
    const float hzPerPixel = GetPlotScaleFactor();
    const float center =
        hzPerPixel * static_cast<float>(oldMouseX - mouseX) + static_cast<float>(_plotCenterFrequencyLast);
    PerformCenterFrequencyDragCallback(PlotMath::ToInt64(center));
}

// Turns pointer travel into a change of filter width in pixels, positive when the filter grows. A
// single-sided filter grows when its free edge moves outwards: to the right for USB, to the left
// for LSB.
int Spectrum::BandwidthDragDelta(SpectrumFilter filter, int from, int to, int left, int right)
{
    switch (filter) {
    case SpectrumFilter::USB:
        return to - from;
    case SpectrumFilter::LSB:
        return from - to;
    case SpectrumFilter::DSB:
        // Both edges move together, so each pixel counts twice. The press position picks the side:
        // with edges at 100 and 200, dragging from 205 to 215 gives 20, and so does dragging from
        // 95 to 85.
        return from > (left + right) / 2 ? 2 * (to - from) : 2 * (from - to);
    case SpectrumFilter::INDEPENDENT:
        break;
    }
    // Independent edges have no common width to change; PerformIndependentResize moves them one at
    // a time.
    return 0;
}

void Spectrum::PerformBandwidthResize(int oldMouseX, int mouseX, int left, int right)
{
    const int delta = BandwidthDragDelta(_plotMainFilterType, oldMouseX, mouseX, left, right);
    const float hzPerPixel = GetPlotScaleFactor();
    const float bandwidth = hzPerPixel * static_cast<float>(delta) + static_cast<float>(_plotFilterBandwidthLast);
    PerformBandwidthResizeCallback(PlotMath::ToInt64(bandwidth));
}

void Spectrum::PerformIndependentResize(int, int mouseX, int, int)
{
    const std::int64_t lower = _plotCursorLowerFrequency;
    const std::int64_t upper = _plotCursorUpperFrequency;
    const auto half = static_cast<std::int64_t>(GetPlotFrequencySpanScaled() / 2);
    const std::int64_t minimum = _plotFilterBandwidthMin;
    // The action set by the press tells which edge is held, so this does nothing outside such a
    // gesture.
    if (_plotCurrentAction == SpectrumAction::DragIndependentEdgeLower) {
        // The edge goes to the pointer itself rather than by the distance moved, which is why the
        // press saves no starting value for it.
        std::int64_t frequency = GetPlotFrequencyFromX(mouseX);
        // The other edge stays put and this one gives way: with the upper edge at 3000 and a
        // minimum of 500, a pointer at 2800 puts the lower edge at 2500.
        if (upper - frequency < minimum)
            frequency = upper - minimum;
        frequency = std::max(frequency, -half);
        // Applied last so that it wins over the limits above: the edges stay at least 10 apart
        // even if the minimum width is smaller.
        frequency = std::min(frequency, upper - 10);
        if (frequency != lower)
            emit OnFilterLowerFrequencyChanged(frequency);
    } else if (_plotCurrentAction == SpectrumAction::DrawIndependentEdgeUpper) {
        std::int64_t frequency = GetPlotFrequencyFromX(mouseX);
        if (frequency - lower < minimum)
            frequency = lower + minimum;
        frequency = std::min(frequency, half);
        frequency = std::max(frequency, lower + 10);
        if (frequency != upper)
            emit OnFilterUpperFrequencyChanged(frequency);
    }
    Redraw();
}

void Spectrum::PerformNotchDrag(int oldMouseX, int mouseX, std::uint32_t currentNotch)
{
    const float hzPerPixel = GetPlotScaleFactor();
    // During notch editing _plotFrequencyLast holds the notch's offset at the press, not the tuned
    // frequency, so the result is an offset from the centre as well.
    const float offset = hzPerPixel * static_cast<float>(mouseX - oldMouseX) + static_cast<float>(_plotFrequencyLast);
    PerformNotchDragCallback(currentNotch, PlotMath::ToInt64(offset));
}

void Spectrum::PerformAxisDrag(int oldMouseY, int mouseY)
{
    // Only the direction is sent, not the distance. Since y grows downwards, going from 120 to 125
    // gives -5 and reports down; an unchanged y does too. The second argument is true for any
    // button but the right one.
    PerformAxisDragCallback(oldMouseY - mouseY < 1, !_plotMouseButton);
}

// ---- Input ----

void Spectrum::SetCursorShape(Qt::CursorShape shape)
{
    // Hover handling calls this on each move, so the widget is touched only when the shape
    // changes. This relies on _plotCursorType matching the shape last set.
    if (shape == _plotCursorType)
        return;
    _plotCursorType = shape;
    setCursor(shape);
}

void Spectrum::mousePressEvent(QMouseEvent* event)
{
    const int x = PlotMath::ToInt32(event->position().x());
    const int y = PlotMath::ToInt32(event->position().y());
    const bool rightButton = event->button() == Qt::RightButton;
    _plotMouseIsDown = true;
    _plotMouseButton = rightButton;
    int center = 0, left = 0, right = 0, filterWidth = 0;
    GetMainFilterCoordinates(center, left, right, filterWidth);

    if (_plotEnableNotchEdit) {
        const std::uint32_t id = PerformNotchClickTest(x, y);
        _plotCurrentMouseX = x;
        _plotCurrentMouseY = y;
        if (rightButton) {
            // Removal waits for the release, which acts on _plotSelectedNotch rather than on this
            // id. The receiver of OnSelectedNotchChanged therefore has to update the selection
            // before then. A right press on empty space reports 0, which clears the selection.
            _plotCurrentAction = id != 0 ? SpectrumAction::RemoveNotch : SpectrumAction::None;
            if (id != _plotSelectedNotch)
                emit OnSelectedNotchChanged(id);
        } else {
            // A press on empty space inserts a notch, but only at the release.
            _plotCurrentAction = id != 0 ? SpectrumAction::DragNotch : SpectrumAction::InsertNotch;
            if (id != 0) {
                if (id != _plotSelectedNotch)
                    emit OnSelectedNotchChanged(id);
                // Starting offset for PerformNotchDrag, which adds the pointer's travel to it.
                _plotFrequencyLast = _notchFilters.value(id).first;
            }
        }
    } else if (_plotShowMainFilter) {
        bool isLeft = false;
        // The order settles overlaps: the axis comes first and so wins over a filter drawn beneath
        // it, and a click to tune is what remains when no other gesture fits. Each drag saves its
        // own starting value here if it needs one.
        if (x >= 0 && PerformAxisDragTest(x)) {
            _plotCurrentAction = SpectrumAction::DragAxis;
        } else if (PerformFrequencyDragTest(x, y, left, right)) {
            _plotCurrentAction = SpectrumAction::DragFrequency;
            _plotFrequencyLast = _plotFrequency;
        } else if (PerformBandwidthResizeTest(x, y, left, right)) {
            _plotCurrentAction = SpectrumAction::DragBandwidth;
            _plotFilterBandwidthLast = _plotMainFilterBandwidth;
        } else if (PerformIndependentResizeTest(x, y, left, right, isLeft)) {
            _plotCurrentAction =
                isLeft ? SpectrumAction::DragIndependentEdgeLower : SpectrumAction::DrawIndependentEdgeUpper;
        } else if (PerformCenterFrequencyDragTest(y)) {
            _plotCurrentAction = SpectrumAction::DragCenter;
            _plotCenterFrequencyLast = _plotCenterFrequency;
        } else {
            _plotCurrentAction = SpectrumAction::ClickFrequency;
        }
        // The press position is the origin for the drags and the place where a click takes effect.
        _plotCurrentMouseX = x;
        _plotCurrentMouseY = y;
    }
    Redraw();
}

void Spectrum::mouseMoveEvent(QMouseEvent* event)
{
    const int x = PlotMath::ToInt32(event->position().x());
    const int y = PlotMath::ToInt32(event->position().y());
    _plotMouseCursorX = x;
    _plotMouseCursorY = y;

    if (_plotEnableNotchEdit) {
        if (!_plotMouseIsDown) {
            const std::uint32_t id = PerformNotchClickTest(x, y);
            if (id != 0) {
                SetCursorShape(Qt::PointingHandCursor);
                // Redrawn only when the highlight moves to another notch.
                if (id != _plotHighlightedNotch) {
                    _plotHighlightedNotch = id;
                    Redraw();
                }
            } else {
                SetCursorShape(Qt::ArrowCursor);
                _plotHighlightedNotch = 0;
            }
        } else if (_plotCurrentAction == SpectrumAction::DragNotch) {
            // The drag follows the selected notch, so it depends on the selection reported at the
            // press having been taken over.
            PerformNotchDrag(_plotCurrentMouseX, x, _plotSelectedNotch);
        }
    } else if (_plotShowMainFilter) {
        int center = 0, left = 0, right = 0, filterWidth = 0;
        // Read again on each move, because the filter may have moved or changed width since the
        // press.
        GetMainFilterCoordinates(center, left, right, filterWidth);
        if (_plotMouseIsDown) {
            switch (_plotCurrentAction) {
            case SpectrumAction::DragBandwidth:
                PerformBandwidthResize(_plotCurrentMouseX, x, left, right);
                break;
            case SpectrumAction::DragFrequency:
                PerformFrequencyDrag(_plotCurrentMouseX, x, left, right);
                break;
            case SpectrumAction::DragCenter:
                PerformCenterFrequencyDrag(_plotCurrentMouseX, x, left, right);
                break;
            case SpectrumAction::DragAxis:
                PerformAxisDrag(_plotCurrentMouseY, y);
                // The origin moves along, so each step reports the direction since the previous
                // move. The other drags keep the press position as their origin.
                _plotCurrentMouseY = y;
                break;
            case SpectrumAction::DragIndependentEdgeLower:
            case SpectrumAction::DrawIndependentEdgeUpper:
                PerformIndependentResize(_plotCurrentMouseX, x, left, right);
                break;
            // A pending click ignores movement and still tunes to where the button went down.
            default:
                break;
            }
        } else {
            bool isLeft = false;
            if (PerformBandwidthResizeTest(x, y, left, right) ||
                PerformIndependentResizeTest(x, y, left, right, isLeft))
                SetCursorShape(Qt::SizeHorCursor);
            else if (PerformFrequencyDragTest(x, y, left, right))
                SetCursorShape(Qt::PointingHandCursor);
            else if (PerformCenterFrequencyDragTest(y))
                SetCursorShape(Qt::SizeAllCursor);
            else if (x >= 0 && PerformAxisDragTest(x))
                SetCursorShape(Qt::PointingHandCursor);
            else
                SetCursorShape(Qt::ArrowCursor);
        }
    }
    Redraw();
}

void Spectrum::mouseReleaseEvent(QMouseEvent* event)
{
    // Actions that must happen once per click run here, while the action and press position are
    // still set; both are cleared afterwards.
    if (_plotEnableNotchEdit) {
        if (_plotCurrentAction == SpectrumAction::InsertNotch)
            PerformInsertNotchCallback(GetPlotFrequencyFromX(_plotCurrentMouseX) - _plotCenterFrequency);
        else if (_plotCurrentAction == SpectrumAction::RemoveNotch)
            PerformRemoveNotchCallback(_plotSelectedNotch);
    } else if (_plotCurrentAction == SpectrumAction::ClickFrequency) {
        // Uses the drag callback, so a click is snapped and checked for change just as a drag is.
        PerformFrequencyDragCallback(GetPlotFrequencyFromX(_plotCurrentMouseX));
    }
    _plotMouseIsDown = false;
    _plotCurrentAction = SpectrumAction::None;
    _plotCurrentMouseX = 0;
    _plotCurrentMouseY = 0;
    Redraw();
    QWidget::mouseReleaseEvent(event);
}

void Spectrum::enterEvent(QEnterEvent* event)
{
    _plotMouseIsActive = true;
    // A window opening under a resting pointer gets no move before the pointer moves.
    _plotMouseCursorX = PlotMath::ToInt32(event->position().x());
    _plotMouseCursorY = PlotMath::ToInt32(event->position().y());
    // The pointer takes the shape of the gesture under it now, not at its first move.
    QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton, Qt::NoButton,
                     event->modifiers());
    // Called directly, with the down flag rather than the event's buttons deciding between hover
    // and drag.
    mouseMoveEvent(&move);
    QWidget::enterEvent(event);
}

void Spectrum::leaveEvent(QEvent* event)
{
    // Leaving cancels the gesture: with the action reset, a release that arrives later inserts,
    // removes or tunes nothing.
    _plotMouseIsActive = false;
    _plotMouseIsDown = false;
    _plotCurrentAction = SpectrumAction::None;
    _plotCurrentMouseX = _plotCurrentMouseY = 0;
    _plotMouseCursorX = _plotMouseCursorY = 0;
    _plotHighlightedNotch = 0;
    // The remembered shape and the real one are reset together, otherwise SetCursorShape could
    // skip a change that is needed on return.
    _plotCursorType = Qt::ArrowCursor;
    setCursor(Qt::ArrowCursor);
    Redraw();
    QWidget::leaveEvent(event);
}

void Spectrum::StepFrequency(bool up)
{
    // Without a step in use, one key press or wheel event moves by 1 Hz.
    double step = _plotStepEnabled ? _plotFrequencyStep : 1.0;
    if (!up)
        step = -step;
    PerformFrequencyDragCallback(PlotMath::ToInt64(static_cast<double>(_plotFrequency) + step + 0.5));
}

void Spectrum::StepNotchBandwidth(bool up)
{
    // The selected id may no longer be in the map, and a lookup would then give a default pair
    // instead of failing.
    if (_plotSelectedNotch == 0 || !_notchFilters.contains(_plotSelectedNotch))
        return;
    const qint64 bandwidth = _notchFilters.value(_plotSelectedNotch).second;
    // Narrowing from 10 passes 0, which the callback raises to 10 again, so the width stays at its
    // lower limit.
    PerformNotchBandwidthCallback(_plotSelectedNotch, std::max<qint64>(bandwidth + (up ? 10 : -10), 0));
}

void Spectrum::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (_plotEnableNotchEdit)
            StepNotchBandwidth(event->key() == Qt::Key_Up);
        else
            StepFrequency(event->key() == Qt::Key_Up);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and right move the selected notch by 10 and have no effect outside notch editing.
        if (_plotEnableNotchEdit && _plotSelectedNotch != 0 && _notchFilters.contains(_plotSelectedNotch)) {
            const qint64 offset = _notchFilters.value(_plotSelectedNotch).first;
            emit OnNotchOffsetChanged(_plotSelectedNotch, offset + (event->key() == Qt::Key_Left ? -10 : 10));
        }
        break;
    case Qt::Key_Space:
        emit OnHotKeyPressed(event->key());
        break;
    default:
        break;
    }
    QWidget::keyReleaseEvent(event);
}

void Spectrum::wheelEvent(QWheelEvent* event)
{
    // Only the sign counts, so each wheel event makes one step however far the wheel turned.
    const bool up = event->angleDelta().y() > 0;
    if (_plotEnableNotchEdit)
        StepNotchBandwidth(up);
    else
        StepFrequency(up);
    // Accepted so that a parent widget, such as a scroll area, doesn't scroll as well.
    event->accept();
}
