/*
 * Builds the receiver's centre column as a vertical splitter, with the spectrum and an overlay
 * stacked in the upper row and the waterfall in the lower. The constructor makes the widgets and
 * Bind feeds them from the view model. The row height meets in _spectrumRowHeight: a bound value
 * or a divider drag sets it, ApplyRowHeights turns it into splitter sizes, and a drag is also
 * passed back. Resizing refits the digits' font; showing works out the spectrum's background and
 * the area the overlay hides.
 */
#include "Views/DisplayArea.h"

#include "Controls/DemodulatorToBandwidthIncrementConverter.h"
#include "Controls/Digits.h"
#include "Controls/Spectrum.h"
#include "Controls/SpectrumViewHeightConverter.h"
#include "Controls/StyleClass.h"
#include "Controls/Waterfall.h"
#include "Views/Badge.h"
#include "Views/Bindings.h"
#include "Views/OverlayCanvas.h"
#include "Views/PanelParts.h"
#include "Views/PowerMeasurementView.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QFrame>
#include <QSplitter>
#include <QVBoxLayout>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

constexpr int OverlayMargin = 20;
constexpr int SpectrumTopMargin = 3;

// The spectrum row: the spectrum's border below a 3 px gap and the overlay over it, 20 px in from
// either side. Hiding the spectrum leaves the row, and the overlay on it, in place.
class SpectrumRowWidget : public QWidget
{
public:
    // Takes both widgets as children, so Qt deletes them with the row. They overlap, so
    // resizeEvent places them by hand and raise() keeps the overlay in front.
    SpectrumRowWidget(QFrame* border, OverlayCanvas* overlay) : _border(border), _overlay(overlay)
    {
        border->setParent(this);
        overlay->setParent(this);
        overlay->raise();
        setMinimumHeight(DisplayArea::SpectrumRowMinimumHeight);
    }

protected:
    // In a row of 800 by 200 the border gets 800 by 197 at y = 3 and the overlay 760 by 200 at x =
    // 20. The bound of 0 prevents negative sizes.
    void resizeEvent(QResizeEvent*) override
    {
        _border->setGeometry(0, SpectrumTopMargin, width(), std::max(0, height() - SpectrumTopMargin));
        _overlay->setGeometry(OverlayMargin, 0, std::max(0, width() - 2 * OverlayMargin), height());
    }

private:
    QFrame* _border;
    OverlayCanvas* _overlay;
};

} // namespace

