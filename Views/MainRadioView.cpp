/*
 * Builds the receiver panel and stands between its controls and the view model. The constructor
 * creates the widgets, looks up the named ones and connects their signals once; SetDataContext
 * then attaches or swaps the view model through Unbind and Bind, which handle what depends on a
 * particular one. Gestures come in through handlers that pass the values on when there is a view
 * model, while FFT rows and zoom changes travel the other way. Two single-shot timers limit how
 * often a dragged centre frequency is sent and how long a pop-up border stays dimmed.
 */
#include "Views/MainRadioView.h"

#include "Controls/DataContext.h"
#include "Controls/Digits.h"
#include "Controls/Spectrum.h"
#include "Controls/StackPanel.h"
#include "Controls/Waterfall.h"
#include "Themes/Popup.h"
#include "Views/AgcSquelchSectionView.h"
#include "Views/AudioSectionView.h"
#include "Views/BandsKeypadSectionView.h"
#include "Views/ControlSectionView.h"
#include "Views/DeviceSectionView.h"
#include "Views/DisplayArea.h"
#include "Views/OptionsSectionView.h"
#include "Views/PanelParts.h"
#include "Views/ReceiverToolBar.h"
#include "Views/Slider.h"
#include "controllers/ColourPaletteControllerSingleton.h"
#include "engine/IColourPaletteController.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

namespace P = MainRadioProperty;

namespace {

// Falls back to the shared controller when there is no view model or it has no palettes, so the
// palette handlers work before any data context is set.
IColourPaletteController& PalettesOf(const MainRadioViewModel* viewModel)
{
    if (viewModel != nullptr && viewModel->ColourPalettes() != nullptr)
        return *viewModel->ColourPalettes();
    return ColourPaletteControllerSingleton::Instance();
}

} // namespace

// The order matters: FindElements needs the finished widget tree, SubscribeControls needs the
// pointers it fills, and SetDataContext comes last because Bind uses the tool bar, the display and
// the sections without null checks.
MainRadioView::MainRadioView(MainRadioViewModel* viewModel, QWidget* parent) : QWidget(parent)
{
    _menuFadeTimer = new QTimer(this);
    _centerFrequencyTimer = new QTimer(this);
    _popupName.clear();

    PanelParts::FillWith(*this, "Brush/Window.Background");
    // Built from the top down, each widget made in its place: a subtree polished against the style
    // sheet and moved afterwards would be polished again.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    _toolBar = new ReceiverToolBar(this);
    rows->addWidget(_toolBar);

    auto* workingArea = new QWidget(this);
    workingArea->setObjectName(QStringLiteral("workingAreaGrid"));
    rows->addWidget(workingArea, 1);
    auto* columns = new QHBoxLayout(workingArea);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* backdrop = new QFrame(workingArea);
    PanelParts::FillWith(*backdrop, "Brush/WorkingArea.Background");
    columns->addWidget(backdrop, 1);
    auto* backdropLayout = new QVBoxLayout(backdrop);
    backdropLayout->setContentsMargins(0, 0, 0, 0);
    _display = new DisplayArea(backdrop);
    backdropLayout->addWidget(_display);

    _sidebar = new QFrame(workingArea);
    PanelParts::FillWith(*_sidebar, "Brush/WorkingArea.Panel.Background");
    _sidebar->setFixedWidth(SidebarWidth);
    columns->addWidget(_sidebar);
    auto* sidebarLayout = new QVBoxLayout(_sidebar);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    _renderingParamsPanelScrollViewer = new QScrollArea(_sidebar);
    _renderingParamsPanelScrollViewer->setObjectName(QStringLiteral("renderingParamsPanelScrollViewer"));
    _renderingParamsPanelScrollViewer->setFrameShape(QFrame::NoFrame);
    _renderingParamsPanelScrollViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _renderingParamsPanelScrollViewer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _renderingParamsPanelScrollViewer->setWidgetResizable(true);
    _renderingParamsPanelScrollViewer->viewport()->setAutoFillBackground(false);
    sidebarLayout->addWidget(_renderingParamsPanelScrollViewer);
    _sidebarSections = new StackPanel(Qt::Vertical);
    _sidebarSections->Layout()->setContentsMargins(10, 10, 10, 10);
    _sidebarSections->Layout()->setSpacing(5);
    // The scroll area takes ownership of the stack here, before the sections are added, so they
    // are created inside their final parent chain.
    _renderingParamsPanelScrollViewer->setWidget(_sidebarSections);
    _sidebarSections->AddWidget(_deviceSection = new DeviceSectionView(_sidebarSections));
    _sidebarSections->AddWidget(_controlSection = new ControlSectionView(_sidebarSections));
    _sidebarSections->AddWidget(_agcSquelchSection = new AgcSquelchSectionView(_sidebarSections));
    _sidebarSections->AddWidget(_audioSection = new AudioSectionView(_sidebarSections));
    _sidebarSections->AddWidget(_bandsKeypadSection = new BandsKeypadSectionView(_sidebarSections));
    _sidebarSections->AddWidget(_optionsSection = new OptionsSectionView(_sidebarSections));
    _sidebarSections->Layout()->addStretch(1);

    FindElements();
    // The destructor deletes the pop-ups through these guarded pointers, which turn null when a
    // pop-up has already gone with its parent, so none is deleted twice.
    for (Popup* popup : _toolBar->Popups())
        _popups.append(popup);
    SubscribeControls();

    _menuFadeTimer->setInterval(MenuFadeIntervalMs);
    _menuFadeTimer->setSingleShot(true);
    connect(_menuFadeTimer, &QTimer::timeout, this, &MainRadioView::OnMenuFadeTimerTick);
    _menuFadeTimer->stop();
    _centerFrequencyTimer->setInterval(CenterFrequencyIntervalMs);
    _centerFrequencyTimer->setSingleShot(true);
    connect(_centerFrequencyTimer, &QTimer::timeout, this, &MainRadioView::OnCenterFrequencyTimerTick);

    if (viewModel != nullptr)
        SetDataContext(viewModel);
}

