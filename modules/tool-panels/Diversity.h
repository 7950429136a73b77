#pragma once

#include <QBrush>
#include <QPen>
#include <QWidget>

// The diversity pad: amplitude (0 to 2) and phase (0 to 360 degrees, 0 up, growing clockwise) as one
// vector in a polar pad, amplitude 1 on the inner circle and 2 on the outer one. The pointer proposes
// values (amplitude first, then phase) rounded to the chosen steps; the pad draws only what its
// properties are set to. A locked value is never proposed. A right press switches follow mode, in
// which every move over the pad proposes values, pressed or not.
class Diversity : public QWidget
{
    Q_OBJECT

public:
    static constexpr float MaxAmplitude = 2.0f;
    static constexpr float MaxPhase = 360.0f;

    explicit Diversity(QWidget* parent = nullptr);

    float DiversityAmplitude() const { return _diversityAmplitude; }
    void SetDiversityAmplitudeProperty(float value);
    float DiversityPhase() const { return _diversityPhase; }
    void SetDiversityPhaseProperty(float value);
    bool DiversityLockPhase() const { return _diversityLockPhase; }
    void SetDiversityLockPhaseProperty(bool value);
    bool DiversityLockAmplitude() const { return _diversityLockAmplitude; }
    void SetDiversityLockAmplitudeProperty(bool value);
    float DiversityPhaseStep() const { return _phaseStep; }
    void SetDiversityPhaseStep(float value);
    float DiversityAmplitudeStep() const { return _amplitudeStep; }
    void SetDiversityAmplitudeStep(float value);

    // Store without comparing, then redraw.
    void SetDiversityLockPhase(bool locked);
    void SetDiversityLockAmplitude(bool locked);
    void SetDiversityAmplitude(float amplitude);
    void SetDiversityPhase(float phase);

    // Decimal places of a step: 4 for 0.0001 down to 1 for 0.1, 0 (no rounding) for any other step.
    static int StepSizeToPrecision(float stepSize);

    bool FollowMode() const { return _rightClickToggle; }
    bool PointerOver() const { return _diversityMouseIsActive; }
    bool PointerDown() const { return _diversityMouseIsDown; }

signals:
    void OnAmplitudeChanged(float amplitude);
    void OnPhaseChanged(float phase);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawController(QPainter& painter);
    void Record(const QPointF& position);
    void CalculateValues();

    float _diversityAmplitude = 0.0f;
    float _diversityPhase = 0.0f;
    bool _diversityLockPhase = false;
    bool _diversityLockAmplitude = false;
    float _phaseStep = 0.0f;
    float _amplitudeStep = 0.0f;
    int _phaseRounding = 0;
    int _amplitudeRounding = 0;
    bool _rightClickToggle = false;
    bool _diversityMouseIsActive = false;
    bool _diversityMouseIsDown = false;
    double _diversityMouseCursorX = 0.0;
    double _diversityMouseCursorY = 0.0;
    QPen _circlePen;
    QPen _tipPen;
    QPen _linePen;
    QPen _quadrantPen;
    QBrush _backgroundBrush;
};
