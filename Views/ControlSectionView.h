#pragma once

#include "Views/SidebarForm.h"

#include <QWidget>

class Bindings;
class MainRadioViewModel;

// The sidebar's "Control" section: mode, filter preset, tuning step, step size and step snap; usable
// while the receiver is started.
class ControlSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit ControlSectionView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);
    Expander* Frame() const { return _section.Frame; }

private:
    SidebarForm::Section _section;
    QComboBox* _mode = nullptr;
    QComboBox* _filter = nullptr;
    ToggleSwitch* _tuningStep = nullptr;
    QComboBox* _stepSize = nullptr;
    ToggleSwitch* _stepSnap = nullptr;
};
