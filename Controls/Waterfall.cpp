/*
 * Shows rows of levels as a falling picture and turns pointer gestures into tuning requests.
 * OnBinsReady stores or averages a row under a lock and posts one redraw event; the event either
 * scrolls the screen or asks for a full repaint, and paintEvent colours the row into a ring image
 * and draws the ring newest line first. Pixels and frequencies are converted through the span,
 * zoom scale, widget width and current window centre. A press picks an action, moves carry it out
 * and the release ends it. Gestures emit signals and leave the tuned values alone, which change
 * through the setters.
 */
#include "Controls/Waterfall.h"

#include "Controls/PlotLines.h"
#include "Controls/PlotMath.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Registered at run time, so the number does not clash with other custom events in the process.
const QEvent::Type RedrawEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Low enough that the sum of two limited coordinates, such as a left edge plus a passband width,
// still fits a 32-bit int.
constexpr double PixelLimit = 268435456.0;

int ToPixel(double value)
{
    return PlotMath::ToInt32(std::clamp(value, -PixelLimit, PixelLimit));
}

QPen LinePen(const QColor& colour, double width = 1.0)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// Rounds a single-precision value to the nearest whole number, a half to even.
int RoundToInt(float value)
{
    return PlotMath::ToInt32(PlotMath::RoundHalfEven(static_cast<double>(value)));
}

} // namespace

Waterfall::Waterfall(QWidget* parent) : QWidget(parent)
{
    // Delivers moves without a pressed button, which the hover cursor and the frequency label
    // need.
    setMouseTracking(true);
    // paintEvent covers the whole widget from the ring, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    SetPaletteGradient(WaterfallPalette::GetPalette(IRadioDeviceController::WaterfallPaletteType::Spectran));
    ConfigureTouchButtons();
}

Waterfall::~Waterfall()
{
    // Taking the lock waits for a row that is being stored, so the buffers are not torn down under
    // it.
    std::lock_guard lock(_binsLock);
    _closing = true;
}

// ---- Properties ----

void Waterfall::SetPlotWaterfallPaletteKey(const QString& value)
{
    // A null and an empty QString compare equal, so the null state is compared separately for a
    // switch between them to count.
    if (value == _paletteKey && value.isNull() == _paletteKey.isNull())
        return;
    _paletteKey = value;
    // The key itself changes no colours; they change when SetPaletteGradient is called.
    emit OnRequestWaterfallPalette(value);
}

void Waterfall::SetPlotSpan(double value)
{
    if (value != static_cast<double>(_plotSpan))
        SetPlotFrequencySpan(value);
}

void Waterfall::SetPlotCenterFrequency(qint64 value)
{
    if (value != _plotCenterFrequency)
        SetCenterFrequency(value);
}

void Waterfall::SetPlotFrequency(qint64 value)
{
    if (value != _plotFrequency)
        SetFrequency(value);
}

void Waterfall::SetPlotFilterBandwidth(qint32 value)
{
    if (value != _plotFilterBandwidth)
        SetFilterBandwidth(value);
}

void Waterfall::SetPlotFilterType(SpectrumFilter value)
{
    if (value != _selectedFilter)
        SetFilterType(value);
}

void Waterfall::SetPlotZoomLevel(qint32 value)
{
    // A level out of range passes this test but is clamped in SetZoomLevel, which stops if the
    // clamped level is the current one.
    if (value != _plotZoomLevel)
        SetZoomLevel(value);
}

void Waterfall::SetPlotStepSize(double value)
{
    if (value != _frequencyStep)
        SetFrequencyStep(value);
}

void Waterfall::SetPlotStepEnabled(bool value)
{
    _enableFrequencyStep = value;
}

void Waterfall::SetPlotStepSnapEnabled(bool value)
{
    _enableSnapToStep = value;
}

// Undoes the scaling of SetContrast: a setting of 75 is stored as 1.5 and read back as 75.
quint32 Waterfall::PlotContrast() const
{
    // Rounded, not truncated: single precision would read some settings back one lower.
    return PlotMath::ToUInt32(PlotMath::RoundHalfEven(_plotContrast.load(std::memory_order_relaxed) * 50.0f));
}

quint32 Waterfall::PlotGain() const
{
    return PlotMath::ToUInt32(PlotMath::RoundHalfEven(_plotGain.load(std::memory_order_relaxed) + 50.0f));
}

quint32 Waterfall::PlotAveraging() const
{
    // Undoes SetAveraging: a setting of 30 is stored as the weight 0.7 and comes back as 30.
    return PlotMath::ToUInt32(
        PlotMath::RoundHalfEven((1.0f - _plotAveraging.load(std::memory_order_relaxed)) * 100.0f));
}

void Waterfall::SetPlotEnableTouchControls(bool value)
{
    if (value == _plotEnableTouchControls)
        return;
    _plotEnableTouchControls = value;
    Redraw();
}

// Showing the buttons also switches off the other mouse gestures and the hover overlay, and keeps
// the redraw event from scrolling; whether a press can hit a button depends on the separate enable
// setting.
void Waterfall::SetPlotShowTouchControls(bool value)
{
    if (value == _plotShowTouchControls)
        return;
    _plotShowTouchControls = value;
    Redraw();
}

void Waterfall::SetPlotTouchBandwidthIncrement(quint32 value)
{
    _plotTouchBandwidthIncrement = value;
}

// ---- Operations ----

