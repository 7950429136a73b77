#pragma once

#include <QObject>

class QWidget;

// What the style sheet cannot say, applied by widget type and style class as widgets are polished, change
// their classes or are enabled and disabled:
// - the small templated controls get their type's colours and template;
// - disabled tool-bar buttons, toggle buttons and repeat buttons let the pointer through;
// - a pop-up panel border ("SessionControl_FilterParamsPopup" on a plain frame) is drawn at 0.85 opacity with
//   all it holds; dialog button strips lay their buttons out in a centred row; dialog text wraps; dialog
//   combo boxes and expanders stretch across their row;
// - scroll areas get thin scroll bars, and combo boxes item views that the sheet can style;
// - sliders, spin boxes, combo boxes, tab strips and lists take the wheel only while they have the keyboard
//   focus (by a click or by Tab); otherwise it scrolls the nearest scroll area that holds them and can
//   scroll, and a control with no such area leaves its value alone (a list scrolls its own rows). A turn of the wheel
//   that scrolls an area goes on scrolling it over the controls that pass under the pointer, focused ones too, until it
//   pauses, the pointer moves, or a press, a key or a new focus ends it;
// - a control the keyboard focused shows the theme's focus frame (FocusFrame) while it keeps that focus.
class StyleBehaviour : public QObject
{
    Q_OBJECT

public:
    // The one instance, watching every widget of the application from the first call on.
    static StyleBehaviour& Install();

    // Applies the behaviours to one widget now.
    static void Apply(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StyleBehaviour() = default;
};
