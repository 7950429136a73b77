#pragma once

#include <QSlider>
#include <functional>

// A horizontal slider that reports every change of its value, whoever made it: the user, a bound
// property or a new range. The report is a plain callback, so a signal blocker on the slider (as the
// bindings use) does not hold it back.
class Slider : public QSlider
{
    Q_OBJECT

public:
    explicit Slider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

    // Its minimum at the right end, its maximum at the left end; the keys follow.
    void SetDirectionReversed(bool reversed)
    {
        setInvertedAppearance(reversed);
        setInvertedControls(reversed);
    }

    void SetValueChangedHandler(std::function<void()> handler) { _valueChanged = std::move(handler); }

protected:
    void sliderChange(SliderChange change) override
    {
        QSlider::sliderChange(change);
        if (change == SliderValueChange && _valueChanged)
            _valueChanged();
    }

private:
    std::function<void()> _valueChanged;
};
