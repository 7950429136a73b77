/*
 * Keeps a copy of the latest block of value pairs and paints each visible pair as a small square
 * over a black field with two axes. PointsReady stores the block and schedules a repaint;
 * paintEvent later draws from the stored copy. One mutex guards that copy for storing, reading and
 * painting, so a paint never sees half a block.
 */
#include "modules/tool-panels/Constellation.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace {

QPen Pen(QRgb colour, double width)
{
    QPen pen{QColor::fromRgba(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
    pen.setMiterLimit(10.0);
    return pen;
}

} // namespace

// The initial zeros all land on the centre, so a dot shows there before the first block.
Constellation::Constellation(QWidget* parent)
    : QWidget(parent), _points(InitialValues, 0.0f), _axisPen(Pen(0xFFF5F5F5, 0.5)), _pointPen(Pen(0xFF0000FF, 1.0))
{
    setObjectName(QStringLiteral("RdsConstellation"));
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Constellation::PointsReady(const std::vector<float>& points)
{
    {
        std::lock_guard lock(_pointsLock);
        if (points.empty())
            return;
        // Reused while blocks keep their length.
        if (_points.size() != points.size())
            _points.resize(points.size());
        std::copy(points.begin(), points.end(), _points.begin());
    }
    // Outside the locked block, so the mutex is free before the repaint is asked for.
    update();
}

std::vector<float> Constellation::Points() const
{
    std::lock_guard lock(_pointsLock);
    return _points;
}

QPointF Constellation::Place(float first, float second, double w, double h)
{
    // The scales in double, then kept in single precision; each product in single precision.
    const auto xScale = static_cast<float>(w / (2.0 * static_cast<double>(Range)));
    // At a height of 150 the scale is 150 / 2e-6 = 7.5e7 pixels per unit, so a first value of 5e-7
    // moves the point 37.5 down, from 75 to 112.5.
    const auto yScale = static_cast<float>(h / (2.0 * static_cast<double>(Range)));
    const float dx = -second * xScale;
    const float dy = first * yScale;
    return {w / 2.0 + static_cast<double>(dx), h / 2.0 + static_cast<double>(dy)};
}

void Constellation::paintEvent(QPaintEvent*)
{
    const double w = width();
    const double h = height();
    const auto xScale = static_cast<float>(w / (2.0 * static_cast<double>(_xRange)));
    const auto yScale = static_cast<float>(h / (2.0 * static_cast<double>(_yRange)));
    QPainter painter(this);
    painter.fillRect(QRectF(0, 0, w, h), Qt::black);
    DrawAxis(painter);
    // Held until drawing ends; a block arriving meanwhile waits in PointsReady.
    std::lock_guard lock(_pointsLock);
    DrawPoints(painter, xScale, yScale, _points);
}

void Constellation::DrawAxis(QPainter& painter)
{
    const double w = width();
    const double h = height();
    painter.setPen(_axisPen);
    painter.drawLine(QPointF(w / 2.0, 0.0), QPointF(w / 2.0, h));
    painter.drawLine(QPointF(0.0, h / 2.0), QPointF(w, h / 2.0));
}

void Constellation::DrawPoints(QPainter& painter, float xScale, float yScale, const std::vector<float>& points)
{
    const double w = width();
    const double h = height();
    painter.setPen(_pointPen);
    painter.setBrush(Qt::NoBrush);
    // Whole pairs only: a last value without its partner is left out.
    for (std::size_t k = 0; k + 1 < points.size(); k += 2) {
        const double x = w / 2.0 + static_cast<double>(-points[k + 1] * xScale);
        const double y = h / 2.0 + static_cast<double>(points[k] * yScale);
        // Not a number, or far outside the plot: nothing to see (and nothing to hand the painter).
        if (!(x > -2.0 && x < w + 2.0 && y > -2.0 && y < h + 2.0))
            continue;
        painter.drawRect(QRectF(x, y, 1.0, 1.0));
    }
}
