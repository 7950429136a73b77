/*
 * Draws a two-state switch from theme colours and leaves clicking and toggling to QAbstractButton,
 * whose checked and down states the painting reads back. Entering and leaving the widget set a
 * flag and ask for a repaint, so the hover colours follow the pointer. The size hint and the track
 * rectangle do the same header arithmetic and have to change together, or the track no longer fits
 * the widget.
 */
#include "Themes/ToggleSwitch.h"

#include "Themes/ThemeRegistry.h"

#include <QPainter>

namespace {

constexpr double TrackWidth = 40;
constexpr double TrackHeight = 20;
constexpr double KnobOff = 12;
constexpr double KnobOn = 12;
constexpr int HeaderGap = 4;

struct Look
{
    QColor FillOff, FillOffPointerOver, StrokeOff, KnobOff, KnobOffPointerOver;
    QColor FillOn, FillOnPointerOver, FillOnPressed, KnobOn;
};

// The colours are looked up at the first paint and kept until the program ends, so colours
// registered later do not reach the switches. The initialisers must stay in the order of Look's
// fields: all are QColor, and the compiler would accept two swapped ones.
const Look& TheLook()
{
    static const Look look = [] {
        const ThemeRegistry& theme = ThemeRegistry::Instance();
        const auto colour = [&theme](const char* key) { return theme.ColourOr(key); };
        return Look{colour("ToggleSwitchFillOff"),
                    colour("ToggleSwitchFillOffPointerOver"),
                    colour("ToggleSwitchStrokeOff"),
                    colour("ToggleSwitchKnobFillOff"),
                    colour("ToggleSwitchKnobFillOffPointerOver"),
                    colour("ToggleSwitchFillOn"),
                    colour("ToggleSwitchFillOnPointerOver"),
                    colour("ToggleSwitchFillOnPressed"),
                    colour("ToggleSwitchKnobFillOn")};
    }();
    return look;
}

} // namespace

ToggleSwitch::ToggleSwitch(const QString& header, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setText(header);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// With a header 70 wide in a font 16 high the result is 70 by 40 (16 + 4 + 20); without one it is
// the bare track, 40 by 20.
QSize ToggleSwitch::sizeHint() const
{
    if (text().isEmpty())
        return QSize(int(TrackWidth), int(TrackHeight));
    const QFontMetrics metrics = fontMetrics();
    return QSize(std::max(int(TrackWidth), metrics.horizontalAdvance(text())),
                 metrics.height() + HeaderGap + int(TrackHeight));
}

// The half-pixel inset keeps the 1-pixel stroke, which is centred on the edge, inside the widget:
// without a header the rectangle runs from 0.5 to 39.5 across and its stroke from 0 to 40.
QRectF ToggleSwitch::TrackRect() const
{
    const double top = text().isEmpty() ? 0.0 : fontMetrics().height() + HeaderGap;
    return QRectF(0.5, top + 0.5, TrackWidth - 1, TrackHeight - 1);
}

// The header counts as part of the button, so a click on the text toggles the switch too.
bool ToggleSwitch::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void ToggleSwitch::enterEvent(QEnterEvent* event)
{
    _pointerOver = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event)
{
    _pointerOver = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    const Look& look = TheLook();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    if (!text().isEmpty()) {
        // The Active group is named outright, so a disabled header is dimmed by the painter's
        // opacity alone and not a second time by a disabled palette colour.
        painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        painter.drawText(QRect(0, 0, width(), fontMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    const QRectF track = TrackRect();
    const double radius = track.height() / 2.0;
    const bool over = _pointerOver && isEnabled();
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        // Pressed wins over hovered. The off state has no pressed colour and keeps its hover fill
        // while held down.
        painter.setBrush(isDown() ? look.FillOnPressed : over ? look.FillOnPointerOver : look.FillOn);
    } else {
        painter.setPen(QPen(look.StrokeOff, 1.0));
        painter.setBrush(over ? look.FillOffPointerOver : look.FillOff);
    }
    painter.drawRoundedRect(track, radius, radius);

    const double knob = isChecked() ? KnobOn : KnobOff;
    const double margin = (track.height() - knob) / 2.0;
    // The knob keeps the same gap to the end of the track as to its top and bottom. The track is
    // 19 high and the knob 12, so the margin is 3.5 and x goes from 4 when off to 24 when on.
    const double x = isChecked() ? track.right() - margin - knob : track.left() + margin;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? look.KnobOn : over ? look.KnobOffPointerOver : look.KnobOff);
    painter.drawEllipse(QRectF(x, track.top() + margin, knob, knob));
}