MainRadioView::~MainRadioView()
{
    // No row may reach the controls once they start going.
    Unbind();
    // Opened pop-ups live in the window, which may outlive the panel.
    for (const QPointer<Popup>& popup : std::as_const(_popups))
        delete popup.data();
}

// Fills the element fields by object name, searching all descendants. A name that is absent, or
// belongs to an object of another class, leaves its field null, and the code that uses these
// fields checks for that. Renaming an element elsewhere therefore switches off its behaviour here
// without an error.
void MainRadioView::FindElements()
{
    const auto find = [this]<typename T>(T*& field, const char* name) {
        field = findChild<T*>(QString::fromLatin1(name));
    };
    find(_devicePopup, "DevicePopup");
    find(_deviceSettingsPopupBorder, "DeviceSettingsPopupBorder");
    find(_agcPopup, "AGCPopup");
    find(_agcSettingsPopupBorder, "AGCSettingsPopupBorder");
    find(_setPointSlider, "SetPointSlider");
    find(_agcAttackSlider, "AGCAttackSlider");
    find(_agcDecaySlider, "AGCDecaySlider");
    find(_agcDecayDelaySlider, "AGCDecayDelaySlider");
    find(_agcDecayThresholdSlider, "AGCDecayThresholdSlider");
    find(_ifGainSlider, "IFGainSlider");
    find(_rfGainSlider, "RFGainSlider");
    find(_displayPopup, "DisplayPopup");
    find(_displaySettingsPopupBorder, "DisplaySettingsPopupBorder");
    find(_fftRateSlider, "FFTRateSlider");
    find(_refLevelSlider, "RefLevelSlider");
    find(_bottomLevelSlider, "BottomLevelSlider");
    find(_spectrumAverageSlider, "SpectrumAverageSlider");
    find(_waterfallAverageSlider, "WaterfallAverageSlider");
    find(_waterfallGainSlider, "WaterfallGainSlider");
    find(_waterfallContrastSlider, "WaterfallContrastSlider");
    find(_spectrum, "Spectrum");
    find(_waterfall, "Waterfall");
    find(_digits, "Digits");
}

