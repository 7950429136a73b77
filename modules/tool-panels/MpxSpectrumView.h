#pragma once

#include "modules/tool-panels/MpxSpectrumViewModel.h"
#include "modules/tool-panels/RoutedSpectrumView.h"

// The view of the FM multiplex spectrum pane: one spectrum of 0 Hz to half the demodulator rate,
// dimmed while the source is stopped or cannot show the multiplex, with a message in the second case.
class MpxSpectrumView : public RoutedSpectrumView
{
    Q_OBJECT

public:
    explicit MpxSpectrumView(MpxSpectrumViewModel* viewModel = nullptr, QWidget* parent = nullptr);

    // A multiplex spectrum view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    MpxSpectrumViewModel* ViewModel() const { return static_cast<MpxSpectrumViewModel*>(Pane()); }

    QWidget* UnavailableMessage() const { return _unavailable; }

protected:
    void BindPane(Bindings& bindings) override;
    double PaneDisplayWidth() const override;
    void SetPaneDisplayWidth(double value) override;

private:
    QWidget* _unavailable;
};
