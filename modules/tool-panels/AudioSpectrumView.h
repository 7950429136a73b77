#pragma once

#include "modules/tool-panels/AudioSpectrumViewModel.h"
#include "modules/tool-panels/RoutedSpectrumView.h"

// The view of the audio spectrum pane: one spectrum of 0 to 24 kHz, dimmed while the source is
// stopped.
class AudioSpectrumView : public RoutedSpectrumView
{
    Q_OBJECT

public:
    explicit AudioSpectrumView(AudioSpectrumViewModel* viewModel = nullptr, QWidget* parent = nullptr);

    // An audio spectrum view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    AudioSpectrumViewModel* ViewModel() const { return static_cast<AudioSpectrumViewModel*>(Pane()); }

protected:
    void BindPane(Bindings& bindings) override;
    double PaneDisplayWidth() const override;
    void SetPaneDisplayWidth(double value) override;
};