void Waterfall::OnBinsReady(const std::uint8_t* bins, std::size_t count)
{
    // Held until the row is complete, so paintEvent cannot colour a half-updated one.
    std::lock_guard lock(_binsLock);
    if (_closing)
        return;
    // The first row, or one of a new length, has no history to average with. The reset flag makes
    // it a plain copy instead of a blend with zeros.
    if (!_binsPresent || _bins.size() != count) {
        _bins.assign(count, 0.0f);
        _binsPresent = true;
        _resetPointAverage = true;
    }
    const float averaging = _plotAveraging.load(std::memory_order_relaxed);
    if (averaging < 1.0f && !_resetPointAverage) {
        ApplyAveragingFilter(_bins.data(), bins, count, averaging);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            _bins[i] = static_cast<float>(bins[i]);
        _resetPointAverage = false;
    }
    // Rows that arrive before the next paint share this one buffer, so a paint adds at most one
    // line however many came in.
    _binsUpdated = true;
    PostRedraw();
}

void Waterfall::PostRedraw()
{
    // The flag keeps at most one redraw event in the queue, however fast rows arrive. Posting is
    // allowed from any thread, the queue owns the event, and the low priority lets input go first.
    if (!_redrawPending.exchange(true))
        QCoreApplication::postEvent(this, new QEvent(RedrawEvent), Qt::LowEventPriority);
}

bool Waterfall::event(QEvent* event)
{
    if (event->type() == RedrawEvent) {
        // Cleared before the row is looked at, so a row that arrives from here on posts a new
        // event and is not missed.
        _redrawPending.store(false);
        // Where nothing is drawn over the lines, a new line moves the picture on the screen down a row
        // as it is and only the top row is painted, instead of the whole ring copied again.
        bool lineReady = false;
        {
            std::lock_guard lock(_binsLock);
            lineReady = _binsUpdated && _bins.size() == static_cast<std::size_t>(width());
        }
        // Scrolling is right only while the screen equals the ring. Overlays would be dragged
        // along, a ring of another size has to be rebuilt first, and a second scroll before the
        // paint would move the picture two rows for one new line.
        if (lineReady && !_scrollPending && !_mouseActive && !_plotShowTouchControls && isVisible() &&
            _backBuffer.size() == size()) {
            _scrollPending = true;
            // Moves the pixels already on screen and leaves just the uncovered top row to be
            // painted.
            scroll(0, 1, rect());
        } else {
            update();
        }
        return true;
    }
    return QWidget::event(event);
}

// Palette words hold red in the lowest byte: 0x332211 gives red 0x11, green 0x22, blue 0x33. Lines
// already in the ring keep the colours they were painted with.
void Waterfall::SetPaletteGradient(const Palette& palette)
{
    _palette = palette;
    // The ring's pixels are opaque 0xFFRRGGBB words; the palette's own alpha is ignored.
    for (std::size_t i = 0; i < palette.size(); ++i)
        _paletteColours[i] = qRgb(palette[i] & 0xFF, (palette[i] >> 8) & 0xFF, (palette[i] >> 16) & 0xFF);
}

void Waterfall::SetFrequency(qint64 frequency)
{
    _plotFrequency = frequency;
    const auto half = static_cast<std::int64_t>(GetPlotFrequencySpanScaled() / 2);
    const std::int64_t distance = _plotCurrentCenter - frequency;
    // The window stays put while the frequency lies inside it and is placed anew once it reaches
    // an edge. With 1,000,000 Hz visible, a distance of 400,000 changes nothing and 500,000 moves
    // the window.
    if ((distance < 0 ? -distance : distance) >= half) {
        _plotCurrentCenter = GetPlotAdjustedFrequency();
        emit OnScaleChanged(_plotCurrentCenter - _plotCenterFrequency, _plotScale, _plotZoomLevel);
    }
    Redraw();
}

void Waterfall::SetZoomLevel(qint32 zoomLevel)
{
    const std::int32_t level = std::clamp(zoomLevel, 0, 15);
    if (level == _plotZoomLevel)
        return;
    _plotZoomLevel = level;
    // Level 0 gives scale 1, level 10 about 31.6 and level 15 about 178. The scale must be set
    // before the next line, whose limits depend on the visible span.
    _plotScale = static_cast<float>(std::pow(10.0, 0.15 * level));
    _plotCurrentCenter = GetPlotAdjustedFrequency();
    emit OnScaleChanged(_plotCurrentCenter - _plotCenterFrequency, _plotScale, _plotZoomLevel);
    Redraw();
}

void Waterfall::SetPlotFrequencySpan(double span)
{
    _plotSpan = PlotMath::ToUInt64(span);
    Redraw();
}

void Waterfall::SetFilterBandwidth(qint32 bandwidth)
{
    _plotFilterBandwidth = bandwidth;
    Redraw();
}

void Waterfall::SetFilterType(SpectrumFilter filterType)
{
    _selectedFilter = filterType;
    Redraw();
}

// A window at 100.2 MHz over a centre of 100 MHz moves to 105.2 MHz when the centre becomes 105
// MHz. The shift needs the old centre, so that is overwritten last.
void Waterfall::SetCenterFrequency(qint64 centerFrequency)
{
    // The window keeps its offset from the device centre.
    _plotCurrentCenter += centerFrequency - _plotCenterFrequency;
    _plotCenterFrequency = centerFrequency;
    Redraw();
}

