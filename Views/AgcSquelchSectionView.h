#pragma once

#include "Views/SidebarForm.h"

#include <QWidget>

class Bindings;
class MainRadioViewModel;

// The sidebar's "AGC/Squelch" section: the audio AGC with its profile and threshold, the squelch with its
// threshold and, on a main receiver, the wideband noise blanker with its threshold.
class AgcSquelchSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit AgcSquelchSectionView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);
    Expander* Frame() const { return _section.Frame; }

private:
    SidebarForm::Section _section;
    ToggleSwitch* _agc = nullptr;
    QComboBox* _profile = nullptr;
    Slider* _agcThreshold = nullptr;
    QLabel* _agcThresholdValue = nullptr;
    ToggleSwitch* _squelch = nullptr;
    Slider* _squelchThreshold = nullptr;
    QLabel* _squelchThresholdValue = nullptr;
    SidebarForm::Row _blankerRow;
    ToggleSwitch* _blanker = nullptr;
    SidebarForm::Row _blankerThresholdRow;
    Slider* _blankerThreshold = nullptr;
    QLabel* _blankerThresholdValue = nullptr;
};
