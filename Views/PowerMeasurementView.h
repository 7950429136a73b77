#pragma once

#include <QWidget>

class Bindings;
class MainRadioViewModel;
class QHBoxLayout;
class QLabel;
class SMeterBar;

// The meters over the spectrum: the S-meter bar and, below it, the power and signal-to-noise read-outs.
// Shown while either part is; the parts line up at the left, or at the right while the digits are swapped.
class PowerMeasurementView : public QWidget
{
    Q_OBJECT

public:
    explicit PowerMeasurementView(QWidget* parent = nullptr);

    void Bind(Bindings& bindings, MainRadioViewModel* viewModel);

    // The bar, named "PowerMeasurement" inside this view.
    SMeterBar* Bar() const { return _bar; }
    QWidget* Stack() const { return _stack; }
    QList<QLabel*> Labels() const { return _labels; }

private:
    void SetStackAlignment(Qt::Alignment alignment);

    QHBoxLayout* _root;
    QWidget* _stack;
    SMeterBar* _bar;
    QList<QLabel*> _labels;
};
