#pragma once

#include "Views/Bindings.h"
#include "modules/tool-panels/RdsViewModel.h"

#include <QPointer>
#include <QWidget>

class Constellation;
class QLabel;

// The view of the RDS pane: the constellation plot over the PI, PS and programme type and the two
// radio-text lines, all as plain text. The values show only while the selected source is started, has
// its decoder on and demodulates WFM; a message says which is missing.
class RdsView : public QWidget
{
    Q_OBJECT

public:
    explicit RdsView(RdsViewModel* viewModel = nullptr, QWidget* parent = nullptr);

    // An RDS view model binds the view to it; anything else leaves it without one.
    void SetDataContext(QObject* context);
    RdsViewModel* ViewModel() const { return _viewModel; }

    Constellation* RdsConstellation() const { return _constellation; }
    QLabel* PiCodeText() const { return _values[0]; }
    QLabel* PsText() const { return _values[1]; }
    QLabel* ProgramTypeText() const { return _values[2]; }
    QLabel* RadioTextA() const { return _values[3]; }
    QLabel* RadioTextB() const { return _values[4]; }
    QWidget* DimmingOverlay() const { return _dimming; }
    QWidget* DecoderDisabledMessage() const { return _decoderDisabled; }
    QWidget* UnavailableMessage() const { return _unavailable; }

private:
    void Bind();

    QPointer<RdsViewModel> _viewModel;
    Bindings _bindings;
    QMetaObject::Connection _pointsConnection;
    Constellation* _constellation;
    QLabel* _values[5];
    QWidget* _dimming;
    QWidget* _decoderDisabled;
    QWidget* _unavailable;
};