void Waterfall::SetPlotFrequencyStepEnable(bool enable)
{
    _enableFrequencyStep = enable;
}

void Waterfall::SetPlotSnapToStepEnable(bool enable)
{
    _enableSnapToStep = enable;
}

void Waterfall::SetFrequencyStep(double frequencyStep)
{
    // A step of zero is ignored and the previous one stays in force.
    if (frequencyStep != 0.0)
        _frequencyStep = frequencyStep;
}

void Waterfall::SetAveraging(quint32 avgValue)
{
    // A setting of 0 gives weight 1.0, which OnBinsReady treats as no averaging; 30 gives 0.7.
    const float weight = 1.0f - static_cast<float>(avgValue) / 100.0f;
    if (weight != _plotAveraging.load(std::memory_order_relaxed))
        _plotAveraging.store(weight, std::memory_order_relaxed);
}

void Waterfall::SetContrast(quint32 value)
{
    // 50 is neutral with factor 1.0, and 100 doubles the levels.
    const float factor = static_cast<float>(value) / 50.0f;
    if (factor != _plotContrast.load(std::memory_order_relaxed))
        _plotContrast.store(factor, std::memory_order_relaxed);
}

void Waterfall::SetGain(quint32 value)
{
    // 50 is neutral; 80 adds 30 to each level after the contrast factor.
    const float offset = static_cast<float>(value) - 50.0f;
    if (offset != _plotGain.load(std::memory_order_relaxed))
        _plotGain.store(offset, std::memory_order_relaxed);
}

// ---- Display window (single precision) ----

float Waterfall::GetPlotScaleFactor() const
{
    // Hertz per pixel at the current zoom: a span of 2,000,000 over 1000 pixels gives 2000 at
    // scale 1 and 200 at scale 10.
    return static_cast<float>(_plotSpan) / _plotScale / static_cast<float>(width());
}

float Waterfall::GetPlotXIncrement() const
{
    // The reciprocal of GetPlotScaleFactor, in pixels per hertz.
    return _plotScale * static_cast<float>(width()) / static_cast<float>(_plotSpan);
}

quint64 Waterfall::GetPlotFrequencySpanScaled() const
{
    return PlotMath::ToUInt64(static_cast<float>(_plotSpan) / _plotScale);
}

qint64 Waterfall::GetPlotFrequencyFromX(double x) const
{
    // Measured from the middle of the widget, which shows the current centre. At 2000 Hz per pixel
    // and width 1000, x = 600 lies 200,000 Hz above it.
    const float frequency = GetPlotScaleFactor() * (static_cast<float>(x) - static_cast<float>(width()) * 0.5f) +
                            static_cast<float>(_plotCurrentCenter);
    return PlotMath::ToInt64(frequency);
}

// Gives the tuned frequency's column and the passband's edges around it. The results may lie
// outside the widget, as the window need not contain the whole filter.
void Waterfall::GetFilterCoordinates(int& center, int& left, int& right, int& width) const
{
    const float pixelsPerHz = GetPlotXIncrement();
    const float c = static_cast<float>(this->width()) * 0.5f +
                    pixelsPerHz * static_cast<float>(_plotFrequency - _plotCurrentCenter);
    center = ToPixel(c);
    if (_selectedFilter == SpectrumFilter::INDEPENDENT) {
        // This filter type has no passband to draw or grab, so the edges collapse to 0; the centre
        // is still valid.
        left = right = width = 0;
        return;
    }
    const int passband = ToPixel(pixelsPerHz * static_cast<float>(std::max(_plotFilterBandwidth, 0)));
    switch (_selectedFilter) {
    case SpectrumFilter::DSB:
        // The passband straddles the tuned frequency, with integer halving: 101 pixels put 50 to
        // its left.
        left = ToPixel(c - static_cast<float>(passband / 2));
        break;
    case SpectrumFilter::LSB:
        left = ToPixel(c - static_cast<float>(passband));
        break;
    default:
        // The passband starts at the tuned frequency and extends to higher ones.
        left = ToPixel(c);
        break;
    }
    // Derived from the left edge instead of being rounded by itself, so the distance between the
    // edges always equals the width.
    right = left + passband;
    width = passband;
}

qint64 Waterfall::GetUpperClamp(qint64 frequency) const
{
    const float visible = static_cast<float>(GetPlotFrequencySpanScaled());
    return PlotMath::ToInt64(static_cast<float>(frequency) + visible * 0.5f) -
           (_plotCenterFrequency + static_cast<std::int64_t>(_plotSpan / 2));
}

// The mirror of GetUpperClamp: positive when the window would reach below the device's span.
qint64 Waterfall::GetLowerClamp(qint64 frequency) const
{
    const float visible = static_cast<float>(GetPlotFrequencySpanScaled());
    return (_plotCenterFrequency - static_cast<std::int64_t>(_plotSpan / 2)) -
           PlotMath::ToInt64(static_cast<float>(frequency) - visible * 0.5f);
}

