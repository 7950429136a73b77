#pragma once

#include "Views/Bindings.h"

#include <QPointer>
#include <QWidget>

class FrequencyViewModel;
class PushButtonControl;
class QLabel;

// The frequency keypad of a receiver panel: the value being typed over 15 keys (digits, point, Enter, kHz,
// MHz, Clear). On its first showing the view takes the keypad of the panel's view model (the data context
// of the element that holds it) as its own data context.
class FrequencyView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int KeyCount = 15;

    explicit FrequencyView(QWidget* parent = nullptr);

    void Activate();
    FrequencyViewModel* ViewModel() const;

    QLabel* ReadOut() const { return _readOut; }
    // In reading order: 1 2 3 / 4 5 6 / 7 8 9 / . 0 Enter / kHz MHz Clear.
    PushButtonControl* Key(int index) const { return _keys[index]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Bind();

    QPointer<FrequencyViewModel> _viewModel;
    Bindings _bindings;
    QLabel* _readOut;
    PushButtonControl* _keys[KeyCount];
};
