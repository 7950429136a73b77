#pragma once

#include <QPointer>
#include <QWidget>

// The frame the theme draws round the control that took the keyboard focus from the keyboard (Tab,
// Shift+Tab, a shortcut), as the kit's focus visual is drawn: a line of the theme's focus colour
// ("SystemControlFocusVisualPrimaryBrush", 2 px) over an inner line ("SystemControlFocusVisualSecondaryBrush",
// 1 px), just outside the control and rounded as controls are. It lies above the control's neighbours, in
// the scroll area's viewport or the window that holds the control, which clip it; it takes no input.
class FocusFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Margin = 3;

    FocusFrame();

    // Frames `control` from now on; null hides the frame.
    void Follow(QWidget* control);
    QWidget* Control() const { return _control; }
    // Places the frame round its control again (it moved, changed size, showed or hid).
    void Place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> _control;
    QMetaObject::Connection _destroyed;
    QColor _primary;
    QColor _secondary;
    double _radius;
};
