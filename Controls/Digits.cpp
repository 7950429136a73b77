/*
 * Draws a frequency as separate digits and turns pointer, wheel and key input into requests for a
 * new one. Painting and hit testing walk the same positions from StartDigit to DigitCount with the
 * text sizes measured in UpdateTextSizes, so their layouts must change together. Steps and
 * accepted typing both end in Raise, which only emits; the shown frequency moves when SetFrequency
 * is called. Typing keeps its own text, which replaces the frequency on display until it is
 * accepted or dropped.
 */
#include "Controls/Digits.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

const QString MarkerText = QStringLiteral("Hz");
const QString SpacerText = QStringLiteral(".");

// Kilohertz: 2,000,000 kHz is MaxFrequency.
constexpr double MaxTypedKilohertz = 2000000.0;

} // namespace

Digits::Digits(QWidget* parent) : QWidget(parent)
{
    // Focus is needed for the typed keys, and tracking makes moves arrive with no button held, so
    // the digit under the pointer can be highlighted.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    UpdateTextSizes();
}

// Negative values become 0. No signal goes out from here, so an owner that answers
// OnFrequencyChanged with this call starts no loop.
void Digits::SetFrequency(std::int64_t frequency)
{
    frequency = std::max<std::int64_t>(frequency, 0);
    if (frequency == _frequency)
        return;
    _frequency = frequency;
    update();
}

void Digits::SetSmallFontSize(double size)
{
    if (size == _fontSize)
        return;
    _fontSize = size;
    // The measured sizes must be renewed before updateGeometry, because sizeHint is computed from
    // them.
    UpdateTextSizes();
    updateGeometry();
    update();
}

// Multiplies by ten for each digit to the right, skipping the group marks: position 3 has nine
// digits after it and gives 1,000,000,000, position 15 gives 1. Callers rule out position 0, which
// stands for no digit.
std::int64_t Digits::PlaceValue(int position)
{
    std::int64_t value = 1;
    for (int later = position + 1; later < DigitCount; ++later) {
        if (!IsSpacer(later))
            value *= 10;
    }
    return value;
}

