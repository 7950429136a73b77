#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;
class RepeatButton;
class ToggleButton;

// The pieces the tool panes are built of.
namespace ToolPaneParts {

// The shade over a pane that cannot show data: #FF111111 at opacity 0.8.
inline const QColor DimmingColour{0x11, 0x11, 0x11, 204};

// Each part is made inside `parent`: a part polished against the style sheet and moved afterwards would
// be polished again.

// The pane's main panel: the working area's background, style class "Session_Control_Main".
void MakeMainPanel(QWidget& panel);
// The shade, covering whatever lies below it and taking the pointer.
QWidget* Dimming(QWidget* parent = nullptr);
// A panel with `text` centred on it, as plain text; it lets the pointer through.
QWidget* Message(const QString& text, QWidget* parent = nullptr);
// A tool-bar toggle ("ToolBar_ToggleButton") with an icon-font glyph, never focused; `turned` draws the
// glyph upside down.
ToggleButton* Toggle(const QString& name, const QString& toolTip, const QString& iconName, double iconSize,
                     bool turned = false, QWidget* parent = nullptr);
// A tool-bar repeat button ("ToolBar_RepeatButton") with an icon-font glyph.
RepeatButton* Repeat(const QString& toolTip, const QString& iconName, double iconSize, QWidget* parent = nullptr);

} // namespace ToolPaneParts