qint64 Waterfall::GetPlotAdjustedFrequency() const
{
    // Starts from the middle of a one-sided passband, so the filter is centred in the window
    // instead of the tuned frequency.
    std::int64_t frequency = _plotFrequency;
    if (_selectedFilter == SpectrumFilter::USB)
        frequency += _plotFilterBandwidth / 2;
    else if (_selectedFilter == SpectrumFilter::LSB)
        frequency -= _plotFilterBandwidth / 2;
    const std::int64_t lower = GetLowerClamp(frequency);
    if (lower > 0)
        frequency += lower + WaterfallOffset;
    // Tested on the frequency the lower limit may already have moved, so the upper limit has the
    // last word.
    const std::int64_t upper = GetUpperClamp(frequency);
    if (upper > 0)
        frequency -= upper + WaterfallOffset;
    return frequency;
}

// ---- Pipeline ----

void Waterfall::ApplyAveragingFilter(float* history, const std::uint8_t* input, std::size_t length, float averaging)
{
    PlotMath::AverageRow(history, input, length, averaging);
}

void Waterfall::ColourLine(const float* levels, QRgb* line, std::size_t length, float contrast, float gain,
                           const std::array<QRgb, 256>& colours)
{
    for (std::size_t x = 0; x < length; ++x) {
        // Clamping before the cast keeps the index inside the 256 colours. With contrast 1.5 and
        // gain 10, level 100 picks colour 160, while level 200 would give 310 and picks 255.
        const float value = std::clamp(levels[x] * contrast + gain, 0.0f, 255.0f);
        line[x] = colours[static_cast<std::size_t>(value)];
    }
}

std::vector<float> Waterfall::Bins() const
{
    // The copy is made under the lock, so the caller gets a complete row that later ones do not
    // alter.
    std::lock_guard lock(_binsLock);
    return _bins;
}

void Waterfall::ResizeRing(int width, int height)
{
    QImage ring(width, height, QImage::Format_RGB32);
    ring.fill(0xFF000000u);
    if (_backBuffer.isNull()) {
        _currentDrawY = 0;
    } else {
        const int oldWidth = _backBuffer.width();
        const int oldHeight = _backBuffer.height();
        // The write row keeps its relative place: row 30 of 100 becomes 60 of 200. Rounding can
        // reach the new height, as with row 99 of 100 going to 10 rows, and then wraps to 0.
        int drawY =
            RoundToInt(static_cast<float>(_currentDrawY) / static_cast<float>(oldHeight) * static_cast<float>(height));
        if (drawY >= height)
            drawY -= height;
        if (drawY < 0)
            drawY += height;
        _currentDrawY = std::clamp(drawY, 0, height - 1);

        // Nearest neighbour; the source index is limited to the last pixel of the old image.
        const float rowRatio = static_cast<float>(oldHeight) / static_cast<float>(height);
        const float columnRatio = static_cast<float>(oldWidth) / static_cast<float>(width);
        // The source columns are the same for each row, so they are worked out once.
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int j = 0; j < width; ++j)
            columns[j] = RoundToInt(columnRatio * static_cast<float>(j));
        const qsizetype last = static_cast<qsizetype>(oldWidth) * oldHeight - 1;
        const qsizetype oldStride = _backBuffer.bytesPerLine() / 4;
        const QRgb* source = reinterpret_cast<const QRgb*>(_backBuffer.constBits());
        for (int i = 0; i < height; ++i) {
            const qsizetype row = RoundToInt(rowRatio * static_cast<float>(i));
            QRgb* target = reinterpret_cast<QRgb*>(ring.scanLine(i));
            for (int j = 0; j < width; ++j) {
                const qsizetype index = std::min(row * oldWidth + columns[j], last);
                // Rows are stored with their own stride; the index counts pixels of w-wide rows.
                target[j] = source[(index / oldWidth) * oldStride + index % oldWidth];
            }
        }
    }
    // Replaced last, because the loop above still reads the old image.
    _backBuffer = std::move(ring);
}

// ---- Drawing ----

void Waterfall::paintEvent(QPaintEvent*)
{
    if (width() <= 0 || height() <= 0)
        return;
    const int ringWidth = width();
    const int ringHeight = height();
    // The ring must match the widget before a line is coloured, as the line is written with the
    // widget's width. The button rectangles depend on the same size and are renewed with it.
    if (_backBuffer.isNull() || _backBuffer.width() != ringWidth || _backBuffer.height() != ringHeight) {
        ConfigureTouchButtons();
        ResizeRing(ringWidth, ringHeight);
    }

    bool written = false;
    {
        // Held only while the row is coloured, so the drawing below does not hold up the thread
        // that delivers rows.
        std::lock_guard lock(_binsLock);
        // A row of another width stays waiting and is not drawn; the ring is then painted
        // unchanged.
        if (_binsUpdated && _bins.size() == static_cast<std::size_t>(ringWidth)) {
            ColourLine(_bins.data(), reinterpret_cast<QRgb*>(_backBuffer.scanLine(_currentDrawY)), _bins.size(),
                       _plotContrast.load(std::memory_order_relaxed), _plotGain.load(std::memory_order_relaxed),
                       _paletteColours);
            _binsUpdated = false;
            written = true;
        }
    }
    // The write row moves upwards and wraps from 0 to the last row, so the newest line always lies
    // one row after it.
    if (written && --_currentDrawY < 0)
        _currentDrawY = ringHeight - 1;
    // A row moved down on the screen with no line to follow it: the whole picture again.
    if (std::exchange(_scrollPending, false) && !written)
        update();

    QPainter painter(this);
    // Newest line at the top: from the row after the write row to the ring's bottom, then from row 0.
    int source = _currentDrawY + 1 == ringHeight ? 0 : _currentDrawY + 1;
    int destination = 0;
    // Takes at most two copies. With height 5 and write row 2, rows 3 and 4 go to the top and rows
    // 0 to 2 below them, the oldest line last.
    while (destination < ringHeight) {
        const int rows = std::min(ringHeight - source, ringHeight - destination);
        painter.drawImage(QRect(0, destination, ringWidth, rows), _backBuffer, QRect(0, source, ringWidth, rows));
        destination += rows;
        source = 0;
    }

    // These overlays go on the widget and not into the ring, so they vanish with the next full
    // repaint.
    if (_mouseActive) {
        DrawPassband(painter);
        if (!_plotShowTouchControls)
            DrawTrackingCursor(painter);
    }
    if (_plotShowTouchControls)
        DrawTouchControls(painter);
}

