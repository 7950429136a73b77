/*
 * Lays out, hit-tests and paints ThinScrollBar widgets, and hands other widgets and controls on to
 * the Fusion style it wraps. Compute turns the slider option and the bar's margin into one set of
 * rectangles, which subControlRect, hitTestComplexControl and drawComplexControl share, so what is
 * seen and what is clicked agree. Sizes and colours come from TheLook, read from the theme on
 * first use. Expansion changes the painting and whether the line buttons respond, but not the
 * layout, so nothing moves when the bar opens.
 */
#include "Themes/ThinScrollBarStyle.h"

#include "Themes/ThemeRegistry.h"
#include "Themes/ThinScrollBar.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <algorithm>

namespace {

// The theme's values, read once: they never change while the program runs.
struct Look
{
    double Size = 14;         // across the bar
    double ThumbSize = 8;     // across the thumb when expanded
    double ThinScale = 0.3;   // of the thumb at rest
    double ArrowSize = 9;     // of the line buttons' arrows
    double ButtonPadding = 5; // along the bar, each side of an arrow
    double ButtonGap = 3;     // between a line button and the track
    double TrackRadius = 7;
    double ExpandedThumbRadius = 4;
    QColor Track, Thumb, ThumbPointerOver, ThumbPressed, ThumbDisabled;
    QColor Button, ButtonPointerOver, ButtonPressed;
    QColor Arrow, ArrowPointerOver, ArrowPressed, ArrowDisabled;
};

// Filled on the first call and kept in a static, so painting does no theme lookups. A missing size
// leaves the default from the struct.
const Look& TheLook()
{
    static const Look look = [] {
        const ThemeRegistry& theme = ThemeRegistry::Instance();
        const auto number = [&theme](const char* key, double fallback) {
            return theme.Number(QString::fromLatin1(key)).value_or(fallback);
        };
        const auto colour = [&theme](const char* key) { return theme.ColourOr(key); };
        Look l;
        l.Size = number("ScrollBarSize", 14);
        l.ThumbSize = number("Double/ScrollBar.Thumb.Size", 8);
        // The vertical bar's scale serves both orientations, so its ScaleX is taken as the factor
        // across the bar, whichever way the bar lies.
        if (const auto scale = theme.Get<ScaleTransform>(QStringLiteral("VerticalSmallScrollThumbScaleTransform")))
            l.ThinScale = scale->ScaleX;
        l.ArrowSize = number("ScrollBarButtonArrowIconFontSize", 9);
        if (const auto padding = theme.Get<Thickness>(QStringLiteral("Thickness/ScrollBar.Button.Padding.Vertical")))
            l.ButtonPadding = padding->Top;
        // The bottom margin of the top button is the side that faces the track. It is used at both
        // ends and, in a horizontal bar, along its length.
        if (const auto gap = theme.Get<Thickness>(QStringLiteral("Thickness/ScrollBar.Button.Margin.Top")))
            l.ButtonGap = gap->Bottom;
        if (const auto radius = theme.Get<CornerRadius>(QStringLiteral("CornerRadius/ScrollBar")))
            l.TrackRadius = radius->TopLeft;
        if (const auto radius = theme.Get<CornerRadius>(QStringLiteral("CornerRadius/ScrollBar.Thumb.Expanded")))
            l.ExpandedThumbRadius = radius->TopLeft;
        l.Track = colour("ScrollBarTrackFillPointerOver");
        l.Thumb = colour("ScrollBarThumbBackgroundColor");
        l.ThumbPointerOver = colour("ScrollBarThumbFillPointerOver");
        l.ThumbPressed = colour("ScrollBarThumbFillPressed");
        l.ThumbDisabled = colour("ScrollBarThumbFillDisabled");
        l.Button = colour("ScrollBarButtonBackground");
        l.ButtonPointerOver = colour("ScrollBarButtonBackgroundPointerOver");
        l.ButtonPressed = colour("ScrollBarButtonBackgroundPressed");
        l.Arrow = colour("ScrollBarButtonArrowForeground");
        l.ArrowPointerOver = colour("ScrollBarButtonArrowForegroundPointerOver");
        l.ArrowPressed = colour("ScrollBarButtonArrowForegroundPressed");
        l.ArrowDisabled = colour("ScrollBarButtonArrowForegroundDisabled");
        return l;
    }();
    return look;
}

// An arrow pointing towards the end of the bar (down or right), a triangle with rounded corners in a unit box.
const QPainterPath& ArrowTowardsEnd()
{
    // Drawn in a box from 0 to 1 with y growing downwards, so it points down before any turn. It
    // must stay centred on 0.5, 0.5, the point drawComplexControl rotates it about.
    static const QPainterPath arrow = [] {
        QPainterPath path;
        path.moveTo(0.08, 0.28);
        path.quadTo(0.0, 0.2, 0.12, 0.2);
        path.lineTo(0.88, 0.2);
        path.quadTo(1.0, 0.2, 0.92, 0.28);
        path.lineTo(0.56, 0.76);
        path.quadTo(0.5, 0.84, 0.44, 0.76);
        path.closeSubpath();
        return path;
    }();
    return arrow;
}

struct Geometry
{
    bool Vertical = true;
    QRect Bar, SubLine, AddLine, Groove, Slider, SubPage, AddPage;
};

// Splits the bar into buttons, gaps, groove, thumb and page areas. With the default look, length
// 200, range 0 to 300, page step 100 and position 100: buttons are 19 and gaps 3, so the groove
// starts at 22 and is 156 long; the thumb is a quarter of it, 39, at offset 39, with page areas of
// 39 and 78 around it.
Geometry Compute(const QStyleOptionSlider& option, const QWidget* widget)
{
    const Look& look = TheLook();
    const auto* thin = qobject_cast<const ThinScrollBar*>(widget);
    const Thickness margin = thin != nullptr ? thin->Margin() : Thickness();
    Geometry g;
    g.Vertical = option.orientation == Qt::Vertical;
    g.Bar =
        option.rect.adjusted(qRound(margin.Left), qRound(margin.Top), -qRound(margin.Right), -qRound(margin.Bottom));
    const int length = g.Vertical ? g.Bar.height() : g.Bar.width();
    // Builds a rectangle from a start and size along the bar, at full width across it, so the code
    // below works the same in both orientations.
    const auto along = [&g](int start, int size) {
        return g.Vertical ? QRect(g.Bar.left(), g.Bar.top() + start, g.Bar.width(), size)
                          : QRect(g.Bar.left() + start, g.Bar.top(), size, g.Bar.height());
    };
    const int button = qRound(look.ArrowSize + 2 * look.ButtonPadding);
    const int gap = qRound(look.ButtonGap);
    // The thumb is never shorter than the bar is wide, unless the groove itself is. By default the
    // buttons then need 2 * (19 + 3) + 14 = 58 pixels of length; below that their rectangles stay
    // empty and the groove takes the whole bar.
    const int minimumThumb = qRound(look.Size);
    // A bar too short for its buttons is all track.
    const bool buttons = length >= 2 * (button + gap) + minimumThumb;
    const int grooveStart = buttons ? button + gap : 0;
    // A margin larger than the widget makes the length negative, and clamp below must not get an
    // upper bound under zero.
    const int grooveLength = std::max(0, length - 2 * grooveStart);
    if (buttons) {
        g.SubLine = along(0, button);
        g.AddLine = along(length - button, button);
    }
    g.Groove = along(grooveStart, grooveLength);

    // Widened before the subtraction, since a maximum and minimum far apart can overflow an int.
    const qint64 range = qint64(option.maximum) - option.minimum;
    int thumb = grooveLength;
    if (range > 0) {
        const double share = double(option.pageStep) / double(range + option.pageStep);
        // Page step over the total content gives the visible share. The lower bound is itself
        // capped at the groove length because clamp requires its bounds in order. With no range
        // this is skipped and the thumb fills the groove.
        thumb = std::clamp(qRound(grooveLength * share), std::min(minimumThumb, grooveLength), grooveLength);
    }
    // The thumb can travel over the groove less its own length, so at the far value its end meets
    // the groove's end. An upside-down bar is counted from the other side.
    const int offset = range > 0
                           ? QStyle::sliderPositionFromValue(option.minimum, option.maximum, option.sliderPosition,
                                                             grooveLength - thumb, option.upsideDown)
                           : 0;
    g.Slider = along(grooveStart + offset, thumb);
    // The two page areas and the thumb cover the groove without gap or overlap, and a page area is
    // empty when the thumb touches that end.
    g.SubPage = along(grooveStart, offset);
    g.AddPage = along(grooveStart + offset + thumb, grooveLength - offset - thumb);
    return g;
}

bool IsThin(const QWidget* widget)
{
    return qobject_cast<const ThinScrollBar*>(widget) != nullptr;
}

// A press wins over hover, and hover over the resting colour.
QColor Pick(bool pressed, bool pointerOver, const QColor& rest, const QColor& hover, const QColor& down)
{
    return pressed ? down : pointerOver ? hover : rest;
}

// A rounded rectangle whose corners on one end are square: drawn taller and clipped.
void RoundOneEnd(QPainter& painter, const QRectF& rect, double radius, bool vertical, bool roundStart)
{
    QRectF drawn = rect;
    // One pixel more than the radius, so the far end's rounded corners lie wholly outside the clip
    // and the visible edge there is straight.
    const double extra = radius + 1;
    if (vertical)
        drawn.adjust(0, roundStart ? 0 : -extra, 0, roundStart ? extra : 0);
    else
        drawn.adjust(roundStart ? 0 : -extra, 0, roundStart ? extra : 0, 0);
    painter.save();
    // Replaces the painter's clip, which is why it sits between save and restore: what is painted
    // next would otherwise be cut to this rectangle.
    painter.setClipRect(rect);
    painter.drawRoundedRect(drawn, radius, radius);
    painter.restore();
}

} // namespace

