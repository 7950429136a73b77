#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

// A pop-up panel drawn inside its window, over the window's other widgets (a window of its own would need
// a compositor for its translucency). It opens next to its placement target. With the style class
// "SessionControl_FilterParamsPopup" it is light-dismissed and opens centred below the target; a value the
// view sets itself wins over the class. Light-dismissed, a press anywhere outside it closes it; one press
// closes every pop-up it lies outside of and then goes on to what it hit, except on the toggle of a pop-up
// it closed (which would open it again). A pop-up opened from a target inside this one counts as inside.
class Popup : public QWidget
{
    Q_OBJECT

public:
    enum class PlacementMode {
        Bottom,                 // below the target, left edges aligned
        AnchorAndGravity,       // below the target, centred on its bottom edge
        Right,                  // right of the target, top edges aligned
        BottomEdgeAlignedRight, // below the target, right edges aligned
    };

    // The pop-up lives in the window of its target (or in its parent without one), where it moves when it
    // opens; the target may be set later.
    explicit Popup(QWidget* placementTarget = nullptr, QWidget* parent = nullptr);
    ~Popup() override;

    QVBoxLayout* Layout() const { return _layout; }

    QWidget* PlacementTarget() const { return _target; }
    void SetPlacementTarget(QWidget* target);
    PlacementMode Placement() const;
    void SetPlacement(PlacementMode placement) { _placement = placement; }
    bool IsLightDismissEnabled() const;
    void SetIsLightDismissEnabled(bool enabled) { _lightDismiss = enabled; }

    bool IsOpen() const { return _open; }
    void SetIsOpen(bool open);
    // Opens and closes with the toggle's checked state; closing the pop-up unchecks the toggle.
    void BindToggle(QAbstractButton* toggle);

signals:
    void IsOpenChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PressWatcher;

    void Place();
    bool Contains(const QObject* object) const;
    bool Holds(QObject* watched, const QPoint& global) const;
    // Closes the light-dismissed pop-ups a press lies outside of; true when the press goes no further.
    static bool DismissOutside(QObject* watched, const QPoint& global);

    QVBoxLayout* _layout;
    QPointer<QWidget> _target;
    QPointer<QAbstractButton> _toggle;
    std::optional<PlacementMode> _placement;
    std::optional<bool> _lightDismiss;
    bool _open = false;
};
