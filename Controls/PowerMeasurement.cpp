#include "Controls/PowerMeasurement.h"

#include <QPainter>

PowerMeasurement::PowerMeasurement(QWidget* parent) : QWidget(parent)
{
    _timer.setInterval(RefreshIntervalMs);
    connect(&_timer, &QTimer::timeout, this, &PowerMeasurement::Timer_Tick);
    _timer.stop();
}

void PowerMeasurement::SetFrequency(std::int64_t frequency)
{
    frequency = std::max<std::int64_t>(frequency, 0);
    if (frequency != _frequency)
        _frequency = frequency;
}

void PowerMeasurement::SetSMeterValue(float value)
{
    if (value != _smeterValue)
        _smeterValue = value;
}

void PowerMeasurement::SetStarted(bool started)
{
    if (started == _started)
        return;
    _started = started;
    if (started)
        _timer.start();
    else
        _timer.stop();
}

float PowerMeasurement::GetSmeterValue()
{
    std::lock_guard lock(_measureLock);
    return _smeterValue;
}

void PowerMeasurement::Timer_Tick()
{
    const float raw = GetSmeterValue();
    // Single precision throughout: 1 - AttackConst is 0.35000002f, as the weights were chosen.
    if (raw > _drawValue)
        _drawValue = _drawValue * (1.0f - AttackConst) + raw * AttackConst;
    else
        _drawValue = _drawValue * (1.0f - DecayConst) + raw * DecayConst;
    update();
}

void PowerMeasurement::Render(QPainter& painter)
{
    if (width() == 0 || height() == 0)
        return;
    painter.fillRect(QRectF(0, 0, width(), height()), _backgroundBrush);
    DrawSMeter(painter, _drawValue, _frequency);
}

void PowerMeasurement::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Render(painter);
}
