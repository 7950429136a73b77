#pragma once

#include "Views/Bindings.h"

#include <QPointer>
#include <QWidget>

class BandControlViewModel;
class ButtonControl;
class QComboBox;

// The band buttons of a receiver panel: a group selector over 15 buttons, each naming a band of the group
// and its demodulator; a click frames the band. On its first showing the view takes the band buttons of
// the panel's view model (the data context of the element that holds it) as its own data context.
class BandControlView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int GroupCount = 4;

    explicit BandControlView(QWidget* parent = nullptr);

    // Takes the band buttons of the enclosing panel's view model unless it has them; done on every showing.
    void Activate();
    BandControlViewModel* ViewModel() const;

    QComboBox* Groups() const { return _groups; }
    ButtonControl* Button(int n) const { return _buttons[n]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Bind();

    QPointer<BandControlViewModel> _viewModel;
    Bindings _bindings;
    QComboBox* _groups;
    ButtonControl* _buttons[15];
};
