/*
 * Builds the aux spectrum pane in code and couples it to a view model. The constructor lays out
 * the tool bar, its pop-ups, the splitter with both plots and the overlays, and connects the
 * controls' signals once for the life of the view; those handlers look at _viewModel when they
 * run. SetDataContext exchanges the model: Unbind drops what ties the view to the old one, then
 * Bind couples the new. FFT rows go straight from the model's event to both plots, settings go by
 * property name, and user edits return through the model's setters.
 */
#include "modules/tool-panels/AuxSpectrumView.h"

#include "Controls/Spectrum.h"
#include "Controls/SpectrumViewHeightConverter.h"
#include "Controls/StyleClass.h"
#include "Controls/Waterfall.h"
#include "Themes/Popup.h"
#include "Themes/RepeatButton.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"
#include "engine/Command.h"
#include "modules/tool-panels/AuxSpectrumPropertyNames.h"
#include "modules/tool-panels/PaneLayers.h"
#include "modules/tool-panels/ToolPaneParts.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace P = AuxSpectrumProperty;
using VM = AuxSpectrumViewModel;

namespace {

// Never raised: the FFT tables are fixed.
constexpr QLatin1StringView FixedTables{"AvailableFftSizes"};

// Gives back the widget it was given, so a width can be set within an addWidget call.
QWidget* Fixed(QWidget* widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

// A settings row's second column inside `parent`: `width` wide, its editor (made by `make` inside the
// cell) with 5 px below.
template <typename Make> QWidget* EditorCell(QWidget* parent, int width, Make make)
{
    auto* cell = new QWidget(parent);
    cell->setFixedWidth(width);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->setSpacing(0);
    // The editor gets the cell as its parent and is deleted with it. Only the vertical alignment
    // is given, so the editor still fills the cell's width.
    layout->addWidget(make(cell), 1, Qt::AlignVCenter);
    return cell;
}

// A slider row's second column inside `parent`: the slider and its 40 px read-out.
QWidget* SliderCell(QWidget* parent, Slider*& slider, QLabel*& value, const char* name, int minimum, int maximum,
                    int width)
{
    auto* cell = new QWidget(parent);
    cell->setFixedWidth(width);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This inner widget puts the 5 px bottom margin under the slider alone, not under the
    // read-out. In a cell of 200 px the 40 px read-out leaves 160 px for the slider.
    auto* sliderCell = new QWidget(cell);
    auto* sliderLayout = new QHBoxLayout(sliderCell);
    sliderLayout->setContentsMargins(0, 0, 0, 5);
    slider = new Slider(sliderCell);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(minimum, maximum);
    sliderLayout->addWidget(slider);
    layout->addWidget(sliderCell, 1);
    value = PanelParts::ReadOut(cell);
    layout->addWidget(Fixed(value, 40));
    return cell;
}

} // namespace

// The order of the steps matters. BuildToolBar also builds the pop-ups and so fills the slider
// members that get their handlers further down, and both plots must exist before the event filters
// and connections that name them.
AuxSpectrumView::AuxSpectrumView(AuxSpectrumViewModel* viewModel, QWidget* parent) : QWidget(parent)
{
    _timer = new QTimer(this);
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    ToolPaneParts::MakeMainPanel(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* layers = new PaneLayers(this);
    outer->addWidget(layers);

    // The main panel lies on the pane's own background: filling it again would only cost each repaint.
    auto* main = new QWidget(layers);
    StyleClass::Add(*main, StyleClass::Session_Control_Main);
    auto* rows = new QVBoxLayout(main);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(BuildToolBar(main));

    _splitter = new QSplitter(Qt::Vertical, main);
    // Neither plot can be dragged shut; a drag stops at the plot's minimum height.
    _splitter->setChildrenCollapsible(false);
    // The two views are named before the splitter takes them, which names their handles after them.
    _spectrum = new Spectrum();
    _spectrum->setObjectName(QStringLiteral("AuxSpectrum"));
    _spectrum->SetPlotShowStats(false);
    _spectrum->SetPlotEnableLabel(true);
    _splitter->addWidget(_spectrum);
    _waterfall = new Waterfall();
    _waterfall->setObjectName(QStringLiteral("AuxWaterfall"));
    // The splitter becomes the parent of both plots, which were made without one. The order of
    // adding fixes the spectrum at index 0 and the waterfall at index 1, as ApplyRowHeights
    // expects.
    _splitter->addWidget(_waterfall);
    // Handle 1 lies above the item at index 1, so between the two plots; QSplitter keeps handle 0
    // hidden. It exists only once both plots have been added.
    QSplitterHandle* divider = _splitter->handle(1);
    StyleClass::Add(*divider, StyleClass::GridSplitter_Horizontal);
    PanelParts::FillWith(*divider, "Brush/WorkingArea.Panel.Background");
    rows->addWidget(_splitter, 1);
    layers->AddLayer(main);

    _dimming = ToolPaneParts::Dimming(layers);
    layers->AddLayer(_dimming);
    _unavailable = ToolPaneParts::Message(QStringLiteral("Aux view is unavailable"), layers);
    layers->AddLayer(_unavailable);

    // eventFilter turns the show and resize events of these two into a new display width and new
    // row heights.
    _spectrum->installEventFilter(this);
    _splitter->installEventFilter(this);
    connect(_splitter, &QSplitter::splitterMoved, this, [this] {
        // A drag turns the row into a fixed one: left at 300 px, the spectrum stays at 300 when
        // the pane grows. QSplitter sends splitterMoved for a moved handle and not for setSizes,
        // so ApplyRowHeights does not bring control back here. The height is stored before the
        // model hears of it, so that SetSpectrumRowHeight can recognise the same height when the
        // model reports it.
        _spectrumRowHeight = GridLength::Pixels(_splitter->sizes().value(0));
        ApplyRowHeights();
        if (_viewModel)
            _viewModel->SetAuxDisplaySpectrumViewHeight(
                SpectrumViewHeightConverter::Instance().ConvertBack(_spectrumRowHeight));
    });
    connect(_waterfall, &Waterfall::OnRequestWaterfallPalette, this, [this](const QString& key) {
        if (!_viewModel)
            return;
        // When the model has no palette for the key, the waterfall keeps the one it shows.
        if (const auto palette = _viewModel->GetWaterfallPalette(key))
            _waterfall->SetPaletteGradient(*palette);
    });
    connect(_spectrum, &Spectrum::OnRequestSpectrumGradient, this, [this](const QString& key) {
        if (_viewModel)
            _spectrum->SetPlotGradient(_viewModel->GetSpectrumGradient(key));
    });
    connect(_spectrum, &Spectrum::OnFilterLowerFrequencyChanged, this, [this](qint64 lower) {
        if (_viewModel)
            _viewModel->SelectionFilterLowerChanged(lower);
    });
    connect(_spectrum, &Spectrum::OnFilterUpperFrequencyChanged, this, [this](qint64 upper) {
        if (_viewModel)
            _viewModel->SelectionFilterUpperChanged(upper);
    });
    connect(_spectrum, &Spectrum::OnAxisDragChanged, this, &AuxSpectrumView::AxisPositionChanged);
    connect(_spectrum, &Spectrum::OnScaleChanged, this, [this](qint64, float, qint32 zoom) {
        // Of the three arguments only the zoom is used. A negative one becomes 0 first, because
        // the cast to unsigned would turn -1 into 4294967295.
        if (_viewModel)
            _viewModel->SetAuxDisplayViewZoom(static_cast<std::uint32_t>(std::max(0, zoom)));
    });
    connect(_spectrum, &Spectrum::OnInsertNotch, this, [this](qint64 offset) {
        // InsertNotch needs this variable, but its value is not read afterwards; the plot gets its
        // notches through the ActiveNotches binding.
        std::uint32_t notchId = 0;
        if (_viewModel)
            _viewModel->InsertNotch(offset, NewNotchBandwidth, notchId);
    });
    connect(_spectrum, &Spectrum::OnRemoveNotch, this, [this](quint32 notchId) {
        if (_viewModel)
            _viewModel->RemoveNotch(notchId);
    });
    connect(_spectrum, &Spectrum::OnNotchOffsetChanged, this, [this](quint32 notchId, qint64 offset) {
        if (_viewModel)
            _viewModel->SetNotchOffset(notchId, offset);
    });
    connect(_spectrum, &Spectrum::OnNotchBandwidthChanged, this, [this](quint32 notchId, quint32 bandwidth) {
        if (_viewModel)
            _viewModel->SetNotchBandwidth(notchId, bandwidth);
    });
    connect(_spectrum, &Spectrum::OnSelectedNotchChanged, this, [this](quint32 notchId) {
        if (_viewModel)
            _viewModel->SetSelectedNotch(notchId);
    });
    // These handlers deal with the fading of the open pop-up alone. The values themselves reach
    // the model through the two-way bindings made in Bind.
    for (Slider* slider : _displaySliders)
        slider->SetValueChangedHandler([this] { Display_ValueChanged(); });
    _noiseBlankerThresholdSlider->SetValueChangedHandler([this] { Display_ValueChanged(); });

    _timer->setInterval(PopupFadeIntervalMs);
    // One start gives one restore of the opacity; the next slider move after that starts the timer
    // again.
    _timer->setSingleShot(true);
    // A coarse timer may end the fade up to a twentieth early.
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, &AuxSpectrumView::Timer_Tick);
    _timer->stop();

    // Comes last because Bind reaches into the plots, the sliders, the pop-ups and the overlays
    // made above.
    if (viewModel)
        SetDataContext(viewModel);
}

AuxSpectrumView::~AuxSpectrumView()
{
    // No row may reach the controls once they start going.
    Unbind();
    // Opened pop-ups live in the window, which may outlive the pane.
    delete _displayPopup.data();
    // Unbind has to come before both deletions, since some of the bindings ask the pop-ups whether
    // they are open.
    delete _noiseBlankerPopup.data();
}

// Puts the toggles in a left group and the zoom controls in a right one, and returns the outer
// border for the caller to lay out. Each pop-up is built right after its button, because it takes
// that button as an argument.
QWidget* AuxSpectrumView::BuildToolBar(QWidget* parent)
{
    const PanelParts::ToolBarForm bar = PanelParts::ToolBar(parent);

    auto* left = new QWidget(bar.Row);
    bar.Layout->addWidget(left, 0, Qt::AlignLeft);
    auto* leftRow = new QHBoxLayout(left);
    leftRow->setContentsMargins(0, 0, 0, 0);
    leftRow->setSpacing(0);
    _displaySettingsButton =
        ToolPaneParts::Toggle(QStringLiteral("DisplaySettingsButton"), QStringLiteral("Aux. Display Settings"),
                              QStringLiteral("fa-light fa-display"), 18, false, left);
    leftRow->addWidget(_displaySettingsButton);
    BuildDisplayPopup();
    _noiseBlankerSettingsButton =
        ToolPaneParts::Toggle(QStringLiteral("NoiseBlankerSettingsButton"), QStringLiteral("Noise Blanker Settings"),
                              QStringLiteral("fa-light fa-sliders"), 18, false, left);
    leftRow->addWidget(_noiseBlankerSettingsButton);
    BuildNoiseBlankerPopup();
    _togglePrefilterButton =
        ToolPaneParts::Toggle(QStringLiteral("TogglePrefilterButton"), QStringLiteral("Toggle Prefilter View"),
                              QStringLiteral("fa-light fa-filter"), 18, false, left);
    leftRow->addWidget(_togglePrefilterButton);
    _toggleAsymFilter =
        ToolPaneParts::Toggle(QStringLiteral("ToggleAsymFilter"), QStringLiteral("Toggle Asymmetric Filter"),
                              QStringLiteral("fa-light fa-arrows-left-right-to-line"), 20, false, left);
    leftRow->addWidget(_toggleAsymFilter);
    _toggleNotchEdit = ToolPaneParts::Toggle(QStringLiteral("ToggleNotchEdit"), QStringLiteral("Toggle Notch Editing"),
                                             QStringLiteral("fa-light fa-autoprefixer"), 24, true, left);
    leftRow->addWidget(_toggleNotchEdit);

    auto* right = new QWidget(bar.Row);
    // With stretch 1 against 0 this cell takes all the spare width, and the alignment holds the
    // zoom group at its right edge.
    bar.Layout->addWidget(right, 1, Qt::AlignRight);
    auto* rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 10, 0);
    rightRow->setSpacing(0);
    _zoomOut = ToolPaneParts::Repeat(QStringLiteral("Zoom Out"), QStringLiteral("fa-thin fa-magnifying-glass-minus"),
                                     18, right);
    rightRow->addWidget(_zoomOut);
    _zoomText = new QLabel(right);
    _zoomText->setTextFormat(Qt::PlainText);
    // The fixed width keeps the zoom buttons in place while the text between them changes its
    // length.
    _zoomText->setFixedWidth(60);
    _zoomText->setAlignment(Qt::AlignCenter);
    rightRow->addWidget(_zoomText, 0, Qt::AlignCenter);
    _zoomIn =
        ToolPaneParts::Repeat(QStringLiteral("Zoom In"), QStringLiteral("fa-thin fa-magnifying-glass-plus"), 18, right);
    rightRow->addWidget(_zoomIn);
    return bar.Border;
}

