#pragma once

#include <QString>

class Expander;
class QBoxLayout;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;
class Slider;
class ToggleSwitch;

// The shared form of the sidebar's sections: an expander of the class "Dialog_Expander" on the theme's
// drop-down background, whose content is a stack of rows with an 8 px margin; a row is a 120 px label and
// the control filling the rest.
namespace SidebarForm {

inline constexpr int LabelWidth = 120;

struct Section
{
    Expander* Frame = nullptr;
    QVBoxLayout* Rows = nullptr;
};
// Fills `host` (the widget the sidebar stacks) with the section's expander.
Section MakeSection(QWidget& host, const QString& header, int rowSpacing);

struct Row
{
    QWidget* Widget = nullptr; // the whole row: hiding it takes its height
    QLabel* Label = nullptr;
};
// A row of `label` and `control`; the label takes the class "Dialog_TextBlock" when `styledLabel`.
Row AddRow(const Section& section, const QString& label, QWidget* control, bool styledLabel);

// A drop-down list stretched across its cell with 5 px below it (its cell is the row's control).
QWidget* ListCell(QComboBox*& list, bool styled = false);
// A switch with no captions.
ToggleSwitch* Switch(bool styled = false);
// A slider with a value column of `valueWidth` beside it: the plain number, 10 px of inner spacing,
// right-aligned.
QWidget* SliderCell(Slider*& slider, QLabel*& value, int valueWidth, bool styledValue = false);

} // namespace SidebarForm
