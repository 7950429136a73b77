/*
 * Draws an amplitude and phase as a vector in a polar pad and turns pointer positions into
 * proposals for new values. Mouse events record the position, and CalculateValues sends its
 * results as signals without storing them; the vector moves only once a setter hands values back.
 * The steps shape the proposals alone, and the locks hold back signals but not setters. Painting
 * and pointer handling measure from the same centre and radius and have to stay in agreement.
 */
#include "modules/tool-panels/Diversity.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;

QPen Pen(QRgb colour, double width)
{
    QPen pen{QColor::fromRgba(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
    pen.setMiterLimit(10.0);
    return pen;
}

// Ties to the even neighbour, as the steps' rounding wants.
double RoundTo(double value, int places)
{
    const double scale = std::pow(10.0, places);
    // With one place, 1.25 becomes 12.5, then 12, and gives 1.2, while 1.75 gives 1.8.
    return std::nearbyint(value * scale) / scale;
}

} // namespace

Diversity::Diversity(QWidget* parent)
    : QWidget(parent), _circlePen(Pen(0xFF0078D7, 0.7)), _tipPen(Pen(0xFFFF0000, 2.0)), _linePen(Pen(0xFFF5F5F5, 1.0)),
      _quadrantPen(Pen(0xFFD3D3D3, 0.7)), _backgroundBrush(QColor::fromRgba(0x000000FF))
{
    setObjectName(QStringLiteral("Diversity"));
    // Dash-dot: 2 on, 2 off, a dot, 2 off, in pen widths.
    _quadrantPen.setDashPattern({2.0, 2.0, 0.0, 2.0});
    _quadrantPen.setDashOffset(1.0);
    // Follow mode needs moves with no button held, which Qt delivers only with tracking on.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void Diversity::SetDiversityAmplitudeProperty(float value)
{
    if (value == _diversityAmplitude)
        return;
    _diversityAmplitude = value;
    update();
}

void Diversity::SetDiversityPhaseProperty(float value)
{
    if (value == _diversityPhase)
        return;
    _diversityPhase = value;
    update();
}

void Diversity::SetDiversityLockPhaseProperty(bool value)
{
    if (value == _diversityLockPhase)
        return;
    _diversityLockPhase = value;
    update();
}

void Diversity::SetDiversityLockAmplitudeProperty(bool value)
{
    if (value == _diversityLockAmplitude)
        return;
    _diversityLockAmplitude = value;
    update();
}

void Diversity::SetDiversityPhaseStep(float value)
{
    if (value == _phaseStep)
        return;
    _phaseStep = value;
    _phaseRounding = StepSizeToPrecision(value);
}

void Diversity::SetDiversityAmplitudeStep(float value)
{
    if (value == _amplitudeStep)
        return;
    _amplitudeStep = value;
    _amplitudeRounding = StepSizeToPrecision(value);
}

void Diversity::SetDiversityLockPhase(bool locked)
{
    _diversityLockPhase = locked;
    update();
}

void Diversity::SetDiversityLockAmplitude(bool locked)
{
    _diversityLockAmplitude = locked;
    update();
}

void Diversity::SetDiversityAmplitude(float amplitude)
{
    _diversityAmplitude = amplitude;
    update();
}

void Diversity::SetDiversityPhase(float phase)
{
    _diversityPhase = phase;
    update();
}

// Matches by exact float equality, so 0.05 or 1 falls through to 0, which CalculateValues takes as
// no rounding at all, not as rounding to whole numbers.
int Diversity::StepSizeToPrecision(float stepSize)
{
    if (stepSize == 0.0001f)
        return 4;
    if (stepSize == 0.001f)
        return 3;
    if (stepSize == 0.01f)
        return 2;
    if (stepSize == 0.1f)
        return 1;
    return 0;
}

void Diversity::paintEvent(QPaintEvent*)
{
    if (width() == 0 || height() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), _backgroundBrush);
    DrawController(painter);
}

void Diversity::DrawController(QPainter& painter)
{
    const double w = width();
    const double h = height();
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    const double r = std::min(w / 2.0, h / 2.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(_circlePen);
    painter.drawEllipse(QRectF(cx - r, cy - r, 2 * r, 2 * r));
    painter.drawEllipse(QRectF(cx - r / 2, cy - r / 2, r, r));
    painter.drawEllipse(QRectF(cx - 2, cy - 2, 4, 4));
    painter.setPen(_quadrantPen);
    const QPointF centre(cx, cy);
    painter.drawLine(centre, QPointF(cx, cy + h / 2));
    painter.drawLine(centre, QPointF(cx, cy - h / 2));
    painter.drawLine(centre, QPointF(cx - w / 2, cy));
    painter.drawLine(centre, QPointF(cx + w / 2, cy));
    // An amplitude of 2 reaches (r / 2) * 2 = r, the outer circle; the cap keeps a larger one from
    // being drawn beyond it.
    const double amplitude = std::min(static_cast<double>(_diversityAmplitude), static_cast<double>(MaxAmplitude));
    // An angle of 0 points right and y grows downwards, so taking off 90 degrees puts phase 0 at
    // the top; phase 90 gives angle 0 and a tip to the right.
    const double theta = (static_cast<double>(_diversityPhase) - 90.0) * Pi / 180.0;
    const QPointF tip(cx + (r / 2) * amplitude * std::cos(theta), cy + (r / 2) * amplitude * std::sin(theta));
    // A value that is no number draws no vector rather than one to nowhere.
    if (!std::isfinite(tip.x()) || !std::isfinite(tip.y()))
        return;
    painter.setPen(_linePen);
    painter.drawLine(centre, tip);
    if (_diversityMouseIsDown || _diversityMouseIsActive) {
        painter.setPen(_tipPen);
        painter.drawEllipse(QRectF(tip.x() - 5, tip.y() - 5, 10, 10));
    }
}

void Diversity::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    _diversityMouseIsActive = true;
    update();
}

void Diversity::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    _diversityMouseIsActive = false;
    _diversityMouseIsDown = false;
    _diversityMouseCursorX = 0.0;
    _diversityMouseCursorY = 0.0;
    update();
}