// The order matters: both rows must be in the splitter before its divider can be fetched, and the
// overlay must sit in the spectrum row before CoverSpectrum can map its coordinates.
DisplayArea::DisplayArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CenterPanelGrid"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    _splitter = new QSplitter(Qt::Vertical);
    _splitter->setChildrenCollapsible(false);
    rows->addWidget(_splitter, 1);

    _spectrumBorder = new QFrame();
    auto* spectrumLayout = new QVBoxLayout(_spectrumBorder);
    spectrumLayout->setContentsMargins(0, 0, 0, 0);
    _spectrum = new Spectrum();
    _spectrum->setObjectName(QStringLiteral("Spectrum"));
    spectrumLayout->addWidget(_spectrum);

    _overlay = new OverlayCanvas();
    _overlay->setObjectName(QStringLiteral("OverlayCanvas"));
    _meters = new PowerMeasurementView();
    _meters->setObjectName(QStringLiteral("PowerMeasurement"));
    _meters->setFixedSize(300, 80);
    // Top 0 on the canvas with a 10 px top margin.
    _overlay->Place(_meters, {25, std::nullopt, 10});
    _digits = new Digits();
    _digits->setObjectName(QStringLiteral("Digits"));
    // Measured at the smallest font: the minimum width is 2 * 20 + 25 + 62 = 127 px plus the
    // digits' width. FitDigits relies on it, as it goes no smaller than this font.
    _digits->SetSmallFontSize(LeastDigitsFontSize);
    // Narrower, the digits would run over the level labels of one side or the other.
    setMinimumWidth(2 * OverlayMargin + DigitsRight + SwappedDigitsLeft + _digits->sizeHint().width());
    _digits->SetSmallFontSize(DigitsFontSize);
    _overlay->Place(_digits, {std::nullopt, DigitsRight, 10});
    struct BadgeSpec
    {
        const char* Text;
        QRgb Outline;
        int Right;
    };
    // Keep the order: Bind and the badge getters address _badges by index, 0 for HDR up to 3 for
    // Stereo. Outline is 0xAARRGGBB, so the leading FF makes it opaque.
    static constexpr BadgeSpec badges[] = {{"HDR", 0xFF0000FF, 210},
                                           {"Control", 0xFF008000, 155},
                                           {"Overload", 0xFFFFA500, 90},
                                           {"Stereo", 0xFFFF0000, 40}};
    for (int i = 0; i < 4; ++i) {
        _badges[i] = new Badge(QString::fromLatin1(badges[i].Text), QColor::fromRgba(badges[i].Outline));
        _overlay->Place(_badges[i], {std::nullopt, badges[i].Right, 55});
    }
    _spectrumRow = new SpectrumRowWidget(_spectrumBorder, _overlay);
    // Connected once the overlay is inside the row, because mapTo needs an ancestor. showEvent
    // makes up for the placements made before this.
    connect(_overlay, &OverlayCanvas::TakenChanged, this, &DisplayArea::CoverSpectrum);
    _splitter->addWidget(_spectrumRow);

    _waterfallRow = new QFrame();
    PanelParts::FillWith(*_waterfallRow, "Brush/WorkingArea.Background");
    auto* waterfallLayout = new QVBoxLayout(_waterfallRow);
    waterfallLayout->setContentsMargins(0, 0, 0, 0);
    _waterfall = new Waterfall();
    _waterfall->setObjectName(QStringLiteral("Waterfall"));
    waterfallLayout->addWidget(_waterfall);
    _splitter->addWidget(_waterfallRow);

    QSplitterHandle* divider = Divider();
    StyleClass::Add(*divider, StyleClass::GridSplitter_Horizontal);
    PanelParts::FillWith(*divider, "Brush/WorkingArea.Panel.Background");
    // A drag yields a pixel length, so a row that shared the height until then becomes fixed, and
    // ApplyRowHeights changes the stretch factors to match. setSizes does not emit splitterMoved,
    // so this does not trigger itself.
    connect(_splitter, &QSplitter::splitterMoved, this, [this] {
        _spectrumRowHeight = GridLength::Pixels(_splitter->sizes().value(0));
        ApplyRowHeights();
        emit SpectrumRowHeightDragged(_spectrumRowHeight);
    });
    ApplyRowHeights();
}

// Handle 1 precedes the second widget, so it exists only once the waterfall row has been added. Qt
// keeps handle 0 hidden.
QSplitterHandle* DisplayArea::Divider() const
{
    return _splitter->handle(1);
}

// The equality check ends the round trip of a drag: when the binding hands back the length just
// sent to the view model, nothing is laid out again.
void DisplayArea::SetSpectrumRowHeight(const GridLength& height)
{
    if (height == _spectrumRowHeight)
        return;
    _spectrumRowHeight = height;
    ApplyRowHeights();
}

// A length that is not in pixels gives an even split; a star's weight is not read.
void DisplayArea::ApplyRowHeights()
{
    const int total = std::max(0, _splitter->height() - _splitter->handleWidth());
    if (_spectrumRowHeight.IsAbsolute()) {
        // A fixed spectrum row keeps its height; the waterfall takes what is left.
        _splitter->setStretchFactor(0, 0);
        _splitter->setStretchFactor(1, 1);
        // Fractions are cut off and small values raised to the minimum: 250.9 becomes 250, and 100
        // becomes 140. Of 600 px, 250 leaves 350 for the waterfall.
        const int spectrum = std::max(SpectrumRowMinimumHeight, static_cast<int>(_spectrumRowHeight.Value));
        _splitter->setSizes({spectrum, std::max(0, total - spectrum)});
    } else {
        _splitter->setStretchFactor(0, 1);
        _splitter->setStretchFactor(1, 1);
        // An odd total gives its spare pixel to the waterfall: 601 splits into 300 and 301. With a
        // total of 0 the sizes 1 and 1 still ask for equal shares.
        _splitter->setSizes({std::max(1, total / 2), std::max(1, total - total / 2)});
    }
}

// Translates the taken region from the overlay's coordinates to the spectrum's. With the overlay
// at (20, 0) and the spectrum at (0, 3) in the row, the offset is (20, -3), so a widget at (25,
// 10) on the overlay covers the spectrum from (45, 7).
void DisplayArea::CoverSpectrum()
{
    // Both lie in the spectrum row, the spectrum filling its border.
    const QPoint offset = _overlay->mapTo(_spectrumRow, QPoint()) - _spectrum->mapTo(_spectrumRow, QPoint());
    _spectrum->SetCovered(_overlay->Taken().translated(offset));
}

void DisplayArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitDigits();
    // An even split depends on the height and is worked out anew; a fixed row is held by its
    // stretch factor of 0.
    if (!_spectrumRowHeight.IsAbsolute())
        ApplyRowHeights();
}

// Starts from the full size each time, so the digits grow again when the area widens, then drops
// by one until they fit or reach the smallest font, 12 steps at most.
void DisplayArea::FitDigits()
{
    // A width of 500 leaves 500 - 40 - 25 - 62 = 373 px. Both side distances come off wherever the
    // digits stand, so a change of flow direction needs no refit.
    const int room = width() - 2 * OverlayMargin - DigitsRight - SwappedDigitsLeft;
    double size = DigitsFontSize;
    _digits->SetSmallFontSize(size);
    while (size > LeastDigitsFontSize && _digits->sizeHint().width() > room)
        _digits->SetSmallFontSize(--size);
}

// Parents and positions may not be final when the constructor runs, so both steps are repeated on
// each show.
void DisplayArea::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    GroundSpectrum();
    CoverSpectrum();
}

void DisplayArea::GroundSpectrum()
{
    // The first widget beneath the spectrum that paints its background decides, unless a style sheet
    // paints one first.
    QColor ground;
    for (const QWidget* widget = _spectrum; widget != nullptr; widget = widget->parentWidget()) {
        // Tested on the spectrum itself too. The palette does not describe a styled background, so
        // the search ends without a colour.
        if (widget->testAttribute(Qt::WA_StyledBackground))
            break;
        // The spectrum's own fill is skipped, as the search is for what lies beneath it. A window
        // counts without autoFillBackground because Qt fills it from its palette.
        if (widget != _spectrum && (widget->autoFillBackground() || widget->isWindow())) {
            const QBrush brush = widget->palette().brush(widget->backgroundRole());
            if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 255)
                ground = brush.color();
            // Stops even if the brush was unusable: a colour from further out would ignore what
            // this widget paints over it.
            break;
        }
    }
    // An invalid colour is passed on too, so a ground from an earlier show does not linger.
    _spectrum->SetGround(ground);
}

