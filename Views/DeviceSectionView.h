#pragma once

#include "Views/SidebarForm.h"

#include <QWidget>

class Bindings;
class MainRadioViewModel;

// The sidebar's "Device" section: antenna, system gain and RF gain. Shown on a main receiver while the
// user's preference shows the device controls.
class DeviceSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceSectionView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);
    Expander* Frame() const { return _section.Frame; }

private:
    SidebarForm::Section _section;
    SidebarForm::Row _antennaRow;
    QComboBox* _antennas = nullptr;
    QLabel* _gain = nullptr;
    Slider* _rfGain = nullptr;
};
