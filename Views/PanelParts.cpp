/*
 * Builds the labels, tool bars and settings pop-ups of a panel, with helpers for background,
 * opacity and data context. A tool bar is made in steps: ToolBar creates the border, scroll area
 * and row, later calls append to that row from left to right, and AddSettingsToggle closes it with
 * a toggle and its pop-up. That last step joins ToolBarToggle and FillPopup and returns the form
 * whose grid is still to be filled. The form structs hold plain pointers and own nothing.
 */
#include "Views/PanelParts.h"

#include "Controls/DataContext.h"
#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"
#include "Themes/Popup.h"
#include "Themes/Separator.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ToggleButton.h"
#include "Views/RowScrollArea.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace PanelParts {

QLabel* Glyph(const QString& iconName, double pixelSize, std::optional<QColor> colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    IconFont::Apply(*label, iconName, pixelSize);
    label->setAlignment(Qt::AlignCenter);
    // A click on a glyph inside a button has to reach the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A palette colour would give way to the style sheet's; a rule of the label's own holds.
    if (colour)
        label->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4);")
                                 .arg(colour->red())
                                 .arg(colour->green())
                                 .arg(colour->blue())
                                 .arg(colour->alpha()));
    return label;
}

QLabel* Label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text keeps a label from being read as markup when it contains something like "<b>".
    label->setTextFormat(Qt::PlainText);
    return label;
}

namespace {

// A read-out keeps 10 px of inner spacing; a value too wide for it uses the spacing at the sides rather
// than losing its first digits (a "-145" in a narrow column would read as "145"). The spacing is the
// read-out's own, not the label's margins: a new text repaints the label's contents only, and the contents
// are all a value may draw on.
class ReadOutLabel : public QLabel
{
public:
    explicit ReadOutLabel(QWidget* parent) : QLabel(parent)
    {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextFormat(Qt::PlainText);
        setContentsMargins(0, 0, 0, 0);
    }

    // The hints add the spacing on all four sides, so a text of 40 by 16 asks for 60 by 36.
    // Without this a layout would give the label no room for the spacing that paintEvent keeps.
    QSize sizeHint() const override { return QLabel::sizeHint() + QSize(2 * Spacing, 2 * Spacing); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint() + QSize(2 * Spacing, 2 * Spacing); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Within the contents (what the style sheet's margins leave), which a new text repaints whole.
        QPainter painter(this);
        const QRect contents = contentsRect();
        // With contents 50 px wide the area is 30 px. A text 25 px wide stays inside it, while one
        // 36 px wide gets the full 50. The text is right-aligned, so what did not fit would be
        // lost at its left end.
        QRect area = contents.adjusted(Spacing, 0, -Spacing, 0);
        if (fontMetrics().horizontalAdvance(text()) > area.width())
            area = contents;
        style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), text(),
                              foregroundRole());
    }

private:
    static constexpr int Spacing = 10;
};

} // namespace

QLabel* ReadOut(QWidget* parent)
{
    return new ReadOutLabel(parent);
}