// One style serves all thin bars. QWidget::setStyle does not take ownership, so the application
// object is made its parent and deletes it; the application must therefore exist before the first
// call.
ThinScrollBarStyle* ThinScrollBarStyle::Instance()
{
    static ThinScrollBarStyle* instance = [] {
        auto* style = new ThinScrollBarStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        style->setParent(qApp);
        return style;
    }();
    return instance;
}

// QProxyStyle takes ownership of the base style.
ThinScrollBarStyle::ThinScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

// Answers the two sizes a thin bar changes. The extent includes the margins across the bar: 14
// with 2 on the left and 2 on the right gives 18, and Compute takes the same margins off again.
// The slider minimum must match the smallest thumb in Compute.
int ThinScrollBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (const auto* thin = qobject_cast<const ThinScrollBar*>(widget)) {
        const Thickness margin = thin->Margin();
        const bool vertical = thin->orientation() == Qt::Vertical;
        if (metric == PM_ScrollBarExtent)
            return qRound(TheLook().Size + (vertical ? margin.Left + margin.Right : margin.Top + margin.Bottom));
        if (metric == PM_ScrollBarSliderMin)
            return qRound(TheLook().Size);
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// QScrollBar uses these rectangles for more than painting: it turns a drag back into a value from
// the groove and slider, so they have to be the ones the thumb is drawn from.
QRect ThinScrollBarStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                         SubControl subControl, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || slider == nullptr || !IsThin(widget))
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const Geometry g = Compute(*slider, widget);
    switch (subControl) {
    case SC_ScrollBarSubLine:
        return g.SubLine;
    case SC_ScrollBarAddLine:
        return g.AddLine;
    case SC_ScrollBarSubPage:
        return g.SubPage;
    case SC_ScrollBarAddPage:
        return g.AddPage;
    case SC_ScrollBarSlider:
        return g.Slider;
    case SC_ScrollBarGroove:
        return g.Groove;
    default:
        return {};
    }
}

