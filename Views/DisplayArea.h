#pragma once

#include "Controls/GridLength.h"

#include <QWidget>

class Badge;
class Bindings;
class Digits;
class MainRadioViewModel;
class OverlayCanvas;
class PowerMeasurementView;
class QFrame;
class QSplitter;
class QSplitterHandle;
class Spectrum;
class Waterfall;

// The display column of the receiver panel ("CenterPanelGrid"): the spectrum over the waterfall with a
// divider between them, and over the spectrum the meters, the frequency read-out and the status badges.
// The controls are fed one way only; their gestures are the panel's to handle. The one value that flows
// back is the spectrum row's height when the divider is dragged.
class DisplayArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SpectrumRowMinimumHeight = 140;
    // The digits' distance from the overlay's right edge; swapped to the left they stand further in, clear of
    // the spectrum's level labels (at 20 px) and the axis label above them (at 45 px), which take the first
    // 75 px of the spectrum, 55 of the overlay.
    static constexpr int DigitsRight = 25;
    static constexpr int SwappedDigitsLeft = 62;
    // The digits' font, smaller down to the least where the area is too narrow for them between the labels.
    static constexpr double DigitsFontSize = 24.0;
    static constexpr double LeastDigitsFontSize = 12.0;

    explicit DisplayArea(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    Spectrum* SpectrumControl() const { return _spectrum; }
    Waterfall* WaterfallControl() const { return _waterfall; }
    Digits* DigitsControl() const { return _digits; }
    OverlayCanvas* Overlay() const { return _overlay; }
    PowerMeasurementView* Meters() const { return _meters; }
    QSplitter* Splitter() const { return _splitter; }
    QSplitterHandle* Divider() const;
    QWidget* SpectrumRow() const { return _spectrumRow; }
    QWidget* WaterfallRow() const { return _waterfallRow; }
    QFrame* SpectrumBorder() const { return _spectrumBorder; }
    Badge* HdrBadge() const { return _badges[0]; }
    Badge* ControlBadge() const { return _badges[1]; }
    Badge* OverloadBadge() const { return _badges[2]; }
    Badge* StereoBadge() const { return _badges[3]; }

    // The spectrum row's length: one star shares the height with the waterfall, pixels fix it.
    GridLength SpectrumRowHeight() const { return _spectrumRowHeight; }
    void SetSpectrumRowHeight(const GridLength& height);

signals:
    // The user dragged the divider: the spectrum row's new length.
    void SpectrumRowHeightDragged(const GridLength& height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyRowHeights();
    // Tells the spectrum where the overlay's widgets cover it.
    void CoverSpectrum();
    // The spectrum lies on the background of the nearest ancestor that fills its own: when that is one
    // opaque colour, the spectrum lays it under its picture itself.
    void GroundSpectrum();
    // The digits' font as large as fits between the level labels of either side.
    void FitDigits();

    QSplitter* _splitter;
    QWidget* _spectrumRow;
    QFrame* _spectrumBorder;
    Spectrum* _spectrum;
    OverlayCanvas* _overlay;
    PowerMeasurementView* _meters;
    Digits* _digits;
    Badge* _badges[4];
    QWidget* _waterfallRow;
    Waterfall* _waterfall;
    GridLength _spectrumRowHeight = GridLength::Stars(1.0);
};