// Called once, from the constructor. The connections belong to the panel, not to a view model:
// each handler reads _viewModel when it fires, so changing the data context needs no reconnecting.
void MainRadioView::SubscribeControls()
{
    if (_spectrum != nullptr) {
        _spectrum->installEventFilter(this);
        connect(_spectrum, &Spectrum::OnRequestSpectrumGradient, this, &MainRadioView::OnRequestSpectrumGradient);
        connect(_spectrum, &Spectrum::OnAxisDragChanged, this, &MainRadioView::OnAxisDragChanged);
        connect(_spectrum, &Spectrum::OnFrequencyChanged, this, &MainRadioView::OnTunedFrequencyProposed);
        connect(_spectrum, &Spectrum::OnBandwidthChanged, this, &MainRadioView::OnBandwidthProposed);
        connect(_spectrum, &Spectrum::OnCenterFrequencyChanged, this, &MainRadioView::OnCenterFrequencyProposed);
        connect(_spectrum, &Spectrum::OnScaleChanged, this, &MainRadioView::OnScaleChanged);
        connect(_spectrum, &Spectrum::OnDisplayOffsetChanged, this, &MainRadioView::OnDisplayOffsetChanged);
    }
    if (_waterfall != nullptr) {
        _waterfall->installEventFilter(this);
        connect(_waterfall, &Waterfall::OnRequestWaterfallPalette, this, &MainRadioView::OnRequestWaterfallPalette);
        connect(_waterfall, &Waterfall::OnFrequencyChanged, this, &MainRadioView::OnTunedFrequencyProposed);
        connect(_waterfall, &Waterfall::OnBandwidthChanged, this, &MainRadioView::OnBandwidthProposed);
        connect(_waterfall, &Waterfall::OnScaleChanged, this, &MainRadioView::OnScaleChanged);
        connect(_waterfall, &Waterfall::OnDisplayOffsetChanged, this, &MainRadioView::OnDisplayOffsetChanged);
        connect(_waterfall, &Waterfall::OnZoomIn, this, [this] {
            if (_viewModel)
                _viewModel->ZoomInCommand()->Execute();
        });
        connect(_waterfall, &Waterfall::OnZoomOut, this, [this] {
            if (_viewModel)
                _viewModel->ZoomOutCommand()->Execute();
        });
    }
    if (_digits != nullptr) {
        connect(_digits, &Digits::OnFrequencyChanged, this, [this](quint64 frequency) {
            if (_viewModel)
                _viewModel->SetDeviceTunedFrequency(frequency);
        });
    }
    const auto fadeOn = [this](Slider* slider, PopupGroup group) {
        // The slider is captured along with the group because FadePopup treats the IF gain slider
        // differently while it is disabled.
        if (slider != nullptr)
            slider->SetValueChangedHandler([this, slider, group] { FadePopup(group, slider); });
    };
    for (Slider* slider :
         {_setPointSlider, _agcAttackSlider, _agcDecaySlider, _agcDecayDelaySlider, _agcDecayThresholdSlider})
        fadeOn(slider, PopupGroup::Agc);
    for (Slider* slider : {_ifGainSlider, _rfGainSlider})
        fadeOn(slider, PopupGroup::Device);
    for (Slider* slider : {_fftRateSlider, _refLevelSlider, _bottomLevelSlider, _spectrumAverageSlider,
                           _waterfallAverageSlider, _waterfallGainSlider, _waterfallContrastSlider})
        fadeOn(slider, PopupGroup::Display);
}

void MainRadioView::SetDataContext(QObject* context)
{
    // Setting the same context again is ignored once it has produced a view model, and so is
    // clearing an empty one; a context that gave no view model is tried again.
    if (context == _dataContext && (context == nullptr || _viewModel != nullptr))
        return;
    // Unbind must come before _viewModel changes, since it removes the row subscription from the
    // view model still stored there.
    Unbind();
    _dataContext = context;
    DataContext::Set(*this, context);
    _viewModel = qobject_cast<MainRadioViewModel*>(context);
    if (!_viewModel)
        return;
    _viewModel->OnViewAvailable(this);
    // A spectrum that is already on screen may not be resized again soon, so its width is given
    // now; a hidden one reports later through its resize event.
    if (_spectrum != nullptr && _spectrum->isVisible())
        _viewModel->SetMainDisplayWidth(_spectrum->width());
    Bind();
}

