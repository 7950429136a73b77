#pragma once

class QApplication;

// The program's one look. The shell applies it once, after the application object exists and before any
// widget does: the embedded text and icon fonts, the Fusion style, the theme's palette, the generated
// application style sheet, and the behaviours the sheet cannot express (StyleBehaviour). Nothing changes it
// afterwards. It sits beside the style sheet, on the theme below (Themes/). Style classes:
// Controls/StyleClass.h; the widgets the theme draws itself: ToggleButton, RepeatButton, Separator,
// ToggleSwitch, Expander, ThinScrollBar, Popup and SelectableTextBlock.
class Theme
{
public:
    static void Apply(QApplication& application);
};
