#pragma once

#include "Views/Bindings.h"
#include "modules/tool-panels/RoutedSpectrumPane.h"

#include <QPointer>
#include <QWidget>

class PaneLayers;
class Spectrum;

// What the views of the audio and multiplex spectrum panes share: one spectrum from its bottom level
// to 0 dB under a dimming layer. Rows go from the pane to the spectrum on the engine thread; the
// engine is asked for two bins per pixel. Gestures on the spectrum change nothing. The view leaves
// its pane's rows before its controls go.
class RoutedSpectrumView : public QWidget
{
    Q_OBJECT

public:
    ~RoutedSpectrumView() override;

    Spectrum* SpectrumControl() const { return _spectrum; }
    QWidget* DimmingOverlay() const { return _dimming; }

protected:
    RoutedSpectrumView(int bottomLevel, QWidget* parent);

    PaneLayers* Layers() const { return _layers; }
    RoutedSpectrumPane* Pane() const { return _pane; }
    // Binds the view to `pane`, whose rows are `rows`; a null pane leaves it without one.
    void Attach(RoutedSpectrumPane* pane, RoutedSpectrumPane::Rows* rows);

    // The pane's own bindings: the span and what hides the spectrum.
    virtual void BindPane(Bindings& bindings) = 0;
    virtual double PaneDisplayWidth() const = 0;
    virtual void SetPaneDisplayWidth(double value) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();
    void Unbind();
    void HandOverWidth();

    QPointer<RoutedSpectrumPane> _pane;
    RoutedSpectrumPane::Rows* _rows = nullptr;
    RoutedSpectrumPane::Rows::Token _rowsToken = 0;
    Bindings _bindings;
    PaneLayers* _layers;
    Spectrum* _spectrum;
    QWidget* _dimming;
};
