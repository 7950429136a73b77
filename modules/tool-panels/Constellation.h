#pragma once

#include <QPen>
#include <QPointF>
#include <QWidget>
#include <mutex>
#include <vector>

// The constellation plot of the RDS demodulator ("RdsConstellation"): the latest block of points as
// blue dots on a black field with two light axes through its centre. A value of 1e-6 reaches from the
// centre to an edge; a pair's first value moves its point down, its second to the left. Each block
// replaces the one before; an empty block changes nothing. Measures 150 x 150.
class Constellation : public QWidget
{
    Q_OBJECT

public:
    static constexpr float Range = 1e-6f;
    static constexpr int InitialValues = 200;

    explicit Constellation(QWidget* parent = nullptr);

    // Copies the block (interleaved pairs) and asks for a redraw; an empty block asks for nothing.
    void PointsReady(const std::vector<float>& points);

    // Where the pair (first, second) lands in a plot of w x h: the top left corner of its 1 x 1 square.
    static QPointF Place(float first, float second, double w, double h);

    std::vector<float> Points() const;

    QSize sizeHint() const override { return QSize(150, 150); }
    QSize minimumSizeHint() const override { return QSize(150, 150); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawAxis(QPainter& painter);
    void DrawPoints(QPainter& painter, float xScale, float yScale, const std::vector<float>& points);

    const float _xRange = Range;
    const float _yRange = Range;
    mutable std::mutex _pointsLock;
    std::vector<float> _points;
    QPen _axisPen;
    QPen _pointPen;
};