void Diversity::mousePressEvent(QMouseEvent* event)
{
    // Any button press proposes values at once; the right button also toggles following, and
    // proposes even when it switches that off.
    if (event->button() == Qt::RightButton)
        _rightClickToggle = !_rightClickToggle;
    _diversityMouseIsDown = true;
    Record(event->position());
    CalculateValues();
    update();
}

void Diversity::mouseReleaseEvent(QMouseEvent* event)
{
    _diversityMouseIsDown = false;
    QWidget::mouseReleaseEvent(event);
    update();
}

void Diversity::mouseMoveEvent(QMouseEvent* event)
{
    Record(event->position());
    if (_diversityMouseIsDown || _rightClickToggle) {
        CalculateValues();
        update();
    }
}

void Diversity::Record(const QPointF& position)
{
    _diversityMouseCursorX = std::trunc(position.x());
    _diversityMouseCursorY = std::trunc(position.y());
}

// In a 200 x 200 pad r is 100. A pointer at (150, 100) has dx = 50 and dy = 0, so the amplitude is
// 50 / 50 = 1 and the phase 0 + 90 = 90.
void Diversity::CalculateValues()
{
    const double w = width();
    const double h = height();
    const double r = std::min(w / 2.0, h / 2.0);
    if (r <= 0.0)
        return;
    double dx = _diversityMouseCursorX - w / 2.0;
    double dy = _diversityMouseCursorY - h / 2.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    double amplitude = static_cast<double>(static_cast<float>(d / (r / 2.0)));
    double phase = static_cast<double>(_diversityPhase);
    // Beyond the outer circle, in a corner or on a drag past the edge, the direction is ignored:
    // the phase starts from its set value and the amplitude is capped at 2 below.
    if (d / r <= 1.0) {
        // The distance is already taken, so this nudge leaves the amplitude at 0 and only gives
        // atan2 a direction: 45 degrees, hence phase 135.
        if (dx == 0.0 && dy == 0.0)
            dx = dy = 0.01;
        phase = std::atan2(dy, dx) * 180.0 / Pi + 90.0;
        // The sum runs from -90 to 270 and is negative in the upper left quarter, where -45
        // becomes 315.
        if (phase >= -90.0 && phase < 0.0)
            phase += 360.0;
    }
    if (_amplitudeRounding != 0)
        amplitude = RoundTo(amplitude, _amplitudeRounding);
    if (_phaseRounding != 0)
        phase = RoundTo(phase, _phaseRounding);
    amplitude = std::min(amplitude, static_cast<double>(MaxAmplitude));
    phase = std::min(phase, static_cast<double>(MaxPhase));
    // Both values are worked out before the first signal, so a slot that sets the amplitude at
    // once does not alter the proposed phase.
    if (amplitude != static_cast<double>(_diversityAmplitude) && !_diversityLockAmplitude)
        emit OnAmplitudeChanged(static_cast<float>(amplitude));
    if (phase != static_cast<double>(_diversityPhase) && !_diversityLockPhase)
        emit OnPhaseChanged(static_cast<float>(phase));
}
