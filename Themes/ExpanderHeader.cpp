/*
 * Paints a checkable button with a caption or a widget on the left and a chevron on the right,
 * from colours and sizes shared by every header. The constructor turns those sizes into layout
 * margins that keep a strip free for the chevron, and sizeHint, the text drawing and ChevronRect
 * build on the same numbers, so they have to change together. Hover, press, enabled and checked
 * state are read afresh at each paint, so a change of state only has to ask for a repaint.
 */
#include "Themes/ExpanderHeader.h"

#include "Themes/ThemeRegistry.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The theme values that all headers share. Only the left side of the two thicknesses is kept, and
// it serves for all sides.
struct Look
{
    double Padding = 15;
    double ChevronSize = 10;
    double ChevronMargin = 10;
    QColor Background, BackgroundPointerOver, BackgroundPressed, BackgroundDisabled;
    QColor Foreground, ForegroundPointerOver, ForegroundPressed, ForegroundDisabled;
    QColor Chevron;
};

// Built on the first call and kept for the life of the program, so theme values that change later
// do not reach the headers.
const Look& TheLook()
{
    static const Look look = [] {
        const ThemeRegistry& theme = ThemeRegistry::Instance();
        const auto colour = [&theme](const char* key) { return theme.ColourOr(key); };
        Look l;
        l.Padding = theme.Get<Thickness>(QStringLiteral("ExpanderHeaderPadding")).value_or(Thickness(15)).Left;
        l.ChevronSize = theme.Number(QStringLiteral("Double/Expander.Chevron.Size")).value_or(10);
        l.ChevronMargin =
            theme.Get<Thickness>(QStringLiteral("Thickness/Expander.Chevron.Margin")).value_or(Thickness(10)).Left;
        l.Background = colour("ButtonBackground");
        l.BackgroundPointerOver = colour("ButtonBackgroundPointerOver");
        l.BackgroundPressed = colour("ButtonBackgroundPressed");
        l.BackgroundDisabled = colour("ButtonBackgroundDisabled");
        l.Foreground = colour("ExpanderForeground");
        l.ForegroundPointerOver = colour("ButtonForegroundPointerOver");
        l.ForegroundPressed = colour("ButtonForegroundPressed");
        l.ForegroundDisabled = colour("ButtonForegroundDisabled");
        l.Chevron = colour("ExpanderChevronForeground");
        return l;
    }();
    return look;
}

} // namespace

ExpanderHeader::ExpanderHeader(QWidget* parent) : QAbstractButton(parent), _layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("ExpanderHeader"));
    setCheckable(true);
    const int padding = qRound(Padding());
    // The strip for the chevron with its margin on both sides. With the fallback values it is 10 +
    // 2 * 10 = 30 pixels, which makes the right margin 15 + 30 = 45.
    const int chevron = qRound(TheLook().ChevronSize + 2 * TheLook().ChevronMargin);
    _layout->setContentsMargins(padding, padding, padding + chevron, padding);
    _radius = ThemeRegistry::Instance()
                  .Get<::CornerRadius>(QStringLiteral("ControlCornerRadius"))
                  .value_or(::CornerRadius(4));
    // The chevron's angle is read from the checked state while painting, so a toggle needs a
    // repaint and nothing else.
    connect(this, &QAbstractButton::toggled, this, qOverload<>(&QWidget::update));
}

double ExpanderHeader::Padding() const
{
    return TheLook().Padding;
}

// Takes ownership of the widget and deletes the one before it. The early return matters: setting
// the same widget again would otherwise delete it and then add it to the layout.
void ExpanderHeader::SetContent(QWidget* content)
{
    if (content == _content)
        return;
    delete _content;
    _content = content;
    if (content != nullptr)
        _layout->addWidget(content);
    updateGeometry();
    update();
}

void ExpanderHeader::SetChevron(Chevron chevron)
{
    _chevron = chevron;
    update();
}

void ExpanderHeader::SetCornerRadius(const ::CornerRadius& radius)
{
    _radius = radius;
    update();
}

// Centred vertically, one margin in from the right edge. In a header of 200 by 40 with size 10 and
// margin 10 it starts at x = 180, y = 15.
QRectF ExpanderHeader::ChevronRect() const
{
    const Look& look = TheLook();
    const double size = look.ChevronSize;
    return QRectF(width() - look.ChevronMargin - size, (height() - size) / 2.0, size, size);
}

// Measures the text itself because the layout knows only the content widget. The height never
// falls below the chevron with its margins: text 16 high and padding 15 give 46, which beats 30.
QSize ExpanderHeader::sizeHint() const
{
    const QMargins margins = _layout->contentsMargins();
    const QSize content = _content != nullptr ? _content->sizeHint()
                                              : QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
    const int chevron = qRound(TheLook().ChevronSize + 2 * TheLook().ChevronMargin);
    return QSize(content.width() + margins.left() + margins.right(),
                 std::max(content.height() + margins.top() + margins.bottom(), chevron));
}

QSize ExpanderHeader::minimumSizeHint() const
{
    // The width leaves room for the chevron alone, so a layout may squeeze the header until its
    // caption is cut off.
    return QSize(qRound(TheLook().ChevronSize + 2 * TheLook().ChevronMargin), sizeHint().height());
}

void ExpanderHeader::enterEvent(QEnterEvent* event)
{
    _pointerOver = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ExpanderHeader::leaveEvent(QEvent* event)
{
    _pointerOver = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ExpanderHeader::paintEvent(QPaintEvent*)
{
    const Look& look = TheLook();
    const bool enabled = isEnabled();
    // Disabled wins over pressed, and pressed over hover, so at most one of the special looks
    // applies.
    const bool pressed = enabled && isDown();
    const bool over = enabled && _pointerOver && !pressed;
    const QColor background = !enabled  ? look.BackgroundDisabled
                              : pressed ? look.BackgroundPressed
                              : over    ? look.BackgroundPointerOver
                                        : look.Background;
    const QColor foreground = !enabled  ? look.ForegroundDisabled
                              : pressed ? look.ForegroundPressed
                              : over    ? look.ForegroundPointerOver
                                        : look.Foreground;
    QPainter painter(this);
    _box.Update(QRectF(rect()), _radius, Thickness());
    // The empty border brush means that no outline is painted.
    _box.Paint(painter, background, QBrush());
    if (_content == nullptr && !text().isEmpty()) {
        painter.setPen(foreground);
        painter.drawText(contentsRect().marginsRemoved(_layout->contentsMargins()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }
    // The chevron: a "v" turned to point the way the expander opens, turned round while open.
    static const double angles[] = {0.0, 180.0, 90.0, -90.0};
    const QRectF box = ChevronRect();
    painter.translate(box.center());
    // The table is indexed by the enum, so its order must stay Down, Up, Left, Right. Positive
    // angles turn clockwise: 90 makes the "v" point left, and an open Down header gets 0 + 180 and
    // points up.
    painter.rotate(angles[static_cast<int>(_chevron)] + ChevronAngle());
    const double half = box.width() / 2.0;
    painter.setPen(QPen(look.Chevron, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Relative to the centre of the box, where the painter's origin now lies. A 10 pixel box has
    // half = 5, so the arms start at (-3.5, -1.75) and (3.5, -1.75) and meet at (0, 1.75).
    const QPointF points[] = {{-half * 0.7, -half * 0.35}, {0.0, half * 0.35}, {half * 0.7, -half * 0.35}};
    painter.drawPolyline(points, 3);
}
