#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Style classes: names by area and role that the application style sheet selects through one dynamic
// property holding a list of names, so that a widget can carry several classes at once. A class changes a
// widget's look only where the sheet has a rule for that widget's exact type and that class; any other
// class (or type) leaves the widget with the plain theme look.
namespace StyleClass {

// The dynamic property; the sheet matches it as [styleClass~="Name"].
inline constexpr char PropertyName[] = "styleClass";

// Dialog frames: the bottom strip (a Border and the StackPanel of buttons in it), its buttons, the content
// panel and its section headers.
inline constexpr char Dialog_ControlButtonsPanel[] = "Dialog_ControlButtonsPanel";
inline constexpr char Dialog_ControlButton[] = "Dialog_ControlButton";
inline constexpr char Dialog_ContentPanel_WithHeader[] = "Dialog_ContentPanel_WithHeader";
inline constexpr char Dialog_TextBlock_Header1[] = "Dialog_TextBlock_Header1";
inline constexpr char Dialog_TextBlock_Header2[] = "Dialog_TextBlock_Header2";
inline constexpr char Dialog_TextBlock[] = "Dialog_TextBlock";
inline constexpr char Dialog_Separator_Large[] = "Dialog_Separator_Large";
inline constexpr char Dialog_Separator_Small[] = "Dialog_Separator_Small";
// Dialog input controls.
inline constexpr char Dialog_ComboBox[] = "Dialog_ComboBox";
inline constexpr char Dialog_Expander[] = "Dialog_Expander";
inline constexpr char Dialog_ToggleSwitch[] = "Dialog_ToggleSwitch";
// Tool bars: the framing Border and the buttons, toggle buttons, repeat buttons and separators in it.
inline constexpr char ToolBar[] = "ToolBar";
inline constexpr char ToolBar_Button[] = "ToolBar_Button";
inline constexpr char ToolBar_ToggleButton[] = "ToolBar_ToggleButton";
inline constexpr char ToolBar_RepeatButton[] = "ToolBar_RepeatButton";
inline constexpr char ToolBar_Separator[] = "ToolBar_Separator";
// The settings pop-ups: on the pop-up, the Border that is its child and the StackPanels inside.
inline constexpr char SessionControl_FilterParamsPopup[] = "SessionControl_FilterParamsPopup";
// Window caption buttons (all four carry the first, the close button also the second).
inline constexpr char CaptionButton[] = "CaptionButton";
inline constexpr char CaptionButton_Close[] = "CaptionButton_Close";
// Classes the views carry that no rule selects: they change nothing.
inline constexpr char Session_Control_Main[] = "Session_Control_Main";
inline constexpr char Session_Control_Panel[] = "Session_Control_Panel";
inline constexpr char GridSplitter_Horizontal[] = "GridSplitter_Horizontal";
inline constexpr char Dialog_Text[] = "Dialog_Text";

QStringList Of(const QWidget& widget);
bool Has(const QWidget& widget, const QString& name);
// Adding or removing a class re-polishes the widget, so the sheet's rules follow at once.
void Add(QWidget& widget, const QString& name);
void Remove(QWidget& widget, const QString& name);
void Set(QWidget& widget, const QStringList& names);

} // namespace StyleClass
