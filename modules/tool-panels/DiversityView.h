#pragma once

#include "Themes/Popup.h"
#include "Views/Bindings.h"
#include "modules/tool-panels/DiversityViewModel.h"

#include <QPointer>
#include <QWidget>

class Diversity;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class ToggleButton;
class ToggleSwitch;

// The view of the diversity pane: the pad, a box and a lock switch for each value, and in a pop-up of
// its tool bar the step size of each. A shade with a message covers it while diversity is off,
// unsupported or the device is stopped. The pad's and the boxes' values go to the view model, which
// hands them to the device; what the device then holds is drawn.
class DiversityView : public QWidget
{
    Q_OBJECT

public:
    explicit DiversityView(DiversityViewModel* viewModel = nullptr, QWidget* parent = nullptr);
    ~DiversityView() override;

    // A diversity view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    DiversityViewModel* ViewModel() const { return _viewModel; }

    ToggleButton* DiversitySettingsButton() const { return _settingsButton; }
    Popup* DiversityPopup() const { return _popup; }
    QFrame* DiversitySettingsPopupBorder() const { return _popupBorder; }
    QComboBox* AmplitudeStepList() const { return _amplitudeSteps; }
    QComboBox* PhaseStepList() const { return _phaseSteps; }
    Diversity* Pad() const { return _pad; }
    QWidget* Controls() const { return _controls; }
    QDoubleSpinBox* AmplitudeBox() const { return _amplitudeBox; }
    QDoubleSpinBox* PhaseBox() const { return _phaseBox; }
    ToggleSwitch* AmplitudeLock() const { return _amplitudeLock; }
    ToggleSwitch* PhaseLock() const { return _phaseLock; }
    QWidget* DimmingOverlay() const { return _dimming; }
    QWidget* Messages() const { return _messages; }
    QLabel* NotEnabledMessage() const { return _notEnabled; }
    QLabel* NotSupportedMessage() const { return _notSupported; }

private:
    QWidget* BuildToolBar(QWidget* parent);
    QWidget* BuildControls(QWidget* parent);
    void Bind();
    void DiversityPhaseChanged(float phase);
    void DiversityAmplitudeChanged(float amplitude);

    QPointer<DiversityViewModel> _viewModel;
    Bindings _bindings;
    ToggleButton* _settingsButton = nullptr;
    QPointer<Popup> _popup;
    QFrame* _popupBorder = nullptr;
    QComboBox* _amplitudeSteps = nullptr;
    QComboBox* _phaseSteps = nullptr;
    Diversity* _pad = nullptr;
    QWidget* _controls = nullptr;
    QDoubleSpinBox* _amplitudeBox = nullptr;
    QDoubleSpinBox* _phaseBox = nullptr;
    ToggleSwitch* _amplitudeLock = nullptr;
    ToggleSwitch* _phaseLock = nullptr;
    QWidget* _dimming = nullptr;
    QWidget* _messages = nullptr;
    QLabel* _notEnabled = nullptr;
    QLabel* _notSupported = nullptr;
};