void Waterfall::DrawPassband(QPainter& painter)
{
    // Without a span there is no scale to place the filter with.
    if (_plotSpan == 0)
        return;
    const double hb = height() - WaterfallBottomMargin;
    int center = 0, left = 0, right = 0, passband = 0;
    GetFilterCoordinates(center, left, right, passband);
    // The gradient depends only on the height, so it is kept until its end point no longer
    // matches.
    if (!_passbandFillBrush || _passbandFillBrush->finalStop().y() != hb) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(0, hb));
        for (std::size_t i = 0; i < _passbandGradientSteps.size(); ++i) {
            QColor colour = QColor::fromRgba(_passbandGradientSteps[i]);
            colour.setAlphaF(colour.alphaF() * 0.95f);
            gradient.setColorAt(static_cast<double>(i) / 5.0, colour);
        }
        _passbandFillBrush = gradient;
    }
    if (passband > 0)
        painter.fillRect(QRectF(left, 0, passband, hb), QBrush(*_passbandFillBrush));

    const QColor edge =
        _plotCursorType == Qt::SizeHorCursor ? QColor::fromRgba(0xFFA9A9A9) : QColor::fromRgba(0xFF2F4F4F);
    const double bottom = height();
    // Lines mark just the edges that PerformBandwidthResizeTest lets the user drag: left for LSB,
    // right for USB, both for DSB.
    if (_selectedFilter == SpectrumFilter::DSB || _selectedFilter == SpectrumFilter::LSB)
        PlotLines::Vertical(painter, left, 0, bottom, edge);
    if (_selectedFilter == SpectrumFilter::DSB || _selectedFilter == SpectrumFilter::USB)
        PlotLines::Vertical(painter, right, 0, bottom, edge);
    PlotLines::Vertical(painter, center, 0, bottom, QColor::fromRgba(0xFFFF0000));
}

void Waterfall::DrawLabel(QPainter& painter, const QString& text)
{
    const QSizeF size = _typeFace.Measure(text, 10);
    // The label flips to the left where it would run out of the widget. At width 800, cursor 760
    // and text 60 wide, the offset is -80, so the text ends 20 pixels before the cursor.
    const double offset = width() < _mouseCursorX + 40 + size.width() ? -size.width() - 20 : 20.0;
    const double boxWidth = size.width() + 20;
    const double boxHeight = size.height() + 6;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0x50646464));
    painter.drawRoundedRect(QRectF(_mouseCursorX + offset - 8, _mouseCursorY - 2, boxWidth, boxHeight),
                            std::min(10.0, boxWidth / 2), std::min(10.0, boxHeight / 2));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    _typeFace.Draw(painter, {_mouseCursorX + offset, static_cast<double>(_mouseCursorY)}, text, 10,
                   QColor::fromRgba(0xFFF5F5F5));
}

void Waterfall::DrawTrackingCursor(QPainter& painter)
{
    const double hb = height() - WaterfallBottomMargin;
    if (_currentAction == SpectrumAction::None) {
        // Over the passband, its edges or the bottom strip the cursor has another shape and the
        // vertical line is left out.
        if (_plotCursorType == Qt::ArrowCursor) {
            PlotLines::Vertical(painter, _mouseCursorX, 0, hb, QColor::fromRgba(0xFFF5F5F5));
        }
        if (_mouseCursorY < hb && _plotSpan != 0)
            DrawLabel(painter, PlotText::FormatOneOrTwoDecimals(
                                   static_cast<double>(GetPlotFrequencyFromX(_mouseCursorX)) / 1000.0) +
                                   QStringLiteral(" kHz"));
    } else if (_currentAction == SpectrumAction::DragBandwidth) {
        DrawLabel(painter, QStringLiteral("BW ") +
                               PlotText::FormatOneOrTwoDecimals(static_cast<double>(_plotFilterBandwidth) / 1000.0) +
                               QStringLiteral(" kHz"));
    }
}

