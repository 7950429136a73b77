#pragma once

#include <QBrush>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <mutex>

// Base of the signal-strength meters: takes the latest S-meter value, smooths it every 60 ms while the
// receiver is started and has the subclass draw the smoothed value. The setters store only; the picture
// follows on the next tick.
class PowerMeasurement : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint64 Frequency READ Frequency WRITE SetFrequency)
    Q_PROPERTY(float SMeterValue READ SMeterValue WRITE SetSMeterValue)
    Q_PROPERTY(bool Started READ Started WRITE SetStarted)

public:
    static constexpr int RefreshIntervalMs = 60;
    static constexpr float AttackConst = 0.65f;
    static constexpr float DecayConst = 0.1f;

    explicit PowerMeasurement(QWidget* parent = nullptr);

    std::int64_t Frequency() const { return _frequency; }
    void SetFrequency(std::int64_t frequency);
    float SMeterValue() const { return _smeterValue; }
    void SetSMeterValue(float value);
    bool Started() const { return _started; }
    void SetStarted(bool started);

    float GetSmeterValue();
    // The smoothed value that is drawn.
    float DrawValue() const { return _drawValue; }
    bool IsTimerRunning() const { return _timer.isActive(); }

    // One smoothing step and a redraw request; the timer calls it every RefreshIntervalMs.
    void Timer_Tick();
    // Draws the meter at the widget's size; nothing when its width or height is 0.
    void Render(QPainter& painter);

protected:
    virtual void DrawSMeter(QPainter& painter, float sMeterValue, std::int64_t frequency) = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    std::mutex _measureLock;
    QBrush _backgroundBrush{QColor(0, 0, 255, 0)};
    float _smeterValue = 0.0f;
    float _drawValue = 0.0f;
    std::int64_t _frequency = 0;
    bool _started = false;
    QTimer _timer;
};
