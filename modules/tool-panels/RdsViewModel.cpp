/*
 * Turns the display router's notifications into the texts and states of the RDS pane. Decoder
 * updates are stored and announced by property, constellation blocks pass from signal to signal,
 * and the router's property changes are raised again under their own names. The started, available
 * and decoder states are not stored: each call reads them from the router and gives false without
 * one.
 */
#include "modules/tool-panels/RdsViewModel.h"

#include "modules/tool-panels/RdsPropertyNames.h"

#include <QLocale>

namespace P = RdsProperty;
using Router = IDisplayRouterController;

RdsViewModel::RdsViewModel(QObject* parent) : Tool(parent) {}

void RdsViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateDisplayRouter();
}

void RdsViewModel::UpdateDisplayRouter()
{
    // The old router is cut off first, so that it can no longer write into the texts once another
    // one is followed.
    for (const QMetaObject::Connection& connection : std::as_const(_routerConnections))
        disconnect(connection);
    _routerConnections.clear();
    _displayRouterController = _moduleController ? _moduleController->DisplayRouter() : nullptr;
    Router* router = _displayRouterController;
    if (!router)
        return;
    // Connections of this object's own: they end with it.
    _routerConnections = {
        connect(router, &Router::OnRdsConstellationAvailable, this, &RdsViewModel::RdsConstellationAvailable),
        connect(router, &Router::OnRdsUpdateAvailable, this,
                &RdsViewModel::DisplayRouterController_OnRdsUpdateAvailable),
        connect(router, &Router::PropertyChanged, this, &RdsViewModel::DisplayRouterController_PropertyChanged),
    };
}

void RdsViewModel::DisplayRouterController_PropertyChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    RaisePropertyChanged(name);
    // RdsAvailable is computed from the demodulator, so a change to or from WFM must announce it
    // too: the view's visibility bindings listen for RdsAvailable, not for Demodulator.
    if (name == P::Demodulator)
        RaisePropertyChanged(P::RdsAvailable);
}

void RdsViewModel::DisplayRouterController_OnRdsUpdateAvailable(UpdateType updateType, std::uint16_t piCode,
                                                                const QString& ps, const QString& radioText,
                                                                const QString& pty, bool isAText)
{
    switch (updateType) {
    case UpdateType::Reset:
        _psText.clear();
        _radioTextA.clear();
        _radioTextB.clear();
        _programType.clear();
        _piCode = 0;
        // Raised only after all five fields are cleared, so a listener that reads another property
        // during the first change already finds it empty.
        for (QLatin1StringView name : {P::PiCode, P::PsText, P::RadioTextA, P::RadioTextB, P::ProgramTypeText})
            RaisePropertyChanged(name);
        break;
    case UpdateType::PiCode:
        _piCode = piCode;
        RaisePropertyChanged(P::PiCode);
        break;
    case UpdateType::Ps:
        _psText = ps;
        RaisePropertyChanged(P::PsText);
        break;
    case UpdateType::RadioText:
        (isAText ? _radioTextA : _radioTextB) = radioText;
        // Only the line that the flag selects is replaced and announced; the other keeps its text.
        RaisePropertyChanged(isAText ? P::RadioTextA : P::RadioTextB);
        break;
    case UpdateType::Pty:
        _programType = pty;
        RaisePropertyChanged(P::ProgramTypeText);
        break;
    }
}

QString RdsViewModel::PiCode() const
{
    // Zero is the state before the first code and after a reset, so it counts as no code.
    if (_piCode == 0)
        return QString();
    // Without the option a locale could group the digits, as in 54,210. The hexadecimal part is
    // not padded: 161 gives "161 (A1)".
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return QStringLiteral("%1 (%2)").arg(locale.toString(_piCode), QString::number(_piCode, 16).toUpper());
}

bool RdsViewModel::Started() const
{
    return _displayRouterController && _displayRouterController->Started();
}

bool RdsViewModel::RdsAvailable() const
{
    return _displayRouterController && !_displayRouterController->SelectedSourceName().isEmpty() &&
           _displayRouterController->Demodulator() == ITessaroBackend::Demodulator::WFM;
}

bool RdsViewModel::RdsDecoderEnable() const
{
    return _displayRouterController && _displayRouterController->RdsDecoderEnable();
}
