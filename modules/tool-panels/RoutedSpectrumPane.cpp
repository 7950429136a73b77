/*
 * Links a spectrum pane to the display router that its module controller supplies. Property
 * changes are raised again on the pane, and rows go from the router's notification, chosen at
 * construction, to the pane's own. The getters keep no copies: they read the router and fall back
 * to a fixed value without one. A new controller first detaches the pane from the old router, and
 * detaching may be repeated.
 */
#include "modules/tool-panels/RoutedSpectrumPane.h"

#include "modules/tool-panels/ColourLookup.h"
#include "modules/tool-panels/RoutedSpectrumPanePropertyNames.h"

namespace P = RoutedSpectrumPaneProperty;
using Router = IDisplayRouterController;

// `rows` points to a member of the derived class that is not constructed yet, so only its address
// may be stored here.
RoutedSpectrumPane::RoutedSpectrumPane(Rows Router::*routerRows, Rows* rows, QObject* parent)
    : Tool(parent), _routerRows(routerRows), _rows(rows)
{}

RoutedSpectrumPane::~RoutedSpectrumPane()
{
    // Finds nothing left to do when the derived destructor has already detached, as it must: the
    // notification behind `_rows` is gone by now.
    DetachDisplayRouter();
}

void RoutedSpectrumPane::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateDisplayRouter();
}

void RoutedSpectrumPane::UpdateDisplayRouter()
{
    // Comes before the null check, so that taking the controller away also ends the subscriptions.
    DetachDisplayRouter();
    if (!_moduleController)
        return;
    _displayRouter = _moduleController->DisplayRouter();
    if (!_displayRouter)
        return;
    Router* router = _displayRouter;
    _routerConnections.append(connect(router, &Router::SelectedSourceChanged, this,
                                      &RoutedSpectrumPane::DisplayRouter_SelectedSourceChanged));
    // The callback runs on the engine thread, so it captures just the notification's address and
    // touches no member of the pane. That address must stay valid until Unsubscribe returns.
    Rows* rows = _rows;
    _rowsToken = (router->*_routerRows).Subscribe([rows](const Bins& bins) {
        if (!bins.empty())
            rows->Raise(bins);
    });
    _routerConnections.append(
        connect(router, &Router::PropertyChanged, this, &RoutedSpectrumPane::DisplayRouter_PropertyChanged));
}

void RoutedSpectrumPane::DetachDisplayRouter()
{
    for (const QMetaObject::Connection& connection : std::as_const(_routerConnections))
        disconnect(connection);
    _routerConnections.clear();
    // Waits for a row being handed on by the engine thread right now.
    if (_displayRouter && _rowsToken != 0)
        (_displayRouter->*_routerRows).Unsubscribe(_rowsToken);
    _rowsToken = 0;
    // Cleared last, since Unsubscribe still needs the router. With the token at 0 as well, a
    // second call does nothing.
    _displayRouter = nullptr;
}

void RoutedSpectrumPane::DisplayRouter_SelectedSourceChanged()
{
    // The name shown is the router's selected source name, so a new selection is announced under
    // the pane's name for it.
    RaisePropertyChanged(P::SourceDisplayName);
}

void RoutedSpectrumPane::DisplayRouter_PropertyChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    RaisePropertyChanged(name);
    // Follows the change itself, so derived values are announced after the one they depend on.
    RaiseDependents(name);
}

bool RoutedSpectrumPane::HasSource() const
{
    // A router with no source selected counts as no source, which also holds back writes such as
    // SetFilterBandwidth.
    return _displayRouter && !_displayRouter->SelectedSourceName().isEmpty();
}

QString RoutedSpectrumPane::SpectrumGradientKey() const
{
    return _displayRouter ? _displayRouter->SpectrumGradientKey() : QStringLiteral("Default");
}

bool RoutedSpectrumPane::FrequencyTicks() const
{
    return _displayRouter && _displayRouter->FrequencyTicks();
}

bool RoutedSpectrumPane::Started() const
{
    return _displayRouter && _displayRouter->Started();
}

std::uint32_t RoutedSpectrumPane::FilterBandwidth() const
{
    return _displayRouter ? _displayRouter->FilterBandwidth() : 0;
}

void RoutedSpectrumPane::SetFilterBandwidth(std::uint32_t value)
{
    // An unchanged value is not written, so a value that comes back from a change notification
    // does not start another round.
    if (HasSource() && value != _displayRouter->FilterBandwidth())
        _displayRouter->SetFilterBandwidth(value);
}

double RoutedSpectrumPane::DemodSampleRate() const
{
    return _displayRouter ? _displayRouter->DemodSampleRate() : 0.0;
}

QString RoutedSpectrumPane::SourceDisplayName() const
{
    return _displayRouter ? _displayRouter->SelectedSourceName() : QString();
}

std::optional<SpectrumGradient> RoutedSpectrumPane::GetSpectrumGradient(const QString& key) const
{
    return ColourLookup::SpectrumGradientOf(_moduleController ? _moduleController->ColourPaletteController() : nullptr,
                                            key);
}
