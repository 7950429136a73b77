#pragma once

#include "Views/Bindings.h"
#include "engine/Notification.h"
#include "modules/tool-panels/MpxSpectrumViewModel.h"

#include <QPointer>
#include <QWidget>

class Spectrum;

// The view of the FM multiplex spectrum pane: one spectrum of 0 Hz to half the demodulator rate, dimmed
// while the source is stopped or cannot show the multiplex, with a message in the second case. Rows go from the view
// model to the spectrum on the engine thread; the engine is asked for two bins per pixel. Gestures on the spectrum
// change nothing. The view leaves its view model's rows before its controls go.
class MpxSpectrumView : public QWidget
{
    Q_OBJECT

public:
    explicit MpxSpectrumView(MpxSpectrumViewModel* viewModel = nullptr, QWidget* parent = nullptr);
    ~MpxSpectrumView() override;

    // A multiplex spectrum view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    MpxSpectrumViewModel* ViewModel() const { return _viewModel; }

    Spectrum* SpectrumControl() const { return _spectrum; }
    QWidget* DimmingOverlay() const { return _dimming; }
    QWidget* UnavailableMessage() const { return _unavailable; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();
    void Unbind();
    void HandOverWidth();

    QPointer<MpxSpectrumViewModel> _viewModel;
    Bindings _bindings;
    Notification<const MpxSpectrumViewModel::Bins&>::Token _mpxFftToken = 0;
    Spectrum* _spectrum;
    QWidget* _dimming;
    QWidget* _unavailable;
};