// Decides which part a press or hover belongs to. Points in the margin or in the gap between a
// button and the groove belong to none, and buttons dropped from a short bar have empty rectangles
// that contain no point.
QStyle::SubControl ThinScrollBarStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                             const QPoint& point, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const auto* thin = qobject_cast<const ThinScrollBar*>(widget);
    if (control != CC_ScrollBar || slider == nullptr || thin == nullptr)
        return QProxyStyle::hitTestComplexControl(control, option, point, widget);
    const Geometry g = Compute(*slider, widget);
    if (g.Slider.contains(point))
        return SC_ScrollBarSlider;
    // The line buttons take the pointer only while the bar is expanded; at rest a click on them does nothing.
    if (g.SubLine.contains(point))
        return thin->IsExpanded() ? SC_ScrollBarSubLine : SC_None;
    if (g.AddLine.contains(point))
        return thin->IsExpanded() ? SC_ScrollBarAddLine : SC_None;
    if (g.SubPage.contains(point))
        return SC_ScrollBarSubPage;
    if (g.AddPage.contains(point))
        return SC_ScrollBarAddPage;
    return SC_None;
}

// Paints from back to front: track, line buttons, then thumb. At rest just the thumb is painted,
// so whatever is behind the bar shows around it.
void ThinScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    const auto* thin = qobject_cast<const ThinScrollBar*>(widget);
    if (control != CC_ScrollBar || slider == nullptr || thin == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const Look& look = TheLook();
    const Geometry g = Compute(*slider, widget);
    const bool enabled = option->state & State_Enabled;
    const bool sunken = option->state & State_Sunken;
    // Tells whether a part is the one pressed or hovered; the state flags, which cover the whole
    // bar, then say which of the two it is.
    const auto active = [option](SubControl part) { return (option->activeSubControls & part) != 0; };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);

    QRectF thumb = g.Slider;
    if (thin->IsExpanded()) {
        painter->setBrush(look.Track);
        painter->drawRoundedRect(QRectF(g.Bar), look.TrackRadius, look.TrackRadius);
        const struct
        {
            SubControl Part;
            QRect Rect;
            bool AtStart;
        } buttons[] = {{SC_ScrollBarSubLine, g.SubLine, true}, {SC_ScrollBarAddLine, g.AddLine, false}};
        for (const auto& button : buttons) {
            if (button.Rect.isEmpty())
                continue;
            const bool pressed = sunken && active(button.Part);
            // Hover needs the mouse button up, so a part under the pointer does not light up while
            // another is held down.
            const bool over = !sunken && active(button.Part) && (option->state & State_MouseOver);
            painter->setBrush(Pick(pressed, over, look.Button, look.ButtonPointerOver, look.ButtonPressed));
            RoundOneEnd(*painter, button.Rect, look.TrackRadius, g.Vertical, button.AtStart);
            // The arrow: the unit path turned to point along the bar, towards its own end.
            painter->save();
            const QPointF centre = QRectF(button.Rect).center();
            // Painter transforms apply to the path in reverse order: it is first centred on the
            // origin, then scaled to the arrow size, turned, and moved to the button's centre.
            // Turning before centring would swing it out of the button.
            painter->translate(centre);
            // The path points down at 0 degrees and right at -90; the half turn makes the start
            // button's arrow point up or left.
            painter->rotate((g.Vertical ? 0 : -90) + (button.AtStart ? 180 : 0));
            painter->scale(look.ArrowSize, look.ArrowSize);
            painter->translate(-0.5, -0.5);
            painter->fillPath(ArrowTowardsEnd(),
                              !enabled ? look.ArrowDisabled
                                       : Pick(pressed, over, look.Arrow, look.ArrowPointerOver, look.ArrowPressed));
            painter->restore();
        }
        // The thumb at its full size, centred across the bar.
        const double inset = (look.Size - look.ThumbSize) / 2.0;
        // Only the size across the bar changes; position and length still come from Compute. By
        // default the inset is (14 - 8) / 2 = 3.
        thumb = g.Vertical ? QRectF(g.Bar.left() + inset, thumb.top(), look.ThumbSize, thumb.height())
                           : QRectF(thumb.left(), g.Bar.top() + inset, thumb.width(), look.ThumbSize);
    } else {
        // Squeezed across the bar about the middle of the thumb, or about a point beyond its outer edge.
        const double boxStart = (look.Size - look.ThumbSize) / 2.0;
        // The scaling keeps this point fixed. By default the full thumb spans 3 to 11 across the
        // bar, so the point is 12.6 for the outer edge and 7 for the middle.
        const double origin = boxStart + (thin->ThumbAtOuterEdge() ? 1.2 : 0.5) * look.ThumbSize;
        // Scaled by 0.3, the thumb is 2.4 wide and starts at 12.6 - 9.6 * 0.3 = 9.72 for the outer
        // edge, or at 7 - 4 * 0.3 = 5.8 for the middle.
        const double start = origin + (boxStart - origin) * look.ThinScale;
        const double size = look.ThumbSize * look.ThinScale;
        thumb = g.Vertical ? QRectF(g.Bar.left() + start, thumb.top(), size, thumb.height())
                           : QRectF(thumb.left(), g.Bar.top() + start, thumb.width(), size);
    }
    const bool thumbPressed = sunken && active(SC_ScrollBarSlider);
    const bool thumbOver = !sunken && active(SC_ScrollBarSlider) && (option->state & State_MouseOver);
    // Disabled is tested first, so a disabled bar shows no hover or press colour even if the
    // option still carries those flags.
    painter->setBrush(!enabled ? look.ThumbDisabled
                               : Pick(thumbPressed, thumbOver, look.Thumb, look.ThumbPointerOver, look.ThumbPressed));
    // Half the shorter side gives the resting line fully round ends, 1.2 for a width of 2.4, where
    // the expanded radius would be more than the line is wide.
    const double radius = thin->IsExpanded() ? look.ExpandedThumbRadius : std::min(thumb.width(), thumb.height()) / 2.0;
    painter->drawRoundedRect(thumb, radius, radius);
    painter->restore();
}