void Waterfall::DrawTouchControls(QPainter& painter)
{
    const double w = width();
    const double bw = _touchButtonWidth;
    const double a = _touchButtonGlyphSize;
    // A button is highlighted only while the press that hit it lasts.
    auto active = [this](TouchButtonActive button) { return _mouseDown && _touchButtonState == button; };
    if (w > 2 * bw) {
        DrawTouchButton(painter, _tuningButtonLeftRect, a, QStringLiteral("Tuning"), QStringLiteral(" < Tune"),
                        TouchButtonGlyph::LeftArrow, active(TouchButtonActive::LeftTuneButton));
        DrawTouchButton(painter, _bandwidthButtonLeftRect, a, QStringLiteral("Bandwidth"), QStringLiteral("< BW"),
                        TouchButtonGlyph::LeftArrow, active(TouchButtonActive::LeftBandwidthButton));
        DrawTouchButton(painter, _tuningButtonRightRect, a, QStringLiteral("Tuning"), QStringLiteral("Tune >"),
                        TouchButtonGlyph::RightArrow, active(TouchButtonActive::RightTuneButton));
        DrawTouchButton(painter, _bandwidthButtonRightRect, a, QStringLiteral("Bandwidth"), QStringLiteral("BW >"),
                        TouchButtonGlyph::RightArrow, active(TouchButtonActive::RightBandwidthButton));
    }
    if (w > 3 * bw) {
        DrawTouchButton(painter, _zoomButtonLeftRect, a, QStringLiteral("Zoom"), QStringLiteral("Zoom -"),
                        TouchButtonGlyph::MinusSign, active(TouchButtonActive::LeftZoomButton));
        DrawTouchButton(painter, _zoomButtonRightRect, a, QStringLiteral("Zoom"), QStringLiteral("Zoom +"),
                        TouchButtonGlyph::PlusSign, active(TouchButtonActive::RightZoomButton));
    }
}

void Waterfall::DrawTouchButton(QPainter& painter, const QRectF& rect, double glyphSize, const QString& longText,
                                const QString& shortText, TouchButtonGlyph glyph, bool active)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const double cx = rect.x() + rect.width() / 2;
    const double cy = rect.y() + rect.height() / 2;
    // A tall button has room for its long text at the top and a drawn glyph in the middle; a low
    // one shows the short text, centred.
    const bool tall = rect.height() > 80;

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    QColor background = active ? QColor(0, 0, 255) : QColor(0, 0, 0);
    background.setAlphaF(0.3f);
    painter.setBrush(background);
    painter.drawRoundedRect(rect, std::min(rect.width() / 2, 20.0), std::min(rect.height() / 2, 20.0));
    painter.setBrush(Qt::NoBrush);

    const QString& text = tall ? longText : shortText;
    const QSizeF size = _typeFace.Measure(text, 12);
    const double textY = tall ? rect.y() + 10 : cy - size.height() / 2;
    _typeFace.Draw(painter, {cx - size.width() / 2, textY}, text, 12, Qt::white);

    if (tall) {
        const double a = glyphSize;
        // An arrow's tip is moved half its width off the centre, so the arrow as a whole sits in
        // the middle of the button.
        const double gx = glyph == TouchButtonGlyph::LeftArrow    ? cx - a / 2
                          : glyph == TouchButtonGlyph::RightArrow ? cx + a / 2
                                                                  : cx;
        painter.setPen(LinePen(Qt::white, 2.0));
        switch (glyph) {
        case TouchButtonGlyph::PlusSign:
            painter.drawLine(QPointF(gx - a, cy), QPointF(gx + a, cy));
            painter.drawLine(QPointF(gx, cy - a), QPointF(gx, cy + a));
            break;
        case TouchButtonGlyph::MinusSign:
            painter.drawLine(QPointF(gx - a, cy), QPointF(gx + a, cy));
            break;
        case TouchButtonGlyph::LeftArrow:
            painter.drawLine(QPointF(gx, cy), QPointF(gx + a, cy - a));
            painter.drawLine(QPointF(gx, cy), QPointF(gx + a, cy + a));
            break;
        case TouchButtonGlyph::RightArrow:
            painter.drawLine(QPointF(gx, cy), QPointF(gx - a, cy - a));
            painter.drawLine(QPointF(gx, cy), QPointF(gx - a, cy + a));
            break;
        case TouchButtonGlyph::None:
            break;
        }
    }
    // Switched off again for whatever is drawn next with the same painter.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// ---- Gestures ----

void Waterfall::ConfigureTouchButtons()
{
    // At 1000 by 600 a button is 100 wide and 300 high: tuning fills the upper half of both sides,
    // bandwidth the lower half, and zoom stands next to bandwidth at x 100 and 800.
    const double w = width();
    const double h = height();
    _touchButtonHeight = h * 0.5;
    _touchButtonWidth = std::min(w * 0.25, 100.0);
    _touchButtonGlyphSize = 12.5;
    const double bw = _touchButtonWidth;
    const double bh = _touchButtonHeight;
    _tuningButtonLeftRect = QRectF(0, 0, bw, bh);
    _tuningButtonRightRect = QRectF(w - bw, 0, bw, bh);
    _bandwidthButtonLeftRect = QRectF(0, bh, bw, bh);
    _bandwidthButtonRightRect = QRectF(w - bw, bh, bw, bh);
    _zoomButtonLeftRect = QRectF(bw, h - bh, bw, bh);
    _zoomButtonRightRect = QRectF(w - 2 * bw, h - bh, bw, bh);
}

bool Waterfall::PerformTouchButtonTest(int x, int y)
{
    const std::pair<const QRectF*, TouchButtonActive> buttons[] = {
        {&_tuningButtonLeftRect, TouchButtonActive::LeftTuneButton},
        {&_tuningButtonRightRect, TouchButtonActive::RightTuneButton},
        {&_bandwidthButtonLeftRect, TouchButtonActive::LeftBandwidthButton},
        {&_bandwidthButtonRightRect, TouchButtonActive::RightBandwidthButton},
        {&_zoomButtonLeftRect, TouchButtonActive::LeftZoomButton},
        {&_zoomButtonRightRect, TouchButtonActive::RightZoomButton},
    };
    // The first match wins, so the shared edge of a tuning and a bandwidth button belongs to
    // tuning, which is listed first. A miss leaves the stored button as it was.
    for (const auto& [rect, button] : buttons) {
        // Edges included.
        if (rect->left() <= x && x <= rect->right() && rect->top() <= y && y <= rect->bottom()) {
            _touchButtonState = button;
            return true;
        }
    }
    return false;
}

