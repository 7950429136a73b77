#pragma once

class QApplication;

// The program's one look. The shell applies it once, after the application object exists and before any
// widget does: the embedded text and icon fonts, the Fusion style, the theme's palette and the generated
// application style sheet. Nothing changes it afterwards. Style classes: Controls/StyleClass.h.
class Theme
{
public:
    static void Apply(QApplication& application);
};