QFont Digits::FontOf(double pixelSize) const
{
    QFont font = this->font();
    // QFont takes whole pixel sizes above zero, hence the rounding and the lower bound of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

void Digits::UpdateTextSizes()
{
    const QFontMetricsF big(FontOf(BigFontSize()));
    const QFontMetricsF small(FontOf(SmallFontSize()));
    // The advance of "0" serves as the width of every digit, so the columns stay put while the
    // number changes.
    _digitSize = QSizeF(big.horizontalAdvance(QStringLiteral("0")), big.height());
    _smallDigitSize = QSizeF(small.horizontalAdvance(QStringLiteral("0")), small.height());
    _spacerSize = QSizeF(big.horizontalAdvance(SpacerText), big.height());

    // The marker stands on the line just above the hertz digits' tops, with a tenth of their size between.
    // Set by its line top alone it would touch them in a font with little leading; it never goes lower
    // than that, nor so high that its own top is cut off.
    const QFontMetricsF marker(FontOf(MarkerFontSize()));
    // The factor 1.05 is the same lift DrawReadout gives the small digits; change both together or
    // the marker's distance to them goes wrong. Bounding rectangles are relative to the baseline,
    // so their tops are negative.
    const double smallTop = _digitSize.height() - _smallDigitSize.height() * 1.05;
    const double digitsInkTop = smallTop + small.ascent() + small.tightBoundingRect(QStringLiteral("0")).top();
    const double markerInkHeight = -marker.tightBoundingRect(MarkerText).top();
    _markerBaseline = std::max(markerInkHeight, std::min(marker.ascent(), digitsInkTop - SmallFontSize() * 0.1));
}

double Digits::ReadoutWidth() const
{
    // Positions 3 to 12 hold seven big digits and three group marks, positions 13 to 15 the three
    // small digits.
    return 7 * _digitSize.width() + 3 * _spacerSize.width() + 3 * _smallDigitSize.width();
}

QSize Digits::sizeHint() const
{
    return QSize(static_cast<int>(std::ceil(ReadoutWidth() * 1.1)),
                 static_cast<int>(std::ceil(_digitSize.height() * 1.25)));
}

// Walks the positions from the left, adding up widths until a digit's box contains the point.
// Edges are inclusive, so a point on a shared edge goes to the left digit, and the exact middle
// counts as the lower half. The space above the small digits belongs to no digit.
std::pair<int, Digits::DigitRegion> Digits::PositionToDigit(QPointF point) const
{
    const double x = point.x();
    const double y = point.y();
    const double bigHeight = _digitSize.height();
    double left = 0.0;
    for (int position = StartDigit; position < DigitCount; ++position) {
        if (IsSpacer(position)) {
            left += _spacerSize.width();
            continue;
        }
        if (IsBig(position)) {
            const double right = left + _digitSize.width();
            if (x >= left && x <= right && y >= 0.0 && y <= bigHeight)
                return {position, y >= bigHeight / 2 ? DigitRegion::LowerHalf : DigitRegion::UpperHalf};
            left = right;
        } else {
            const double right = left + _smallDigitSize.width();
            const double top = bigHeight - _smallDigitSize.height();
            if (x >= left && x <= right && y >= top && y <= bigHeight) {
                const bool lower = y >= bigHeight - _smallDigitSize.height() / 2;
                return {position, lower ? DigitRegion::LowerHalf : DigitRegion::UpperHalf};
            }
            left = right;
        }
    }
    return {0, DigitRegion::LowerHalf};
}

// Uses the same boxes as PositionToDigit, so the centre of a returned rectangle maps back to its
// position.
QRectF Digits::DigitRect(int position) const
{
    double left = 0.0;
    for (int current = StartDigit; current < DigitCount; ++current) {
        if (IsSpacer(current)) {
            left += _spacerSize.width();
            continue;
        }
        const QSizeF size = IsBig(current) ? _digitSize : _smallDigitSize;
        if (current == position)
            return QRectF(QPointF(left, _digitSize.height() - size.height()), size);
        left += size.width();
    }
    return {};
}

// Leaves _frequency untouched. A step already stopped at a limit, or typing that gives the current
// value, raises nothing.
void Digits::Raise(std::int64_t newFrequency)
{
    if (newFrequency != _frequency)
        emit OnFrequencyChanged(static_cast<quint64>(newFrequency));
}

void Digits::DigitUp()
{
    // The sum is capped rather than refused: 1,999,500,000 raised by 1,000,000 gives
    // 2,000,000,000.
    Raise(std::min(_frequency + PlaceValue(_activeDigit), MaxFrequency));
}

void Digits::DigitDown()
{
    Raise(std::max<std::int64_t>(_frequency - PlaceValue(_activeDigit), 0));
}

void Digits::mouseMoveEvent(QMouseEvent* event)
{
    const auto [position, region] = PositionToDigit(event->position());
    // Moves within the same half of a digit cause no repaint.
    if (position != _activeDigit || region != _digitRegion) {
        _activeDigit = position;
        _digitRegion = region;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void Digits::leaveEvent(QEvent* event)
{
    if (_activeDigit != 0) {
        _activeDigit = 0;
        update();
    }
    QWidget::leaveEvent(event);
}

void Digits::mousePressEvent(QMouseEvent* event)
{
    // A press or a turn of the wheel may be the first the control hears of the pointer.
    const auto [position, region] = PositionToDigit(event->position());
    _activeDigit = position;
    _digitRegion = region;
    // Presses beside the digits go to the base class, which lets them pass on to the parent
    // widget.
    if (_activeDigit == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (_digitRegion == DigitRegion::UpperHalf)
            DigitUp();
        else
            DigitDown();
    } else if (event->button() == Qt::RightButton) {
        // Key events reach the control only with focus, and losing it ends the typing. The text is
        // cleared here because leaving edit mode keeps the old text.
        setFocus(Qt::MouseFocusReason);
        _editModeFrequency.clear();
        _editModeEnabled = true;
    }
    update();
    event->accept();
}

void Digits::wheelEvent(QWheelEvent* event)
{
    const auto [position, region] = PositionToDigit(event->position());
    _activeDigit = position;
    _digitRegion = region;
    if (_activeDigit == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    if (event->angleDelta().y() > 0)
        DigitUp();
    else
        DigitDown();
    update();
    event->accept();
}

bool Digits::ParseTyped(const QString& text, double& value)
{
    // Typed digits are read in the C locale: the decimal keys always add a point.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    value = locale.toDouble(text, &ok);
    // The number parser also accepts infinities and NaN, which must not reach the frequency
    // arithmetic.
    return ok && std::isfinite(value);
}

std::int64_t Digits::GetEditModeFrequency() const
{
    double kilohertz = 0.0;
    // Text that is no number, such as the empty text right after the right click, counts as 1000
    // Hz. The readout then shows 1.000, and accepting it with M gives 1,000,000 Hz.
    if (!ParseTyped(_editModeFrequency, kilohertz))
        return 1000;
    // Fractions of a hertz are cut off: 7100.5 kHz becomes 7,100,500 Hz. The clamp comes before
    // the cast because converting a double outside the 64-bit range is undefined.
    const double hertz = std::trunc(kilohertz * 1000.0);
    return static_cast<std::int64_t>(std::clamp(hertz, -9.0e18, 9.0e18));
}

// The digit is tried on a copy of the text, which replaces the typed text only if the result is
// within the limit. Otherwise the maximum is accepted at once: 2000000 followed by 1 would be
// 20,000,001 kHz, so 2,000,000,000 Hz is raised and the typing ends.
void Digits::AppendDigit(int digit)
{
    const QString text = _editModeFrequency + QString::number(digit);
    double kilohertz = 0.0;
    if (!ParseTyped(text, kilohertz))
        return;
    if (kilohertz <= MaxTypedKilohertz) {
        _editModeFrequency = text;
        update();
        return;
    }
    _editModeFrequency = QStringLiteral("2000000.000");
    AcceptFrequency(1);
}

void Digits::AppendDecimalPoint()
{
    const QString text = _editModeFrequency + QLatin1Char('.');
    double kilohertz = 0.0;
    // A second point makes the text unreadable as a number, so it is dropped and the text stays as
    // it was.
    if (ParseTyped(text, kilohertz))
        _editModeFrequency = text;
    update();
}

void Digits::AcceptFrequency(std::int64_t multiplier)
{
    // The text is read as kilohertz, so the multiplier lifts it to the chosen unit: 7.5 reads as
    // 7500 Hz, and M multiplies that by 1000 to 7,500,000 Hz.
    const std::int64_t typed = GetEditModeFrequency();
    // The typed value is at most MaxFrequency, so the product stays far inside 64 bits.
    const std::int64_t newFrequency = std::min(multiplier * typed, MaxFrequency);
    // Edit mode ends before the signal, so a slot that sets the frequency at once finds the
    // control showing it rather than the typed text.
    _editModeEnabled = false;
    update();
    Raise(newFrequency);
}

// Drops the typing without raising anything; the readout falls back to _frequency.
void Digits::LeaveEditMode()
{
    _editModeEnabled = false;
    update();
}

void Digits::keyReleaseEvent(QKeyEvent* event)
{
    // One release per key stroke, as held keys repeat.
    if (_editModeEnabled && !event->isAutoRepeat()) {
        const int key = event->key();
        // Qt numbers the digit keys consecutively, so the difference to Key_0 is the digit.
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            AppendDigit(key - Qt::Key_0);
        } else {
            switch (key) {
            case Qt::Key_Period:
            case Qt::Key_Comma:
                AppendDecimalPoint();
                break;
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                if (!_editModeFrequency.isEmpty())
                    _editModeFrequency.chop(1);
                update();
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_K:
                AcceptFrequency(1);
                break;
            case Qt::Key_M:
                AcceptFrequency(1000);
                break;
            case Qt::Key_G:
                AcceptFrequency(1000000);
                break;
            case Qt::Key_Escape:
                LeaveEditMode();
                break;
            default:
                break;
            }
        }
    }
    QWidget::keyReleaseEvent(event);
}

void Digits::focusOutEvent(QFocusEvent* event)
{
    LeaveEditMode();
    QWidget::focusOutEvent(event);
}

// Whatever DrawReadout shows must be part of this key, or the kept picture goes stale. The half
// under the pointer is left out because it is not drawn. Brushes count by colour and style alone,
// so a gradient or texture would need more here.
QString Digits::PictureKey() const
{
    QString key = font().key();
    // Seventeen significant digits tell any two different doubles apart, and the leading space
    // keeps neighbouring numbers from running together.
    const auto number = [&key](double value) { key += QLatin1Char(' ') + QString::number(value, 'g', 17); };
    for (const QSizeF& size : {_digitSize, _smallDigitSize, _spacerSize}) {
        number(size.width());
        number(size.height());
    }
    for (const QBrush* brush : {&_bigDigitBrush, &_smallDigitBrush, &_activeDigitBrush, &_editModeDigitBrush,
                                &_disabledBrush, &_markerBrush, &_backgroundBrush}) {
        key += QLatin1Char(' ') + brush->color().name(QColor::HexArgb);
        number(brush->style());
    }
    for (double value : {_markerBaseline, _fontSize, static_cast<double>(_activeDigit), static_cast<double>(_frequency),
                         _showMarker ? 1.0 : 0.0, _editModeEnabled ? 1.0 : 0.0})
        number(value);
    return key + QLatin1Char('\n') + _editModeFrequency;
}

void Digits::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Laid over the spectrum, it is repainted with every frame drawn beneath it: its digits are laid
    // out again only when what it shows changes.
    _picture.Draw(painter, size(), devicePixelRatioF(), PictureKey(),
                  [this](QPainter& picture) { DrawReadout(picture); });
}

void Digits::DrawReadout(QPainter& painter)
{
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(rect(), _backgroundBrush);

    const QFont bigFont = FontOf(BigFontSize());
    const QFont smallFont = FontOf(SmallFontSize());
    const double bigHeight = _digitSize.height();
    const double smallHeight = _smallDigitSize.height();

    auto drawText = [&painter](const QFont& font, const QBrush& brush, QPointF topLeft, const QString& text) {
        painter.setFont(font);
        painter.setPen(QPen(brush, 1.0));
        // Text is drawn from its baseline, so the ascent is added to the wanted top.
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + QFontMetricsF(font).ascent()), text);
    };

    std::int64_t shown = _editModeEnabled ? GetEditModeFrequency() : _frequency;
    double x = 0.0;
    // The first position stands for 10 to the power 9. The power falls with each digit but not at
    // group marks, so it is counted apart from the position.
    int power = 9;
    bool significant = false;
    for (int position = StartDigit; position < DigitCount; ++position) {
        if (IsSpacer(position)) {
            // Marks before the first significant digit are dimmed, or left out altogether while
            // typing.
            if (significant || !_editModeEnabled)
                drawText(bigFont, significant ? _markerBrush : _disabledBrush, QPointF(x, 0.0), SpacerText);
            x += _spacerSize.width();
            continue;
        }
        std::int64_t place = 1;
        for (int i = 0; i < power; ++i)
            place *= 10;
        const std::int64_t digit = shown / place;
        // Stays true once a nonzero digit was met, so later zeros count: in 14,200,000 the two
        // leading zeros are dimmed and everything from the 1 on is drawn in full.
        significant = significant || digit != 0;
        const bool active = position == _activeDigit;
        const bool big = IsBig(position);
        if (significant || !_editModeEnabled) {
            const QBrush* brush = &_disabledBrush;
            // An active leading zero is highlighted too, since it can be stepped like any other
            // digit.
            if (significant || active) {
                if (_editModeEnabled)
                    brush = &_editModeDigitBrush;
                else if (active)
                    brush = &_activeDigitBrush;
                else
                    brush = big ? &_bigDigitBrush : &_smallDigitBrush;
            }
            const QString text = QString::number(digit);
            if (big)
                drawText(bigFont, *brush, QPointF(x, 0.0), text);
            else
                drawText(smallFont, *brush, QPointF(x, bigHeight - smallHeight * 1.05), text);
        }
        x += big ? _digitSize.width() : _smallDigitSize.width();
        // Removing the drawn digit leaves the remainder for the lower places: 14,200,000 becomes
        // 4,200,000 after the 1.
        shown -= digit * place;
        --power;
    }

    if (_showMarker) {
        const QFont markerFont = FontOf(MarkerFontSize());
        const double width = QFontMetricsF(markerFont).horizontalAdvance(MarkerText);
        painter.setFont(markerFont);
        painter.setPen(QPen(_markerBrush, 1.0));
        // Right-aligned with the end of the last digit, where x stands after the loop.
        painter.drawText(QPointF(x - width, _markerBaseline), MarkerText);
    }
}
