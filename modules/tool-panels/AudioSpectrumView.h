#pragma once

#include "Views/Bindings.h"
#include "engine/Notification.h"
#include "modules/tool-panels/AudioSpectrumViewModel.h"

#include <QPointer>
#include <QWidget>

class Spectrum;

// The view of the audio spectrum pane: one spectrum of 0 to 24 kHz, dimmed while the source is
// stopped. Rows go from the view model to the spectrum on the engine thread; the engine is asked for
// two bins per pixel. Gestures on the spectrum change nothing. The view leaves its view model's rows
// before its controls go.
class AudioSpectrumView : public QWidget
{
    Q_OBJECT

public:
    explicit AudioSpectrumView(AudioSpectrumViewModel* viewModel = nullptr, QWidget* parent = nullptr);
    ~AudioSpectrumView() override;

    // An audio spectrum view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    AudioSpectrumViewModel* ViewModel() const { return _viewModel; }

    Spectrum* SpectrumControl() const { return _spectrum; }
    QWidget* DimmingOverlay() const { return _dimming; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Bind();
    void Unbind();
    void HandOverWidth();

    QPointer<AudioSpectrumViewModel> _viewModel;
    Bindings _bindings;
    Notification<const AudioSpectrumViewModel::Bins&>::Token _audioFftToken = 0;
    Spectrum* _spectrum;
    QWidget* _dimming;
};
