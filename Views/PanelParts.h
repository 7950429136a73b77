#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class MainRadioViewModel;
class QWidget;
class Popup;
class ToggleButton;

// Small building blocks shared by the receiver panel's parts.
namespace PanelParts {

inline constexpr double IconSize = 18.0;
inline constexpr double PopupRestingOpacity = 0.85;
inline constexpr double PopupFadedOpacity = 0.5;

// An icon-font glyph as a label that lets the pointer through to what holds it; the colour is the
// label's palette text colour unless given.
QLabel* Glyph(const QString& iconName, double pixelSize = IconSize, std::optional<QColor> colour = std::nullopt,
              QWidget* parent = nullptr);
// A row label: vertically centred, left-aligned.
QLabel* Label(const QString& text, QWidget* parent = nullptr);
// A value read-out: 10 px of inner spacing, vertically centred, right-aligned.
QLabel* ReadOut(QWidget* parent = nullptr);
// A unit beside a read-out: semi-bold, vertically centred.
QLabel* Unit(const QString& text, Qt::Alignment horizontal = Qt::AlignLeft, QWidget* parent = nullptr);

// Fills the widget's background with a theme brush's colour (nothing for a key the theme lacks).
void FillWith(QWidget& widget, const char* brushKey);

// The receiver pane that the element holding `view` is bound to (its nearest data context), or null.
MainRadioViewModel* EnclosingPane(const QWidget& view);

// The opacity a widget is drawn with (its opacity effect's), 1 without one.
double Opacity(const QWidget& widget);
void SetOpacity(QWidget& widget, double opacity);

// The tool bar's pop-up form: a toggle button (no focus unless asked) whose content panel holds the
// glyph, a light-dismissing pop-up placed by the button, and the pop-up's named panel border holding a
// grid with a 15 px margin.
struct PopupForm
{
    ToggleButton* Button = nullptr;
    QFrame* Border = nullptr;
    QGridLayout* Grid = nullptr;
    Popup* Window = nullptr;
};
ToggleButton* ToolBarToggle(const QString& name, const QString& toolTip, const QString& iconName,
                            bool focusable = false, QWidget* parent = nullptr);
// Fills `popup`: the style class, light dismiss, the placement target, the border and its grid. The caller
// ties its open state to the button.
PopupForm FillPopup(Popup& popup, ToggleButton* button, const QString& borderName, bool withGrid = true);

// The tool bar across the top of a pane: a "ToolBar" border whose row scrolls sideways when the pane is
// narrower than the row. Made inside `parent`, whose layout the caller adds the border to; the row's
// layout has no spacing and a 10 px bottom margin.
struct ToolBarForm
{
    QFrame* Border = nullptr;
    QWidget* Row = nullptr;
    QHBoxLayout* Layout = nullptr;
};
ToolBarForm ToolBar(QWidget* parent);
// A tool-bar separator at the end of the row.
void AddToolBarSeparator(const ToolBarForm& bar);
// Ends the row with a settings toggle (the gears glyph) and a stretch, and makes the toggle's named pop-up,
// placed below it, filled as FillPopup does and opened by the toggle; its grid's two columns are at least
// the widths given. The caller fills the grid.
PopupForm AddSettingsToggle(const ToolBarForm& bar, const QString& name, const QString& toolTip,
                            const QString& popupName, const QString& borderName, int labelWidth, int controlWidth);

} // namespace PanelParts