// Fills a grid with 100 px labels in column 0 and 200 px editors in column 1: the two FFT lists in
// rows 0 and 1, then the sliders from row 2 down. Values and list entries are left to Bind.
void AuxSpectrumView::BuildDisplayPopup()
{
    _displayPopup = new Popup(_displaySettingsButton, _displaySettingsButton);
    _displayPopup->setObjectName(QStringLiteral("DisplayPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*_displayPopup, _displaySettingsButton, QStringLiteral("DisplaySettingsPopupBorder"));
    _displayPopup->SetPlacement(Popup::PlacementMode::Bottom);
    _displaySettingsPopupBorder = form.Border;
    QGridLayout* grid = form.Grid;
    QWidget* border = form.Border;
    const auto label = [grid, border](int row, const char* text) {
        grid->addWidget(Fixed(PanelParts::Label(QString::fromLatin1(text), border), 100), row, 0);
    };
    // The combo parameter refers to a member, so the helper fills _fftSizes or _fftWindows itself.
    // It returns the cell around the list, which Bind shows and hides as a whole.
    const auto list = [grid, border](int row, QComboBox*& combo) {
        QWidget* cell = EditorCell(border, 200, [&combo](QWidget* in) {
            combo = new QComboBox(in);
            combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            return combo;
        });
        grid->addWidget(cell, row, 1);
        return cell;
    };
    label(0, "FFT Size");
    _fftSizeCell = list(0, _fftSizes);
    label(1, "FFT Window");
    _fftWindowCell = list(1, _fftWindows);

    struct Row
    {
        const char* Label;
        const char* SliderName;
        int Minimum, Maximum;
    };
    // Must keep the order of `sliders` in Bind, because one index picks the label, the slider, the
    // read-out and the setting. Entry 0 has to stay the FFT rate, whose range Bind replaces with
    // the model's limits. The two level ranges meet at -100, so on the sliders the base cannot lie
    // above the reference level.
    static constexpr Row rows[DisplaySliderCount] = {{"FFT Rate", "AuxFftRateMinSlider", 1, 60},
                                                     {"Ref. Level", "AuxTopLevelSlider", -100, 0},
                                                     {"Base", "AuxBottomLevelSlider", -160, -100},
                                                     {"Spectrum Avg.", "AuxSpectrumAverageSlider", 0, 100},
                                                     {"Waterfall Avg.", "AuxWaterfallAverageSlider", 0, 100},
                                                     {"Waterfall Gain", "AuxWaterfallGainSlider", 0, 100},
                                                     {"Waterfall Con.", "AuxWaterfallContrastSlider", 0, 100}};
    for (int i = 0; i < DisplaySliderCount; ++i) {
        // The offset of 2 steps over the two list rows: slider 0 lands in grid row 2.
        label(i + 2, rows[i].Label);
        grid->addWidget(SliderCell(border, _displaySliders[i], _displayValues[i], rows[i].SliderName, rows[i].Minimum,
                                   rows[i].Maximum, 200),
                        i + 2, 1);
    }
    _displayPopup->BindToggle(_displaySettingsButton);
}

void AuxSpectrumView::BuildNoiseBlankerPopup()
{
    _noiseBlankerPopup = new Popup(_noiseBlankerSettingsButton, _noiseBlankerSettingsButton);
    _noiseBlankerPopup->setObjectName(QStringLiteral("NoiseBlankerPopup"));
    const PanelParts::PopupForm form = PanelParts::FillPopup(*_noiseBlankerPopup, _noiseBlankerSettingsButton,
                                                             QStringLiteral("NoiseBlankerPopupBorder"));
    _noiseBlankerPopup->SetPlacement(Popup::PlacementMode::Bottom);
    _noiseBlankerPopupBorder = form.Border;
    QGridLayout* grid = form.Grid;
    QWidget* border = form.Border;
    grid->addWidget(Fixed(PanelParts::Label(QStringLiteral("Noise Blanker"), border), 120), 0, 0);
    // The value of the assignment is the new switch, so the lambda stores the member and hands the
    // editor to EditorCell in one step.
    grid->addWidget(
        EditorCell(border, 200, [this](QWidget* in) { return _noiseBlankerSwitch = new ToggleSwitch(QString(), in); }),
        0, 1);
    grid->addWidget(Fixed(PanelParts::Label(QStringLiteral("Threshold"), border), 120), 1, 0);
    // The range of 0 to 200 set here stays: unlike for the FFT rate, Bind takes no limits from the
    // model.
    _noiseBlankerThresholdCell = SliderCell(border, _noiseBlankerThresholdSlider, _noiseBlankerThresholdValue,
                                            "NoiseBlankerThresholdSlider", 0, 200, 200);
    grid->addWidget(_noiseBlankerThresholdCell, 1, 1);
    _noiseBlankerPopup->BindToggle(_noiseBlankerSettingsButton);
}

void AuxSpectrumView::SetDataContext(QObject* context)
{
    // Gives null both for a null context and for an object of another class; either leaves the
    // pane without a model.
    auto* viewModel = qobject_cast<AuxSpectrumViewModel*>(context);
    // The same model again returns without binding twice. Null goes on to Unbind, which copes with
    // a pane that has no model.
    if (viewModel == _viewModel && viewModel)
        return;
    // Has to run before _viewModel changes, since the row subscription must be given back to the
    // old model.
    Unbind();
    _viewModel = viewModel;
    if (_viewModel)
        Bind();
}

// Works on a bound and on an unbound pane and may run twice in a row, as it does when a pane is
// destroyed after its context was set to null.
void AuxSpectrumView::Unbind()
{
    _bindings.Clear();
    // Disconnecting an empty or already dropped connection only returns false, so no test is
    // needed.
    disconnect(_zoomConnection);
    // Waits for a row that the engine thread is handing to the controls right now.
    if (_viewModel && _auxFftToken != 0)
        _viewModel->OnAuxFftAvailable.Unsubscribe(_auxFftToken);
    // Zero stands for no subscription. Resetting it keeps a second Unbind from giving the same
    // token back again.
    _auxFftToken = 0;
}

// Needs _viewModel to be set and the former couplings to be dropped. A one-way binding joins a
// control's setter to a property name and a getter; a two-way one also takes the model's setter
// for the user's edits. The lambdas capture the plain pointer vm, so they belong to this one model
// and go when Unbind clears the bindings.
void AuxSpectrumView::Bind()
{
    VM* vm = _viewModel;
    Spectrum* spectrum = _spectrum;
    Waterfall* waterfall = _waterfall;
    // Runs on the engine thread, so it captures the two plots and touches no member of the view.
    // Both plots get the same bins. The token is kept for Unbind.
    _auxFftToken = vm->OnAuxFftAvailable.Subscribe([spectrum, waterfall](const VM::Bins& bins) {
        spectrum->OnBinsReady(bins);
        waterfall->OnBinsReady(bins);
    });
    // The context `this` ends the connection with the view, but the model can also be exchanged
    // while the view lives on, so the handle is kept for Unbind. This path calls SetPlotZoom on
    // the spectrum alone, apart from the SetPlotZoomLevel bindings of both plots below.
    _zoomConnection = connect(vm, &VM::OnZoomChanged, this,
                              [this](std::uint32_t zoom) { _spectrum->SetPlotZoom(static_cast<qint32>(zoom)); });

    Bindings& b = _bindings;
    // The tool bar's controls are enabled only while the source is started. The list type is
    // written out because the pointers are of different classes, from which a plain braced list
    // could not deduce one element type.
    for (QWidget* control :
         std::initializer_list<QWidget*>{_displaySettingsButton, _noiseBlankerSettingsButton, _togglePrefilterButton,
                                         _toggleAsymFilter, _toggleNotchEdit, _zoomOut, _zoomText, _zoomIn})
        b.Enabled(control, vm, P::Started, &VM::Started);
    b.TwoWay(_togglePrefilterButton, vm, P::AuxDisplayPrefilterEnable, &VM::AuxDisplayPrefilterEnable,
             &VM::SetAuxDisplayPrefilterEnable);
    b.TwoWay(_toggleAsymFilter, vm, P::AsymmetricFilterEnable, &VM::AsymmetricFilterEnable,
             &VM::SetAsymmetricFilterEnable);
    b.TwoWay(_toggleNotchEdit, vm, P::AuxDisplayNotchEditEnable, &VM::AuxDisplayNotchEditEnable,
             &VM::SetAuxDisplayNotchEditEnable);
    // Two names lead to the one getter, so the text is read again when either the percentage or
    // the zoom level is raised.
    b.OneWay(_zoomText, &QLabel::setText, vm, {P::AuxDisplayZoomPercentage, P::AuxDisplayViewZoom},
             &VM::AuxDisplayZoomPercentage);
    b.On(_zoomOut, &QPushButton::clicked, [vm] { vm->ZoomOutCommand()->Execute(); });
    b.On(_zoomIn, &QPushButton::clicked, [vm] { vm->ZoomInCommand()->Execute(); });

    // The display pop-up.
    b.SelectedIndex(
        _fftSizes, vm, FixedTables,
        [vm] {
            // The combo box takes text, so a size of 4096 becomes "4096". The entries keep the
            // table's order because FftSizeIndex selects by position.
            QStringList sizes;
            for (std::uint32_t size : vm->AvailableFftSizes())
                sizes.append(QString::number(size));
            return sizes;
        },
        P::FftSizeIndex, &VM::FftSizeIndex, &VM::SetFftSizeIndex);
    b.SelectedIndex(_fftWindows, vm, FixedTables, &VM::AvailableFftWindows, P::FftWindowIndex, &VM::FftWindowIndex,
                    &VM::SetFftWindowIndex);
    for (QWidget* cell : {_fftSizeCell, _fftWindowCell}) {
        // The cells are visible only while the pop-up is open. No property name tells of that, so
        // the name given is one that is never raised, and AlsoOn adds the pop-up's own signal as
        // the trigger. AlsoOn names no target, so it has to stay right behind the binding it
        // extends.
        b.Visible(cell, vm, FixedTables, [this] { return _displayPopup->IsOpen(); });
        b.AlsoOn(_displayPopup.data(), &Popup::IsOpenChanged);
    }
    // Both limits are bound ahead of the value further down. A Qt slider cuts a value to its
    // range, so a rate of 80 set against the initial maximum of 60 would end up as 60.
    b.OneWay(_displaySliders[0], &QAbstractSlider::setMinimum, vm, FixedTables,
             [vm] { return static_cast<int>(vm->AuxDisplayFftRateMin()); });
    b.OneWay(_displaySliders[0], &QAbstractSlider::setMaximum, vm, FixedTables,
             [vm] { return static_cast<int>(vm->AuxDisplayFftRateMax()); });
    // Brings signed and unsigned settings to the int that a Qt slider works in, so that one loop
    // can bind them all.
    struct SliderBinding
    {
        QLatin1StringView Name;
        std::function<int()> Get;
        std::function<void(int)> Set;
    };
    // Wraps a getter and a setter of the model, given as member pointers, into the int form.
    // Negative values are raised to 0 for the same reason as with the zoom.
    const auto unsignedRow = [vm](QLatin1StringView name, std::uint32_t (VM::*get)() const,
                                  void (VM::*set)(std::uint32_t)) {
        return SliderBinding{name, [vm, get] { return static_cast<int>((vm->*get)()); },
                             [vm, set](int value) { (vm->*set)(static_cast<std::uint32_t>(std::max(0, value))); }};
    };
    // Follows the order of `rows` in BuildDisplayPopup. All entries have the same type, so one in
    // the wrong place would still compile and tie a slider to another setting.
    const SliderBinding sliders[DisplaySliderCount] = {
        unsignedRow(P::AuxDisplayFftRate, &VM::AuxDisplayFftRate, &VM::SetAuxDisplayFftRate),
        {P::AuxDisplayTopLevel, [vm] { return vm->AuxDisplayTopLevel(); },
         [vm](int value) { vm->SetAuxDisplayTopLevel(value); }},
        {P::AuxDisplayBottomLevel, [vm] { return vm->AuxDisplayBottomLevel(); },
         [vm](int value) { vm->SetAuxDisplayBottomLevel(value); }},
        unsignedRow(P::AuxDisplaySpectrumAveraging, &VM::AuxDisplaySpectrumAveraging,
                    &VM::SetAuxDisplaySpectrumAveraging),
        unsignedRow(P::AuxDisplayWaterfallAveraging, &VM::AuxDisplayWaterfallAveraging,
                    &VM::SetAuxDisplayWaterfallAveraging),
        unsignedRow(P::AuxDisplayWaterfallGain, &VM::AuxDisplayWaterfallGain, &VM::SetAuxDisplayWaterfallGain),
        unsignedRow(P::AuxDisplayWaterfallContrast, &VM::AuxDisplayWaterfallContrast,
                    &VM::SetAuxDisplayWaterfallContrast),
    };
    // Each setting drives two controls, the slider and the number beside it. The number is read
    // from the model and not from the slider, so it shows the value that the model holds.
    for (int i = 0; i < DisplaySliderCount; ++i) {
        b.TwoWay(_displaySliders[i], vm, sliders[i].Name, sliders[i].Get, sliders[i].Set);
        // The getter is copied into the lambda because `sliders` is a local array that is gone
        // once Bind returns.
        b.OneWay(_displayValues[i], &QLabel::setText, vm, sliders[i].Name,
                 [get = sliders[i].Get] { return QString::number(get()); });
    }

    // The noise-blanker pop-up.
    b.TwoWay(_noiseBlankerSwitch, vm, P::NarrowbandNoiseBlankerEnable, &VM::NarrowbandNoiseBlankerEnable,
             &VM::SetNarrowbandNoiseBlankerEnable);
    b.Visible(_noiseBlankerSwitch, vm, FixedTables, [this] { return _noiseBlankerPopup->IsOpen(); });
    b.AlsoOn(_noiseBlankerPopup.data(), &Popup::IsOpenChanged);
    // Depends on Started alone: the switch has to stay usable while the blanker is off, or it
    // could not be turned on.
    b.Enabled(_noiseBlankerSwitch, vm, P::Started, &VM::Started);
    const SliderBinding threshold =
        unsignedRow(P::NarrowbandNoiseBlankerThreshold, &VM::NarrowbandNoiseBlankerThreshold,
                    &VM::SetNarrowbandNoiseBlankerThreshold);
    b.TwoWay(_noiseBlankerThresholdSlider, vm, threshold.Name, threshold.Get, threshold.Set);
    b.OneWay(_noiseBlankerThresholdValue, &QLabel::setText, vm, threshold.Name,
             [get = threshold.Get] { return QString::number(get()); });
    b.Visible(_noiseBlankerThresholdSlider, vm, FixedTables, [this] { return _noiseBlankerPopup->IsOpen(); });
    b.AlsoOn(_noiseBlankerPopup.data(), &Popup::IsOpenChanged);
    // The threshold can be moved only when the blanker is on and the source is started. Both names
    // are listed so that a change of either tests the condition again.
    b.Enabled(_noiseBlankerThresholdSlider, vm, {P::NarrowbandNoiseBlankerEnable, P::Started},
              [vm] { return vm->NarrowbandNoiseBlankerEnable() && vm->Started(); });

    // The spectrum: its centre stays at 0, so its frequencies are offsets from the tuned one.
    Spectrum* s = _spectrum;
    b.OneWay(s, &Spectrum::SetPlotFilterBandwidth, vm, P::FilterBandwidth,
             [vm] { return static_cast<qint32>(vm->FilterBandwidth()); });
    // The filter type is converted by its number, so the model's values have to keep the numbering
    // of SpectrumFilter.
    b.OneWay(s, &Spectrum::SetPlotFilterType, vm, P::FilterType,
             [vm] { return static_cast<Spectrum::SpectrumFilter>(vm->FilterType()); });
    // The demodulator's sample rate is the span: a rate of 48000 around the centre of 0 gives
    // offsets from -24000 to 24000.
    b.OneWay(s, &Spectrum::ChangePlotSpan, vm, P::DemodSampleRate, &VM::DemodSampleRate);
    b.OneWay(s, &Spectrum::SetPlotFftSize, vm, P::AuxDisplayFftSize, &VM::AuxDisplayFftSize);
    b.OneWay(s, &Spectrum::SetPlotTopLevel, vm, P::AuxDisplayTopLevel, &VM::AuxDisplayTopLevel);
    b.OneWay(s, &Spectrum::SetPlotBottomLevel, vm, P::AuxDisplayBottomLevel, &VM::AuxDisplayBottomLevel);
    b.OneWay(s, &Spectrum::SetPlotAveraging, vm, P::AuxDisplaySpectrumAveraging, &VM::AuxDisplaySpectrumAveraging);
    b.OneWay(s, &Spectrum::SetPlotShowFrequencyTicks, vm, P::FrequencyTicks, &VM::FrequencyTicks);
    b.OneWay(s, &Spectrum::SetPlotZoomLevel, vm, P::AuxDisplayViewZoom,
             [vm] { return static_cast<qint32>(vm->AuxDisplayViewZoom()); });
    b.OneWay(s, &Spectrum::SetPlotLabel, vm, P::SourceDisplayName, &VM::SourceDisplayName);
    b.OneWay(s, &Spectrum::SetPlotEnableNotchEdit, vm, P::AuxDisplayNotchEditEnable, &VM::AuxDisplayNotchEditEnable);
    // A missing table is passed on as an empty one, so notches shown before are cleared and do not
    // stay on the plot.
    b.OneWay(s, &Spectrum::SetPlotActiveNotches, vm, P::ActiveNotches,
             [vm] { return vm->ActiveNotches().value_or(VM::NotchTable()); });
    b.OneWay(s, &Spectrum::SetPlotSelectedNotch, vm, P::SelectedNotch, &VM::SelectedNotch);
    b.OneWay(s, &Spectrum::SetPlotCursorLowerFrequency, vm, P::SelectionFilterLower, &VM::SelectionFilterLower);
    b.OneWay(s, &Spectrum::SetPlotCursorUpperFrequency, vm, P::SelectionFilterUpper, &VM::SelectionFilterUpper);
    b.OneWay(s, &Spectrum::SetPlotFillSpectrum, vm, P::FillSpectrum, &VM::FillSpectrum);
    // With its signals: a new key asks this view for its gradient.
    b.OneWayWithSignals(s, &Spectrum::SetPlotSpectrumGradientKey, vm, P::SpectrumGradientKey, &VM::SpectrumGradientKey);

    // The waterfall: the gain setting drives its contrast input, the contrast setting its gain input.
    Waterfall* w = _waterfall;
    // Filter, span and zoom use the same names and getters as the spectrum, which keeps the two
    // plots lined up in frequency.
    b.OneWay(w, &Waterfall::SetPlotFilterBandwidth, vm, P::FilterBandwidth,
             [vm] { return static_cast<qint32>(vm->FilterBandwidth()); });
    b.OneWay(w, &Waterfall::SetPlotFilterType, vm, P::FilterType,
             [vm] { return static_cast<Spectrum::SpectrumFilter>(vm->FilterType()); });
    b.OneWay(w, &Waterfall::SetPlotAveraging, vm, P::AuxDisplayWaterfallAveraging, &VM::AuxDisplayWaterfallAveraging);
    b.OneWay(w, &Waterfall::SetPlotContrast, vm, P::AuxDisplayWaterfallGain, &VM::AuxDisplayWaterfallGain);
    b.OneWay(w, &Waterfall::SetPlotGain, vm, P::AuxDisplayWaterfallContrast, &VM::AuxDisplayWaterfallContrast);
    b.OneWay(w, &Waterfall::SetPlotSpan, vm, P::DemodSampleRate, &VM::DemodSampleRate);
    b.OneWay(w, &Waterfall::SetPlotZoomLevel, vm, P::AuxDisplayViewZoom,
             [vm] { return static_cast<qint32>(vm->AuxDisplayViewZoom()); });
    // A new key has to reach the palette handler connected in the constructor, so this binding
    // lets the waterfall's signals through as well.
    b.OneWayWithSignals(w, &Waterfall::SetPlotWaterfallPaletteKey, vm, P::WaterfallPaletteKey,
                        &VM::WaterfallPaletteKey);

    b.OneWay(this, &AuxSpectrumView::SetSpectrumRowHeight, vm, P::AuxDisplaySpectrumViewHeight, [vm] {
        // Zero passes the test and goes to the converter. Not-a-number, infinity and negative
        // values give one star, which ApplyRowHeights lays out as two equal rows.
        const double height = vm->AuxDisplaySpectrumViewHeight();
        // A stored height that is no length at all counts as none.
        return std::isfinite(height) && height >= 0.0 ? SpectrumViewHeightConverter::Instance().Convert(height)
                                                      : GridLength::Stars(1.0);
    });

    // The two overlays differ in one case. A stopped source is only dimmed, whether it supports
    // the aux FFT or not; a started one without support is dimmed and gets the message; a started
    // one with support shows neither.
    b.Visible(_dimming, vm, {P::SupportsAuxDisplayFft, P::Started},
              [vm] { return !vm->SupportsAuxDisplayFft() || !vm->Started(); });
    b.Visible(_unavailable, vm, {P::SupportsAuxDisplayFft, P::Started},
              [vm] { return !vm->SupportsAuxDisplayFft() && vm->Started(); });

    // Tells the new model the present width, since a change of model brings no resize event. If
    // the spectrum is not visible yet, nothing is sent here and its show event does it later.
    DisplayWidthChanged();
}

void AuxSpectrumView::SetSpectrumRowHeight(const GridLength& height)
{
    // An equal height ends here, so the report of a height just set by a drag does not lay out the
    // splitter again.
    if (height == _spectrumRowHeight)
        return;
    _spectrumRowHeight = height;
    ApplyRowHeights();
}

void AuxSpectrumView::ApplyRowHeights()
{
    // The height that the two rows share: a splitter of 406 px with a 6 px handle leaves 400. It
    // is held at 0 or more for a splitter still smaller than its handle.
    const int total = std::max(0, _splitter->height() - _splitter->handleWidth());
    if (_spectrumRowHeight.IsAbsolute()) {
        // A fixed spectrum row keeps its height; the waterfall takes what is left.
        _splitter->setStretchFactor(0, 0);
        _splitter->setStretchFactor(1, 1);
        // With 400 px to share, a stored 300 gives 300 and 100, and a stored 500 gives 400 and 0.
        // Only the local value is cut; _spectrumRowHeight keeps 500, so the row grows back when
        // the pane does.
        const int spectrum = std::min(total, static_cast<int>(_spectrumRowHeight.Value));
        _splitter->setSizes({spectrum, std::max(0, total - spectrum)});
    } else {
        _splitter->setStretchFactor(0, 1);
        _splitter->setStretchFactor(1, 1);
        // An odd total leaves the extra pixel to the waterfall: 401 becomes 200 and 201. Each row
        // gets at least 1, because QSplitter hides a widget whose size is given as 0.
        _splitter->setSizes({std::max(1, total / 2), std::max(1, total - total / 2)});
    }
}

bool AuxSpectrumView::eventFilter(QObject* watched, QEvent* event)
{
    // Show counts as well as resize, because DisplayWidthChanged sends nothing while the spectrum
    // is hidden. The filter runs before the widget handles the event, but width() and height()
    // already give the new size.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        if (watched == _spectrum)
            DisplayWidthChanged();
        else if (watched == _splitter)
            ApplyRowHeights();
    }
    // The base class returns false, so the event still goes on to the plot or the splitter.
    return QWidget::eventFilter(watched, event);
}

void AuxSpectrumView::DisplayWidthChanged()
{
    // A control not laid out yet has no width of its own to tell.
    if (!_viewModel || !_spectrum->isVisible())
        return;
    // width() counts device-independent pixels, so on a scaled screen the number is not that of
    // the physical ones.
    _viewModel->SetAuxDisplayWidth(static_cast<double>(_spectrum->width()));
}

void AuxSpectrumView::AxisPositionChanged(bool down, bool left)
{
    if (!_viewModel)
        return;
    // One drag step moves one end of the level axis by 1, the reference level for left and the
    // base otherwise. Down adds, so -20 becomes -19; up gives -21. The sum goes to the model
    // without a range check here, and the plot and the slider follow through their bindings.
    const int step = down ? 1 : -1;
    if (left)
        _viewModel->SetAuxDisplayTopLevel(_viewModel->AuxDisplayTopLevel() + step);
    else
        _viewModel->SetAuxDisplayBottomLevel(_viewModel->AuxDisplayBottomLevel() + step);
}

void AuxSpectrumView::Display_ValueChanged()
{
    // Only an open pop-up fades, and the display pop-up is asked first. With both closed, a slider
    // moved by its binding changes no opacity and starts no timer.
    if (_displayPopup->IsOpen())
        PanelParts::SetOpacity(*_displaySettingsPopupBorder, PanelParts::PopupFadedOpacity);
    else if (_noiseBlankerPopup->IsOpen())
        PanelParts::SetOpacity(*_noiseBlankerPopupBorder, PanelParts::PopupFadedOpacity);
    else
        return;
    // A running timer keeps its deadline: the fade ends 1.8 s after the move that started it.
    if (!_timer->isActive())
        _timer->start();
}

void AuxSpectrumView::Timer_Tick()
{
    // Both borders are restored without asking which one was faded, since that pop-up may have
    // been closed or the other one opened in the meantime.
    PanelParts::SetOpacity(*_displaySettingsPopupBorder, PanelParts::PopupRestingOpacity);
    PanelParts::SetOpacity(*_noiseBlankerPopupBorder, PanelParts::PopupRestingOpacity);
    _timer->stop();
}
