#include "Controls/SMeterBar.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int ScaleSteps = 114;
constexpr int StepsPerSUnit = 6;
constexpr int StepsPerOverS9Tick = 10;
constexpr int S9Steps = 9 * StepsPerSUnit;

} // namespace

SMeterBar::SMeterBar(QWidget* parent) : PowerMeasurement(parent)
{
    _borderPen = QPen(QBrush(QColor(0x78, 0x78, 0x78)), 1.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    _borderPen.setMiterLimit(10.0);
}

double SMeterBar::BarTop() const
{
    return height() * 0.5 - BarHeight / 2.0 - 7.0;
}

void SMeterBar::UpdateScale()
{
    _dbSpacing = (width() - 2.0 * BarMargin) / ScaleSteps;
    _s9Position = _dbSpacing * S9Steps;
    _smeterWidth = _dbSpacing * ScaleSteps;
}

double SMeterBar::FillWidth(float sMeterValue) const
{
    const double spacing = (width() - 2.0 * BarMargin) / ScaleSteps;
    const double full = spacing * ScaleSteps;
    // The product is taken in single precision.
    const float decibels = sMeterValue * 20.0f;
    const double fill = full + spacing * decibels;
    // A meter narrower than its margins has no range to clamp into: it shows nothing.
    if (full <= 0.0)
        return 0.0;
    return std::clamp(fill, 0.0, full);
}

const QImage& SMeterBar::Scale(double ratio)
{
    QFont font = this->font();
    font.setPixelSize(static_cast<int>(TickFontSize));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    if (!_scale.isNull() && _scaleSize == size() && _scaleRatio == ratio && _scaleFont == font)
        return _scale;
    _scaleSize = size();
    _scaleRatio = ratio;
    _scaleFont = font;
    _scale = QImage(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
                    std::max(1, static_cast<int>(std::ceil(height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    _scale.setDevicePixelRatio(ratio);
    _scale.fill(Qt::transparent);
    QPainter painter(&_scale);

    const double barTop = BarTop();
    const double labelTop = barTop + BarHeight + TickMargin;
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(QPen(_textBrush, 1.0));
    double x = BarMargin;
    auto drawTick = [&](const QString& text) {
        const double width = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(x - width / 2.0, labelTop + metrics.ascent()), text);
    };
    for (const QString& text : SMTicks) {
        drawTick(text);
        x += _dbSpacing * StepsPerSUnit;
    }
    for (const QString& text : DBTicks) {
        drawTick(text);
        x += _dbSpacing * StepsPerOverS9Tick;
    }

    const QRectF outline(BarMargin, barTop - 1.0, _smeterWidth + 1.0, BarHeight + 1.0);
    const double radius = std::min({CornerRadius, outline.width() / 2.0, outline.height() / 2.0});
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(_borderPen);
    painter.setBrush(Qt::NoBrush);
    if (radius > 0.0)
        painter.drawRoundedRect(outline, radius, radius);
    else
        painter.drawRect(outline);
    return _scale;
}

void SMeterBar::DrawSMeter(QPainter& painter, float sMeterValue, std::int64_t frequency)
{
    UpdateScale();
    // The labels lie below the bar, apart from the fill; the outline goes over the fill as it always did.
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage& scale = Scale(ratio);
    FillSMeter(painter, sMeterValue, frequency);
    painter.drawImage(QPointF(0, 0), scale);
}

void SMeterBar::FillSMeter(QPainter& painter, float sMeterValue, std::int64_t)
{
    const double fill = FillWidth(sMeterValue);
    if (!_smBrush || !_dbBrush)
        CreateGradients();
    const double barTop = BarTop();
    const double fillHeight = BarHeight - 1.0;
    if (fill > _s9Position + BarMargin) {
        painter.fillRect(QRectF(BarMargin, barTop, _s9Position, fillHeight), *_smBrush);
        painter.fillRect(QRectF(_s9Position + BarMargin, barTop, fill - _s9Position, fillHeight), *_dbBrush);
    } else if (fill > 0.0) {
        painter.fillRect(QRectF(BarMargin, barTop, fill, fillHeight), *_smBrush);
    }
}

void SMeterBar::CreateGradients()
{
    // Made once, at the height of the first fill.
    const double barTop = BarTop();
    QLinearGradient db(QPointF(0.0, barTop), QPointF(0.0, barTop + BarHeight / 2.0));
    db.setColorAt(0.0, QColor(0xD7, 0x06, 0x06));
    db.setColorAt(1.0, QColor(0x00, 0x00, 0x00));
    QLinearGradient sm(QPointF(0.0, barTop), QPointF(0.0, barTop + BarHeight / 2.0));
    sm.setColorAt(0.0, QColor(0x06, 0xB4, 0x06));
    sm.setColorAt(1.0, QColor(0x00, 0x00, 0x00));
    _dbBrush = db;
    _smBrush = sm;
}