QLabel* Unit(const QString& text, Qt::Alignment horizontal, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(horizontal | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    // Changing a copy of the label's font alters the weight and keeps the family and size.
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

void FillWith(QWidget& widget, const char* brushKey)
{
    // For a missing key the widget keeps its palette and its auto-fill setting as they were.
    const std::optional<QColor> colour = ThemeRegistry::Instance().Colour(QString::fromLatin1(brushKey));
    if (!colour)
        return;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, *colour);
    widget.setPalette(palette);
    // A child widget does not paint its Window colour by itself, so the palette change needs this
    // to show.
    widget.setAutoFillBackground(true);
}

MainRadioViewModel* EnclosingPane(const QWidget& view)
{
    // The search starts at the parent, so a context set on the view itself is not what this asks
    // for. The result is null without a parent or when the context found is of another type.
    const QWidget* holder = view.parentWidget();
    return holder != nullptr ? qobject_cast<MainRadioViewModel*>(DataContext::Of(*holder)) : nullptr;
}

double Opacity(const QWidget& widget)
{
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1.0;
}

void SetOpacity(QWidget& widget, double opacity)
{
    // An existing opacity effect is reused. An effect of another kind is replaced, and Qt deletes
    // it, because a widget holds one graphics effect at a time.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

ToggleButton* ToolBarToggle(const QString& name, const QString& toolTip, const QString& iconName, bool focusable,
                            QWidget* parent)
{
    auto* button = new ToggleButton(QString(), parent);
    button->setObjectName(name);
    StyleClass::Add(*button, StyleClass::ToolBar_ToggleButton);
    button->setToolTip(toolTip);
    if (!focusable)
        button->setFocusPolicy(Qt::NoFocus);
    auto* content = new QHBoxLayout(button);
    content->setContentsMargins(0, 0, 0, 0);
    // The button's own text is empty; the glyph sits in a layout inside it and is centred there.
    content->addWidget(Glyph(iconName, IconSize, std::nullopt, button), 0, Qt::AlignCenter);
    return button;
}

PopupForm FillPopup(Popup& popup, ToggleButton* button, const QString& borderName, bool withGrid)
{
    StyleClass::Add(popup, StyleClass::SessionControl_FilterParamsPopup);
    popup.SetPlacementTarget(button);
    popup.SetIsLightDismissEnabled(true);
    // Created without a parent; adding it to the pop-up's layout below hands it over to the
    // pop-up.
    auto* border = new QFrame();
    border->setObjectName(borderName);
    StyleClass::Add(*border, StyleClass::SessionControl_FilterParamsPopup);
    SetOpacity(*border, PopupRestingOpacity);
    popup.Layout()->addWidget(border);
    auto* dock = new QVBoxLayout(border);
    dock->setContentsMargins(0, 0, 0, 0);
    // Grid stays null when withGrid is false, so such a caller must fill the border through its
    // layout instead.
    PopupForm form{button, border, nullptr, &popup};
    if (withGrid) {
        form.Grid = new QGridLayout();
        form.Grid->setContentsMargins(15, 15, 15, 15);
        form.Grid->setSpacing(0);
        dock->addLayout(form.Grid);
    }
    return form;
}

ToolBarForm ToolBar(QWidget* parent)
{
    ToolBarForm bar;
    bar.Border = new QFrame(parent);
    StyleClass::Add(*bar.Border, StyleClass::ToolBar);
    // The fixed vertical policy holds the bar at its hinted height, so spare height in the pane
    // goes to other widgets.
    bar.Border->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* borderLayout = new QVBoxLayout(bar.Border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    auto* scrollArea = new RowScrollArea(bar.Border);
    borderLayout->addWidget(scrollArea);
    bar.Row = new QWidget();
    bar.Row->setAutoFillBackground(false);
    bar.Layout = new QHBoxLayout(bar.Row);
    bar.Layout->setContentsMargins(0, 0, 0, 10);
    bar.Layout->setSpacing(0);
    scrollArea->setWidget(bar.Row);
    return bar;
}

void AddToolBarSeparator(const ToolBarForm& bar)
{
    auto* line = new Separator(bar.Row);
    StyleClass::Add(*line, StyleClass::ToolBar_Separator);
    bar.Layout->addWidget(line);
}

PopupForm AddSettingsToggle(const ToolBarForm& bar, const QString& name, const QString& toolTip,
                            const QString& popupName, const QString& borderName, int labelWidth, int controlWidth)
{
    ToggleButton* button = ToolBarToggle(name, toolTip, QStringLiteral("fa-light fa-gears"), false, bar.Row);
    bar.Layout->addWidget(button);
    // The stretch takes the spare width and keeps the items before it together on the left.
    // Anything appended later would land beyond it, so this call belongs at the end of the row.
    bar.Layout->addStretch(1);
    auto* popup = new Popup(button, button);
    popup->setObjectName(popupName);
    // The grid is requested by default, so form.Grid is set for the column widths below.
    const PopupForm form = FillPopup(*popup, button, borderName);
    popup->SetPlacement(Popup::PlacementMode::Bottom);
    // These are minimums: a longer label or wider control can still widen its column.
    form.Grid->setColumnMinimumWidth(0, labelWidth);
    form.Grid->setColumnMinimumWidth(1, controlWidth);
    // FillPopup sets the button as placement target but does not link the open state, so the
    // toggle would not open the pop-up without this.
    popup->BindToggle(button);
    return form;
}

} // namespace PanelParts