void MainRadioView::Bind()
{
    MainRadioViewModel* vm = _viewModel;
    Spectrum* spectrum = _spectrum;
    Waterfall* waterfall = _waterfall;
    // The handler copies the two control pointers and not the panel, so rows arriving on the
    // engine's thread read none of the panel's fields.
    _mainFftToken = vm->OnMainFftAvailable.Subscribe([spectrum, waterfall](const IRadioDeviceController::Bins& bins) {
        if (spectrum != nullptr)
            spectrum->OnBinsReady(bins);
        if (waterfall != nullptr)
            waterfall->OnBinsReady(bins);
    });
    // This connection is kept because it is made outside the Bindings object, and Unbind has to
    // cut it separately.
    _zoomConnection = connect(vm, &MainRadioViewModel::OnZoomChanged, this, [this](std::uint32_t zoom) {
        if (_spectrum != nullptr)
            _spectrum->SetPlotZoom(static_cast<qint32>(zoom));
    });
    _toolBar->Bind(_bindings, vm);
    _display->Bind(_bindings, vm);
    _bindings.Visible(_sidebar, vm, P::SidebarIsVisible, &MainRadioViewModel::SidebarIsVisible);
    _deviceSection->Bind(_bindings, vm);
    _controlSection->Bind(_bindings, vm);
    _agcSquelchSection->Bind(_bindings, vm);
    _audioSection->Bind(_bindings, vm);
    _bandsKeypadSection->Bind(_bindings, vm);
    _optionsSection->Bind(_bindings, vm);
}

// May be called with nothing bound, as the first SetDataContext does: a default connection
// disconnects nothing, and token 0 means there is no subscription to remove. Resetting the token
// keeps a second call from unsubscribing twice.
void MainRadioView::Unbind()
{
    _bindings.Clear();
    disconnect(_zoomConnection);
    // An earlier view model no longer feeds this panel.
    if (_viewModel && _mainFftToken != 0)
        _viewModel->OnMainFftAvailable.Unsubscribe(_mainFftToken);
    _mainFftToken = 0;
}

MainRadioViewModel* MainRadioView::ViewModel() const
{
    return _viewModel;
}

// window() returns the widget itself when it has no parent window, which is how a panel standing
// alone is recognised.
QWidget* MainRadioView::GetTopLevel() const
{
    QWidget* top = window();
    if (top == this || top == nullptr)
        throw std::logic_error("Invalid owner");
    return top;
}

bool MainRadioView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && (watched == _spectrum || watched == _waterfall))
        HandOverDisplayWidth();
    return QWidget::eventFilter(watched, event);
}

// Both displays write the same property, the waterfall last, so its width stands if the two
// differ. The comparison skips setting a width the view model already has.
void MainRadioView::HandOverDisplayWidth()
{
    if (!_viewModel)
        return;
    for (const QWidget* display : {static_cast<QWidget*>(_spectrum), static_cast<QWidget*>(_waterfall)}) {
        // A control not laid out yet has no width of its own to tell.
        if (display == nullptr || !display->isVisible())
            continue;
        const double width = display->width();
        if (width != _viewModel->MainDisplayWidth())
            _viewModel->SetMainDisplayWidth(width);
    }
}

// Dims the border of the group's pop-up if it is open; a slider that changes while the pop-up is
// closed has no effect. Borders of different groups gather in one set: with an AGC change at 0 s
// and a display change at 1 s, both return to their resting opacity at 1.8 s.
void MainRadioView::FadePopup(PopupGroup group, const Slider* source)
{
    Popup* popup = nullptr;
    QWidget* border = nullptr;
    QString name;
    switch (group) {
    case PopupGroup::Agc:
        popup = _agcPopup;
        border = _agcSettingsPopupBorder;
        name = QStringLiteral("AGC");
        break;
    case PopupGroup::Device:
        // The IF gain follows the device's AGC while its slider is disabled.
        if (source == _ifGainSlider && !source->isEnabled())
            return;
        popup = _devicePopup;
        border = _deviceSettingsPopupBorder;
        name = QStringLiteral("Device");
        break;
    case PopupGroup::Display:
        popup = _displayPopup;
        border = _displaySettingsPopupBorder;
        name = QStringLiteral("Display");
        break;
    }
    if (popup == nullptr || border == nullptr || !popup->IsOpen())
        return;
    PanelParts::SetOpacity(*border, PanelParts::PopupFadedOpacity);
    _popupName = name;
    _fadedBorders.insert(border);
    // A running timer keeps its deadline: the fade ends 1.8 s after the change that started it.
    if (!_menuFadeTimer->isActive())
        _menuFadeTimer->start();
}

