/*
 * Builds the pieces from which sidebar sections are put together. MakeSection comes first and
 * supplies the row layout that AddRow appends to; the cell helpers make controls to hand to
 * AddRow, returning the cell and passing the inner widgets back through reference parameters.
 */
#include "Views/SidebarForm.h"

#include "Controls/StyleClass.h"
#include "Themes/Expander.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ToggleSwitch.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace SidebarForm {

// The host must not have a layout yet, as Qt does not replace an existing one.
Section MakeSection(QWidget& host, const QString& header, int rowSpacing)
{
    Section section;
    auto* hostLayout = new QVBoxLayout(&host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    section.Frame = new Expander(header);
    StyleClass::Add(*section.Frame, StyleClass::Dialog_Expander);
    // Without this colour in the theme, the expander keeps its own background.
    if (const std::optional<QColor> background =
            ThemeRegistry::Instance().Colour(QStringLiteral("ExpanderDropDownBackground")))
        section.Frame->SetContentBackground(*background);
    hostLayout->addWidget(section.Frame);
    auto* content = new QWidget();
    section.Rows = new QVBoxLayout(content);
    section.Rows->setContentsMargins(8, 8, 8, 8);
    section.Rows->setSpacing(rowSpacing);
    section.Frame->SetContent(content);
    return section;
}

Row AddRow(const Section& section, const QString& label, QWidget* control, bool styledLabel)
{
    Row row;
    // The parent is the section's content widget, reached through its layout, so the row is
    // created where it will stay.
    row.Widget = new QWidget(section.Rows->parentWidget());
    auto* columns = new QHBoxLayout(row.Widget);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    row.Label = PanelParts::Label(label, row.Widget);
    row.Label->setFixedWidth(LabelWidth);
    if (styledLabel)
        StyleClass::Add(*row.Label, StyleClass::Dialog_TextBlock);
    columns->addWidget(row.Label);
    // A switch keeps its own size at the left of its cell; lists and sliders fill the cell.
    const bool fixedWidth = control->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
    columns->addWidget(control, 1, fixedWidth ? Qt::AlignLeft | Qt::AlignVCenter : Qt::Alignment());
    section.Rows->addWidget(row.Widget);
    return row;
}

QWidget* ListCell(QComboBox*& list, bool styled)
{
    auto* cell = new QWidget();
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 5);
    // Made in the cell: a list moved into another parent takes the style sheet again, its drop-down too.
    list = new QComboBox(cell);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The cell sets the width, not the longest item: a long device name would widen the whole sidebar
    // past its column.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the policy above, the width hint now rests on one character instead of the items.
    list->setMinimumContentsLength(1);
    if (styled)
        StyleClass::Add(*list, StyleClass::Dialog_ComboBox);
    layout->addWidget(list);
    return cell;
}

ToggleSwitch* Switch(bool styled)
{
    auto* toggle = new ToggleSwitch();
    if (styled)
        StyleClass::Add(*toggle, StyleClass::Dialog_ToggleSwitch);
    return toggle;
}

// The slider takes the width left beside the fixed value column, so its length does not change
// with the number of digits.
QWidget* SliderCell(Slider*& slider, QLabel*& value, int valueWidth, bool styledValue)
{
    auto* cell = new QWidget();
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    slider = new Slider(cell);
    layout->addWidget(slider, 1);
    value = PanelParts::ReadOut(cell);
    value->setFixedWidth(valueWidth);
    if (styledValue)
        StyleClass::Add(*value, StyleClass::Dialog_TextBlock);
    layout->addWidget(value);
    return cell;
}

} // namespace SidebarForm