bool Waterfall::PerformBandwidthResizeTest(int x, int y, int left, int right) const
{
    // The grab zone lies outside the passband, from the edge to twice the excess beyond it, so it
    // takes nothing from the drag area inside.
    const bool nearLeft = std::abs(x - (left - WaterfallFilterExcess)) <= WaterfallFilterExcess;
    const bool nearRight =
        std::abs(x - (right + WaterfallFilterExcess)) <= WaterfallFilterExcess && y <= height() - WaterfallBottomMargin;
    switch (_selectedFilter) {
    case SpectrumFilter::LSB:
        return nearLeft;
    case SpectrumFilter::USB:
        return nearRight;
    case SpectrumFilter::DSB:
        return nearLeft || nearRight;
    case SpectrumFilter::INDEPENDENT:
        return false;
    }
    return false;
}

bool Waterfall::PerformFrequencyDragTest(int x, int y, int left, int right) const
{
    // The edges are excluded, because a press exactly on one is meant for resizing.
    return left < x && x < right && y <= height() - WaterfallBottomMargin;
}

bool Waterfall::PerformCenterFrequencyDragTest(int y) const
{
    return height() - WaterfallBottomMargin <= y && y <= height();
}

void Waterfall::PerformFrequencyDragCallback(qint64 frequency)
{
    // Snapping needs both the step and the snap setting.
    frequency = PlotMath::DraggedFrequency(frequency, _enableSnapToStep && _enableFrequencyStep, _frequencyStep);
    if (frequency != _plotFrequency)
        emit OnFrequencyChanged(frequency);
}

void Waterfall::PerformBandwidthResize(int x, int left, int right)
{
    // The drag is measured from the press position and applied to the bandwidth stored at the
    // press, so rounding does not add up over many moves and going back restores the old width.
    const int delta = Spectrum::BandwidthDragDelta(_selectedFilter, _mouseX, x, left, right);
    const float bandwidth =
        GetPlotScaleFactor() * static_cast<float>(delta) + static_cast<float>(_plotFilterBandwidthLast);
    // Limited in 64 bits before narrowing, so a long drag cannot overflow the 32-bit bandwidth.
    const auto proposed = static_cast<qint32>(std::clamp<qint64>(
        PlotMath::ToInt64(bandwidth), PlotFilterBandwidthMinimum, std::numeric_limits<qint32>::max()));
    if (proposed != _plotFilterBandwidth)
        emit OnBandwidthChanged(proposed);
}

void Waterfall::PerformTouchButtonsClick()
{
    switch (_touchButtonState) {
    case TouchButtonActive::LeftTuneButton:
    case TouchButtonActive::RightTuneButton: {
        // With steps switched off, a press tunes by 10 Hz.
        const qint64 step = _enableFrequencyStep ? PlotMath::ToInt64(_frequencyStep) : 10;
        qint64 frequency =
            _touchButtonState == TouchButtonActive::LeftTuneButton ? _plotFrequency - step : _plotFrequency + step;
        if (_enableSnapToStep && _enableFrequencyStep)
            frequency = PlotMath::SnapToStep(frequency, _frequencyStep);
        // Comes after snapping, so the final value cannot be negative.
        frequency = std::max<qint64>(frequency, 0);
        if (frequency != _plotFrequency)
            emit OnFrequencyChanged(frequency);
        break;
    }
    case TouchButtonActive::LeftBandwidthButton:
    case TouchButtonActive::RightBandwidthButton: {
        // An increment of 0 leaves the bandwidth buttons without effect.
        if (_plotTouchBandwidthIncrement == 0)
            break;
        // Widened to 64 bits, so the sum below cannot overflow before it is clamped.
        const qint64 increment = _plotTouchBandwidthIncrement;
        const qint64 bandwidth = _touchButtonState == TouchButtonActive::LeftBandwidthButton
                                     ? _plotFilterBandwidth - increment
                                     : _plotFilterBandwidth + increment;
        // A bandwidth is never negative.
        emit OnBandwidthChanged(
            static_cast<qint32>(std::clamp<qint64>(bandwidth, 0, std::numeric_limits<qint32>::max())));
        break;
    }
    case TouchButtonActive::LeftZoomButton:
        emit OnZoomOut();
        break;
    case TouchButtonActive::RightZoomButton:
        emit OnZoomIn();
        break;
    case TouchButtonActive::None:
        break;
    }
}

void Waterfall::SetCursorShape(Qt::CursorShape shape)
{
    if (shape == _plotCursorType)
        return;
    _plotCursorType = shape;
    setCursor(shape);
}

