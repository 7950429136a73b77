#pragma once

#include "engine/Command.h"
#include "engine/IARU.h"
#include "engine/ViewModelBase.h"
#include "models/Band.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

class IGlobalSettingsProvider;
class IRadioDeviceController;

// The band buttons of one receiver pane: the built-in band table, up to 15 bands of the selected
// group and IARU region as buttons, and band framing (tuning, sample rate, HDR mode, demodulator,
// display prescale and the band frame). Names of the notifications: BandControlPropertyNames.h;
// every notification of the controller and of the global settings is raised again by name.
class BandControlViewModel : public ViewModelBase
{
    Q_OBJECT
    // Found by name by the band buttons' template.
    Q_PROPERTY(Command* FrameBandCommand READ FrameBandCommand CONSTANT)

public:
    static constexpr int ButtonCount = 15;
    // A band that ends above this is never framed in HDR mode.
    static constexpr std::uint64_t HdrBandLimitHz = 2000000;

    // Follows `controller` and the global settings (the single instance unless one is given).
    explicit BandControlViewModel(IRadioDeviceController* controller, IGlobalSettingsProvider* globalSettings = nullptr,
                                  QObject* parent = nullptr);

    // The 59 rows in table order, none in use.
    static QList<Band> BuiltInBands();
    const QList<Band>& Bands() const { return _bands; }

    bool Started() const;
    IARU::Region IARURegion() const;
    bool ButtonsEnabled() const;
    std::int32_t SelectedBandGroupIndex() const;
    // Selects the group on the controller and refills the buttons; the controller's notification
    // comes back as "SelectedBandGroupIndex".
    void SetSelectedBandGroupIndex(std::int32_t value);
    // Parameter: the pressed button's text.
    Command* FrameBandCommand() const { return _frameBandCommand; }

    // Band button n, 0 to 14.
    QString ButtonText(int n) const { return _buttonText.at(n); }
    void SetButtonText(int n, const QString& value);
    QString ButtonAltText(int n) const { return _buttonAltText.at(n); }
    void SetButtonAltText(int n, const QString& value);
    bool ButtonVisable(int n) const { return _buttonVisible.at(n); }
    void SetButtonVisable(int n, bool value);
    bool ButtonChecked(int n) const { return _buttonChecked.at(n); }
    void SetButtonChecked(int n, bool value);

    // Frames the named band, or switches framing off when it is the framed one (restoring the
    // sample rate in use before framing began). An empty text does nothing.
    void FrameBand(const QString& text);
    void EnableBandFrame(const QString& label, std::uint64_t start, std::uint64_t bandwidth, double sampleRate,
                         std::uint64_t hdrCenter);
    // Display prescale, HDR mode and the band frame off; no rate restore.
    void DisableBandFrame();
    void BandGroupIndexChanged();
    void UpdateButton(int n, const QString& name, bool visible, bool checked, const QString& altText);
    void ClearRestOfButtons(int first);
    // Unmarks every band and unchecks every button.
    void Reset();

    // The sample rate restored when framing is switched off.
    double LastSampleRate() const { return _lastSampleRate; }
    bool BandFrameEnabled() const { return _bandFrameEnabled; }

private:
    bool IsShown(const Band& band) const;
    bool IsVirtualReceiver() const;
    void FramingOff();
    void OnControllerPropertyChanged(const QString& name);
    void OnRequestDisableBandFraming();
    void OnRequestBandFraming(const QString& bandName);
    void OnGlobalSettingChanged(const QString& name);

    IRadioDeviceController* _controller;
    IGlobalSettingsProvider* _globalSettings;
    QList<Band> _bands;
    std::array<QString, ButtonCount> _buttonText;
    std::array<QString, ButtonCount> _buttonAltText;
    std::array<bool, ButtonCount> _buttonVisible{};
    std::array<bool, ButtonCount> _buttonChecked{};
    double _lastSampleRate = 2000000.0;
    bool _bandFrameEnabled = false;
    // While set, the device sample-rate changes seen are the view model's own.
    bool _configuringBandFrame = false;
    Command* _frameBandCommand = nullptr;
};
