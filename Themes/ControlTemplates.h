#pragma once

class QWidget;
class TemplatedControl;

// The looks of the small templated controls: their templates, each a recipe that builds a fresh tree for
// one control, and the style of each control type, which gives a control the theme's colours where its view
// set none and installs the template where its view installed none.
namespace ControlTemplates {

// The band button: a "Root" border holding a toggle button with two centred lines of text. A click checks
// or unchecks the control and runs "FrameBandCommand" of the control's data context with the button text.
QWidget* ButtonControlTemplate(TemplatedControl& control);
// The keypad key: a "Root" border holding the button "ButtonRoot" with the text "TextRoot"; a click runs the
// control's ButtonCommand without a parameter; under the pointer the border takes HoverOverBrush.
QWidget* PushButtonControlTemplate(TemplatedControl& control);
// The label: a label with padding 5 in the control's background, its text centred.
QWidget* LabelControlTemplate(TemplatedControl& control);

// Applies the style of the control's exact type; false for a type the theme has no style for, which then
// keeps whatever its view gave it.
bool ApplyTypeStyle(TemplatedControl& control);

} // namespace ControlTemplates