void MainRadioView::OnMenuFadeTimerTick()
{
    for (QWidget* border : std::as_const(_fadedBorders))
        PanelParts::SetOpacity(*border, PanelParts::PopupRestingOpacity);
    _fadedBorders.clear();
    _menuFadeTimer->stop();
}

// Stores the newest proposal and lets the timer send it. Proposals at 0, 30 and 60 ms give one
// call at 100 ms carrying the third; one at 110 ms starts the next interval.
void MainRadioView::OnCenterFrequencyProposed(qint64 centerFrequency)
{
    if (centerFrequency < 0)
        return;
    _newCenterFrequency = static_cast<std::uint64_t>(centerFrequency);
    // Throttled, never postponed: a running timer keeps its deadline.
    if (!_centerFrequencyTimer->isActive())
        _centerFrequencyTimer->start();
}

void MainRadioView::OnCenterFrequencyTimerTick()
{
    // Zero stands for nothing pending, so a tick without a new proposal sends nothing, and neither
    // does a proposed centre of zero.
    if (_newCenterFrequency != 0 && _viewModel)
        _viewModel->CenterFrequencyDragged(_newCenterFrequency);
    _newCenterFrequency = 0;
    _centerFrequencyTimer->stop();
}

// Moves one display level by a single unit per signal: left selects the top level, otherwise the
// bottom one. With a top level of -20, down gives -19 and its opposite gives -21. The change goes
// to the device controller directly, and no range is checked here.
void MainRadioView::OnAxisDragChanged(bool down, bool left)
{
    IRadioDeviceController* controller = _viewModel ? _viewModel->RadioDeviceController() : nullptr;
    if (controller == nullptr)
        return;
    const std::int32_t step = down ? 1 : -1;
    if (left)
        controller->SetDisplayTopLevel(controller->DisplayTopLevel() + step);
    else
        controller->SetDisplayBottomLevel(controller->DisplayBottomLevel() + step);
}

void MainRadioView::OnTunedFrequencyProposed(qint64 frequency)
{
    // The controls never propose a negative frequency; one that did would wrap.
    if (_viewModel && frequency >= 0)
        _viewModel->SetDeviceTunedFrequency(static_cast<std::uint64_t>(frequency));
}

// A negative width is dropped, because the cast would turn -1 into 4294967295.
void MainRadioView::OnBandwidthProposed(qint32 bandwidth)
{
    if (_viewModel && bandwidth >= 0)
        _viewModel->SetFilterBandwidth(static_cast<std::uint32_t>(bandwidth));
}

// Passes on the three parts of one scale change as separate sets, offset first. A negative zoom
// becomes 0 so the unsigned cast cannot wrap, while the centre and scale are still applied.
void MainRadioView::OnScaleChanged(qint64 center, float scale, qint32 zoom)
{
    if (!_viewModel)
        return;
    _viewModel->SetViewOffset(center);
    _viewModel->SetViewScale(scale);
    _viewModel->SetViewZoom(static_cast<std::uint32_t>(std::max(0, zoom)));
}

void MainRadioView::OnDisplayOffsetChanged(qint64 offset)
{
    if (_viewModel)
        _viewModel->SetViewOffset(offset);
}

// The control asks by key and the answer is pushed back through its setter. The first matching
// entry wins; an unknown key leaves the current palette in place.
void MainRadioView::OnRequestWaterfallPalette(const QString& key)
{
    if (_waterfall == nullptr)
        return;
    for (const auto& [paletteKey, palette] : PalettesOf(_viewModel).WaterfallPalettes()) {
        if (paletteKey == key) {
            _waterfall->SetPaletteGradient(palette);
            return;
        }
    }
}

// Works like OnRequestWaterfallPalette, but over the spectrum gradients; without a match the plot
// keeps its gradient.
void MainRadioView::OnRequestSpectrumGradient(const QString& key)
{
    if (_spectrum == nullptr)
        return;
    for (const auto& [gradientKey, gradient] : PalettesOf(_viewModel).SpectrumGradients()) {
        if (gradientKey == key) {
            _spectrum->SetPlotGradient(gradient);
            return;
        }
    }
}