// Each binding names the properties that trigger it and a getter for the value. Spectrum and
// waterfall get the same span, frequencies, filter, step and zoom; change these in both blocks, or
// the two pictures no longer match.
void DisplayArea::Bind(Bindings& b, MainRadioViewModel* vm)
{
    Spectrum* s = _spectrum;
    b.OneWay(s, &Spectrum::SetPlotEnableBandFrame, vm, P::DisplayBandFrameEnabled, &VM::DisplayBandFrameEnabled);
    b.OneWay(s, &Spectrum::SetPlotBandFrameStart, vm, P::DisplayBandFrameStart, &VM::DisplayBandFrameStart);
    b.OneWay(s, &Spectrum::SetPlotBandFrameEnd, vm, P::DisplayBandFrameEnd, &VM::DisplayBandFrameEnd);
    b.OneWay(s, &Spectrum::SetPlotBandFrameLabel, vm, P::DisplayBandFrameLabel, &VM::DisplayBandFrameLabel);
    b.OneWay(s, &Spectrum::ChangePlotSpan, vm, P::VirtualSampleRate, &VM::VirtualSampleRate);
    b.OneWay(s, &Spectrum::ChangePlotCenterFrequency, vm, P::VirtualCenterFrequency,
             [vm] { return static_cast<qint64>(vm->VirtualCenterFrequency()); });
    b.OneWay(s, &Spectrum::ChangePlotFrequency, vm, P::DeviceTunedFrequency,
             [vm] { return static_cast<qint64>(vm->DeviceTunedFrequency()); });
    b.OneWay(s, &Spectrum::SetPlotFilterBandwidth, vm, P::FilterBandwidth,
             [vm] { return static_cast<qint32>(vm->FilterBandwidth()); });
    // The cast carries the number over unchanged, so the view model's filter types must keep the
    // same values as Spectrum::SpectrumFilter.
    b.OneWay(s, &Spectrum::SetPlotFilterType, vm, P::FilterType,
             [vm] { return static_cast<Spectrum::SpectrumFilter>(vm->FilterType()); });
    b.OneWay(s, &Spectrum::SetPlotStepSize, vm, P::TuningStep, &VM::TuningStep);
    b.OneWay(s, &Spectrum::SetPlotStepEnabled, vm, P::TuningStepEnabled, &VM::TuningStepEnabled);
    b.OneWay(s, &Spectrum::SetPlotStepSnapEnabled, vm, P::TuningStepSnapEnabled, &VM::TuningStepSnapEnabled);
    b.OneWay(s, &Spectrum::SetPlotZoomLevel, vm, P::ViewZoom, [vm] { return static_cast<qint32>(vm->ViewZoom()); });
    b.OneWay(s, &Spectrum::SetPlotTopLevel, vm, P::DisplayTopLevel, &VM::DisplayTopLevel);
    b.OneWay(s, &Spectrum::SetPlotBottomLevel, vm, P::DisplayBottomLevel, &VM::DisplayBottomLevel);
    b.OneWay(s, &Spectrum::SetPlotAveraging, vm, P::DisplaySpectrumAveraging, &VM::DisplaySpectrumAveraging);
    b.OneWay(s, &Spectrum::SetPlotFftSize, vm, P::DisplayFftSize, &VM::DisplayFftSize);
    b.OneWay(s, &Spectrum::SetPlotEnableSquelchThreshold, vm, P::SquelchEnabledAndStarted,
             &VM::SquelchEnabledAndStarted);
    b.OneWay(s, &Spectrum::SetPlotShowStats, vm, P::StatsEnabled, &VM::StatsEnabled);
    b.OneWay(s, &Spectrum::SetPlotSquelchThreshold, vm, P::SquelchThreshold, &VM::SquelchThreshold);
    b.OneWay(s, &Spectrum::SetPlotStationIdentifier, vm, P::StationIdentifier, &VM::StationIdentifier);
    b.OneWay(s, &Spectrum::SetPlotFillSpectrum, vm, P::FillSpectrum, &VM::FillSpectrum);
    b.OneWay(s, &Spectrum::SetPlotShowFrequencyTicks, vm, P::FrequencyTicks, &VM::FrequencyTicks);
    b.OneWay(s, &Spectrum::SetPlotPeakDetection, vm, P::PeakDetectionEnable, &VM::PeakDetectionEnable);
    b.OneWay(s, &Spectrum::SetPlotPeakDetectionThreshold, vm, P::PeakDetectionThreshold, &VM::PeakDetectionThreshold);
    // A new key makes the control ask the panel for its colours: its signal must get through.
    b.OneWayWithSignals(s, &Spectrum::SetPlotSpectrumGradientKey, vm, P::SpectrumGradientKey, &VM::SpectrumGradientKey);
    // The getter reads three properties, so all three are listed; a change to one left out would
    // go unnoticed.
    b.OneWay(s, &Spectrum::SetPlotDrawStationIdentifier, vm, {P::RdsDecoderEnable, P::RdsAvailable, P::Started},
             [vm] { return vm->RdsDecoderEnable() && vm->RdsAvailable() && vm->Started(); });

    Waterfall* w = _waterfall;
    // Hides the waterfall alone; _waterfallRow stays in the splitter and keeps its share of the
    // height.
    b.Visible(w, vm, P::WaterfallIsVisible, &VM::WaterfallIsVisible);
    b.OneWay(w, &Waterfall::SetPlotSpan, vm, P::VirtualSampleRate, &VM::VirtualSampleRate);
    b.OneWay(w, &Waterfall::SetPlotCenterFrequency, vm, P::VirtualCenterFrequency,
             [vm] { return static_cast<qint64>(vm->VirtualCenterFrequency()); });
    b.OneWay(w, &Waterfall::SetPlotFrequency, vm, P::DeviceTunedFrequency,
             [vm] { return static_cast<qint64>(vm->DeviceTunedFrequency()); });
    b.OneWay(w, &Waterfall::SetPlotFilterBandwidth, vm, P::FilterBandwidth,
             [vm] { return static_cast<qint32>(vm->FilterBandwidth()); });
    b.OneWay(w, &Waterfall::SetPlotFilterType, vm, P::FilterType,
             [vm] { return static_cast<Spectrum::SpectrumFilter>(vm->FilterType()); });
    b.OneWay(w, &Waterfall::SetPlotStepSize, vm, P::TuningStep, &VM::TuningStep);
    b.OneWay(w, &Waterfall::SetPlotStepEnabled, vm, P::TuningStepEnabled, &VM::TuningStepEnabled);
    b.OneWay(w, &Waterfall::SetPlotStepSnapEnabled, vm, P::TuningStepSnapEnabled, &VM::TuningStepSnapEnabled);
    b.OneWay(w, &Waterfall::SetPlotZoomLevel, vm, P::ViewZoom, [vm] { return static_cast<qint32>(vm->ViewZoom()); });
    // Crosswise: the gain setting scales the colours, the contrast setting shifts them.
    b.OneWay(w, &Waterfall::SetPlotContrast, vm, P::DisplayWaterfallGain, &VM::DisplayWaterfallGain);
    b.OneWay(w, &Waterfall::SetPlotGain, vm, P::DisplayWaterfallContrast, &VM::DisplayWaterfallContrast);
    b.OneWay(w, &Waterfall::SetPlotAveraging, vm, P::DisplayWaterfallAveraging, &VM::DisplayWaterfallAveraging);
    b.OneWay(w, &Waterfall::SetPlotEnableTouchControls, vm, P::Started, &VM::Started);
    b.OneWay(w, &Waterfall::SetPlotShowTouchControls, vm, P::TouchControlsEnabled, &VM::TouchControlsEnabled);
    b.OneWayWithSignals(w, &Waterfall::SetPlotWaterfallPaletteKey, vm, P::WaterfallPaletteKey,
                        &VM::WaterfallPaletteKey);
    b.OneWay(w, &Waterfall::SetPlotTouchBandwidthIncrement, vm, P::Demodulator, [vm] {
        return static_cast<quint32>(DemodulatorToBandwidthIncrementConverter::Instance().Convert(vm->Demodulator()));
    });

    b.Visible(_spectrumBorder, vm, P::SpectrumIsVisible, &VM::SpectrumIsVisible);
    b.Visible(Divider(), vm, P::WaterfallIsVisible, &VM::WaterfallIsVisible);
    b.OneWay(this, &DisplayArea::SetSpectrumRowHeight, vm, P::DisplaySpectrumViewHeight, [vm] {
        // NaN, infinity and negative numbers fall back to one star, so -1 gives an even split.
        const double height = vm->DisplaySpectrumViewHeight();
        // A stored height that is no length at all counts as none.
        return std::isfinite(height) && height >= 0.0 ? SpectrumViewHeightConverter::Instance().Convert(height)
                                                      : GridLength::Stars(1.0);
    });
    // ConvertBack has to undo Convert; otherwise a height returning from the view model could move
    // the divider the user has just dragged.
    b.On(this, &DisplayArea::SpectrumRowHeightDragged, [vm](const GridLength& height) {
        vm->SetDisplaySpectrumViewHeight(SpectrumViewHeightConverter::Instance().ConvertBack(height));
    });

    b.OneWay(_overlay, &OverlayCanvas::SetFlowDirection, vm, P::OverlayCanvasFlowDirection,
             &VM::OverlayCanvasFlowDirection);
    b.OneWay(
        this,
        [](DisplayArea* area, Qt::LayoutDirection flow) {
            // Mirrored to the left, the digits would lie over the spectrum's level and axis labels.
            const int fromEdge = flow == Qt::RightToLeft ? SwappedDigitsLeft : DigitsRight;
            // Given as a right distance either way, since the canvas mirrors it. Swapped, the
            // digits start 20 + 62 = 82 px from the row's left edge, past the 75 px of labels.
            area->_overlay->SetAnchor(area->_digits, {std::nullopt, fromEdge, 10});
        },
        vm, P::OverlayCanvasFlowDirection, &VM::OverlayCanvasFlowDirection);
    b.OneWay(_digits, &Digits::SetFrequency, vm, P::DeviceTunedFrequency,
             [vm] { return static_cast<std::int64_t>(vm->DeviceTunedFrequency()); });
    b.Visible(_badges[0], vm, P::HdrModeActive, &VM::HdrModeActive);
    b.Visible(_badges[1], vm, {P::HaveExclusiveControl, P::SupportsRemoteInformation, P::Started},
              [vm] { return vm->HaveExclusiveControl() && vm->SupportsRemoteInformation() && vm->Started(); });
    b.Visible(_badges[2], vm, P::OverloadActive, &VM::OverloadActive);
    b.Visible(_badges[3], vm, P::WfmStereoStatus, &VM::WfmStereoStatus);
    _meters->Bind(b, vm);
}
