/*
 * Shows a header that opens and closes a content area in one of four directions. A header toggle
 * and a direct call both end in SetIsExpanded, which stores the state, lets Arrange lay everything
 * out again and then signals the change. Arrange is the single place that derives direction,
 * chevron, corners, spacing and visibility from the two stored values, so each setter of those
 * values calls it. Sizes and brushes come from the theme registry, with fallbacks for most missing
 * keys.
 */
#include "Themes/Expander.h"

#include "Themes/RoundedBox.h"
#include "Themes/ThemeRegistry.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

const ThemeRegistry& Theme()
{
    return ThemeRegistry::Instance();
}

// A missing key gives the same fallback radius at all four corners, so the parts are then rounded
// on their inner sides too.
CornerRadius RadiusOf(const char* key, double fallback)
{
    return Theme().Get<CornerRadius>(QString::fromLatin1(key)).value_or(CornerRadius(fallback));
}

} // namespace

// The content area: the content inside the content padding, on the content background.
class ExpanderContent : public QWidget
{
public:
    // Padding and background are read from the theme once, at construction. Padding is rounded
    // because layout margins are whole pixels, and a missing key gives 5 on each side.
    explicit ExpanderContent(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this))
    {
        const Thickness padding =
            Theme().Get<Thickness>(QStringLiteral("ExpanderContentPadding")).value_or(Thickness(5));
        _layout->setContentsMargins(qRound(padding.Left), qRound(padding.Top), qRound(padding.Right),
                                    qRound(padding.Bottom));
        const auto brush = Theme().Brush(QStringLiteral("ExpanderContentBackground"));
        _background = brush ? brush->ToBrush() : QBrush();
    }

    QVBoxLayout* Layout() const { return _layout; }
    void SetBackground(const QBrush& brush)
    {
        _background = brush;
        update();
    }
    void SetCornerRadius(const CornerRadius& radius)
    {
        _radius = radius;
        update();
    }

protected:
    // The box is updated from the current size at each paint, so a resize needs no handler. Zero
    // thickness and an empty border brush leave just the rounded fill.
    void paintEvent(QPaintEvent*) override
    {
        _box.Update(QRectF(rect()), _radius, Thickness());
        QPainter painter(this);
        _box.Paint(painter, _background, QBrush());
    }

private:
    QVBoxLayout* _layout;
    QBrush _background;
    CornerRadius _radius;
    RoundedBox _box;
};

// The header is added first, which Arrange relies on when it turns the layout's direction. The
// final Arrange call puts the widgets into the starting state.
Expander::Expander(const QString& header, QWidget* parent)
    : QWidget(parent), _header(new ExpanderHeader(this)), _contentHost(new ExpanderContent(this)),
      _layout(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _layout->addWidget(_header);
    _layout->addWidget(_contentHost, 1);
    _header->setText(header);
    _header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(qRound(Theme().Number(QStringLiteral("ExpanderMinHeight")).value_or(0)));
    connect(_header, &QAbstractButton::toggled, this, &Expander::SetIsExpanded);
    Arrange();
}

void Expander::SetHeaderText(const QString& text)
{
    _header->setText(text);
    _header->updateGeometry();
}

void Expander::SetHeaderWidget(QWidget* widget)
{
    _header->SetContent(widget);
}

// Takes ownership and deletes the previous content; null just empties the area. The check for the
// same pointer matters, because without it the widget would be deleted and then added again.
void Expander::SetContent(QWidget* content)
{
    if (content == _content)
        return;
    delete _content;
    _content = content;
    if (content != nullptr)
        static_cast<ExpanderContent*>(_contentHost)->Layout()->addWidget(content);
}

void Expander::SetContentBackground(const QBrush& brush)
{
    // The cast holds because the constructor creates the host as an ExpanderContent.
    static_cast<ExpanderContent*>(_contentHost)->SetBackground(brush);
}

void Expander::SetIsExpanded(bool expanded)
{
    if (expanded == _expanded)
        return;
    _expanded = expanded;
    {
        // Keeps setChecked from emitting toggled, which is connected to this same method. After a
        // click the header already has the new state; after a direct call this brings it into
        // line.
        const QSignalBlocker blocker(_header);
        _header->setChecked(expanded);
    }
    Arrange();
    // Sent last, so listeners find the new state and layout in place.
    emit ExpandedChanged(expanded);
}

void Expander::SetExpandDirection(ExpandDirection direction)
{
    _direction = direction;
    Arrange();
}

void Expander::Arrange()
{
    // The direction's numeric value picks the row, so the rows must stay in the order of the
    // ExpandDirection values. The radius keys are opposites: opening downward gives the header {4,
    // 4, 0, 0} and the content {0, 0, 4, 4}, which together outline one rounded box.
    const struct
    {
        QBoxLayout::Direction Layout;
        ExpanderHeader::Chevron Chevron;
        const char* OpenHeaderRadius;
        const char* ContentRadius;
        Qt::Alignment HeaderAlignment;
    } arrangements[] = {
        {QBoxLayout::TopToBottom,
         ExpanderHeader::Chevron::Down,
         "ControlCornerRadiusTop",
         "ControlCornerRadiusBottom",
         {}},
        {QBoxLayout::BottomToTop,
         ExpanderHeader::Chevron::Up,
         "ControlCornerRadiusBottom",
         "ControlCornerRadiusTop",
         {}},
        {QBoxLayout::RightToLeft, ExpanderHeader::Chevron::Left, "ControlCornerRadiusRight", "ControlCornerRadiusLeft",
         Qt::AlignRight},
        {QBoxLayout::LeftToRight, ExpanderHeader::Chevron::Right, "ControlCornerRadiusLeft", "ControlCornerRadiusRight",
         Qt::AlignLeft},
    };
    const auto& arrangement = arrangements[static_cast<int>(_direction)];
    _layout->setDirection(arrangement.Layout);
    // A sideways header is aligned to its outer edge and keeps its own width; the empty alignment
    // lets it fill its cell.
    _layout->setAlignment(_header, arrangement.HeaderAlignment);
    // Open, one pixel parts the header from its content.
    _layout->setSpacing(_expanded ? 1 : 0);
    _header->SetChevron(arrangement.Chevron);
    _header->SetCornerRadius(_expanded ? RadiusOf(arrangement.OpenHeaderRadius, 4)
                                       : RadiusOf("ControlCornerRadius", 4));
    static_cast<ExpanderContent*>(_contentHost)->SetCornerRadius(RadiusOf(arrangement.ContentRadius, 4));
    // Hiding the host takes it out of the layout, so a closed expander needs only the header's
    // space.
    _contentHost->setVisible(_expanded);
}