void Waterfall::mousePressEvent(QMouseEvent* event)
{
    const int x = PlotMath::ToInt32(event->position().x());
    const int y = PlotMath::ToInt32(event->position().y());
    _mouseDown = true;
    int center = 0, left = 0, right = 0, passband = 0;
    GetFilterCoordinates(center, left, right, passband);
    // The buttons are tested first, since they cover areas that other gestures use too.
    if (_plotEnableTouchControls && PerformTouchButtonTest(x, y)) {
        _currentAction = SpectrumAction::TouchButtons;
    } else if (!_plotShowTouchControls) {
        // The order decides what a press means: inside the passband, on its edge, in the bottom
        // strip, and anywhere else a click that tunes. Each drag stores its starting value here,
        // because later moves are computed from it.
        if (PerformFrequencyDragTest(x, y, left, right)) {
            _currentAction = SpectrumAction::DragFrequency;
            _plotFrequencyLast = _plotFrequency;
        } else if (PerformBandwidthResizeTest(x, y, left, right)) {
            _currentAction = SpectrumAction::DragBandwidth;
            _plotFilterBandwidthLast = _plotFilterBandwidth;
        } else if (PerformCenterFrequencyDragTest(y)) {
            _currentAction = SpectrumAction::DragCenter;
            _plotCurrentCenterLast = _plotCurrentCenter;
            _plotCenterFrequencyLast = _plotCenterFrequency;
        } else {
            _currentAction = SpectrumAction::ClickFrequency;
        }
        // The reference point of a drag, and the position a click tunes to on release.
        _mouseX = x;
    }
    Redraw();
}

void Waterfall::mouseMoveEvent(QMouseEvent* event)
{
    if (_plotShowTouchControls)
        return;
    const int x = PlotMath::ToInt32(event->position().x());
    const int y = PlotMath::ToInt32(event->position().y());
    _mouseActive = true;
    _mouseCursorX = x;
    _mouseCursorY = y;
    // A move withdraws a pressed button: the release then finds None and does nothing.
    _touchButtonState = TouchButtonActive::None;
    int center = 0, left = 0, right = 0, passband = 0;
    GetFilterCoordinates(center, left, right, passband);
    // The cursor shape is chosen only while no button is down, so it stays fixed during a drag
    // even if the pointer leaves the zone it started in.
    if (_mouseDown) {
        const float hzPerPixel = GetPlotScaleFactor();
        switch (_currentAction) {
        case SpectrumAction::DragBandwidth:
            PerformBandwidthResize(x, left, right);
            break;
        case SpectrumAction::DragFrequency:
            // Five pixels to the right at 2000 Hz per pixel ask for 10,000 Hz more than at the
            // press.
            PerformFrequencyDragCallback(PlotMath::ToInt64(hzPerPixel * static_cast<float>(x - _mouseX) +
                                                           static_cast<float>(_plotFrequencyLast)));
            break;
        case SpectrumAction::DragCenter: {
            // Dragging right lowers the centre, so the picture follows the pointer.
            const qint64 centre = std::max<qint64>(PlotMath::ToInt64(hzPerPixel * static_cast<float>(_mouseX - x) +
                                                                     static_cast<float>(_plotCenterFrequencyLast)),
                                                   0);
            if (centre != _plotCenterFrequency)
                emit OnCenterFrequencyChanged(centre);
            break;
        }
        default:
            break;
        }
    } else if (PerformBandwidthResizeTest(x, y, left, right)) {
        SetCursorShape(Qt::SizeHorCursor);
    } else if (PerformFrequencyDragTest(x, y, left, right)) {
        SetCursorShape(Qt::PointingHandCursor);
    } else if (PerformCenterFrequencyDragTest(y)) {
        SetCursorShape(Qt::SizeAllCursor);
    } else {
        SetCursorShape(Qt::ArrowCursor);
    }
    Redraw();
}

void Waterfall::mouseReleaseEvent(QMouseEvent* event)
{
    // Tunes to where the button was pressed, not to where it was released. The handlers still need
    // the action and position, so these are cleared afterwards.
    if (_currentAction == SpectrumAction::ClickFrequency)
        PerformFrequencyDragCallback(GetPlotFrequencyFromX(_mouseX));
    else if (_plotEnableTouchControls && _currentAction == SpectrumAction::TouchButtons)
        PerformTouchButtonsClick();
    _mouseDown = false;
    _currentAction = SpectrumAction::None;
    _mouseX = 0;
    Redraw();
    QWidget::mouseReleaseEvent(event);
}

void Waterfall::enterEvent(QEnterEvent* event)
{
    // The pointer takes the shape of the gesture under it now, not at its first move.
    QMouseEvent move(QEvent::MouseMove, event->position(), event->globalPosition(), Qt::NoButton, Qt::NoButton,
                     event->modifiers());
    mouseMoveEvent(&move);
    QWidget::enterEvent(event);
}

void Waterfall::leaveEvent(QEvent* event)
{
    const bool wasActive = _mouseActive;
    _mouseActive = false;
    _touchButtonState = TouchButtonActive::None;
    // One more repaint removes the passband and cursor; after that the redraw event can scroll
    // again.
    if (wasActive)
        Redraw();
    QWidget::leaveEvent(event);
}

void Waterfall::wheelEvent(QWheelEvent* event)
{
    const double step = _enableFrequencyStep ? _frequencyStep : 1.0;
    // One event moves the frequency by one step, however large its delta; with steps off that is 1
    // Hz.
    const double change = event->angleDelta().y() > 0 ? step : -step;
    PerformFrequencyDragCallback(PlotMath::ToInt64(change + static_cast<double>(_plotFrequency) + 0.5));
    event->accept();
}
