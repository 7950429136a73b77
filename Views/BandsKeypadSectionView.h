#pragma once

#include "Views/SidebarForm.h"

#include <QWidget>

class BandControlView;
class Bindings;
class FrequencyView;
class MainRadioViewModel;
class QTabWidget;

// The sidebar's "Bands/KeyPad" section: the band buttons and the keypad on two tabs, the strip below
// them. A virtual receiver's panel has no "Bands" tab and shows the keypad.
class BandsKeypadSectionView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TabsHeight = 410;

    explicit BandsKeypadSectionView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);
    Expander* Frame() const { return _section.Frame; }
    QTabWidget* Tabs() const { return _tabs; }
    BandControlView* Bands() const { return _bands; }
    FrequencyView* Keypad() const { return _keypad; }

private:
    SidebarForm::Section _section;
    QTabWidget* _tabs;
    BandControlView* _bands;
    FrequencyView* _keypad;
};
