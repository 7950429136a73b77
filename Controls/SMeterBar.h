#pragma once

#include "Controls/PowerMeasurement.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPen>
#include <QStringList>
#include <optional>

// The horizontal S-meter: an S-unit scale "S", "1" … "9" (6 dB a unit) and an over-S9 scale "+10" …
// "+60", 114 dB in all. One unit of SMeterValue is 20 dB and 0 is the top of the scale (S9 + 60 dB).
class SMeterBar : public PowerMeasurement
{
    Q_OBJECT

public:
    static constexpr double TickFontSize = 10.0;
    static constexpr int TickMargin = 3;
    static constexpr int BarHeight = 15;
    static constexpr int BarMargin = 10;
    static constexpr double CornerRadius = 5.0;

    explicit SMeterBar(QWidget* parent = nullptr);

    // The fill's width in pixels for a value, at the current width.
    double FillWidth(float sMeterValue) const;

protected:
    void DrawSMeter(QPainter& painter, float sMeterValue, std::int64_t frequency) override;

private:
    double BarTop() const;
    void UpdateScale();
    void FillSMeter(QPainter& painter, float sMeterValue, std::int64_t frequency);
    void CreateGradients();

    // The scale's labels and the bar's outline, laid out and drawn once for a size, a font and a pixel
    // ratio, then laid over the fill at every draw.
    const QImage& Scale(double ratio);

    const QStringList SMTicks = {"S", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    const QStringList DBTicks = {"+10", "+20", "+30", "+40", "+50", "+60"};
    QImage _scale;
    QSize _scaleSize;
    double _scaleRatio = 0.0;
    QFont _scaleFont;
    std::optional<QLinearGradient> _smBrush;
    std::optional<QLinearGradient> _dbBrush;
    QBrush _textBrush{QColor(0xA9, 0xA9, 0xA9)};
    QPen _borderPen;
    double _smeterWidth = 0.0;
    double _dbSpacing = 0.0;
    double _s9Position = 0.0;
};
