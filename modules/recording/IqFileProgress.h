#pragma once

#include <QBrush>
#include <QWidget>
#include <cstdint>

// The seek bar of IQ playback: a rounded grey track with the played part filled in the accent colour,
// W x current / total wide. A press or a drag on the bar's band reports the position under the pointer
// as x / W x total whole seconds (OnPositionChanged); the release reports the last accepted position
// again, and nothing when the gesture never touched the band. Draws no text.
class IqFileProgress : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(std::uint32_t CurrentTimeSeconds READ CurrentTimeSeconds WRITE SetCurrentTimeSeconds)
    Q_PROPERTY(std::uint32_t TotalTimeSeconds READ TotalTimeSeconds WRITE SetTotalTimeSeconds)

public:
    // The band that takes the pointer; the fill is one pixel lower, the border one pixel higher.
    static constexpr int BarHeight = 20;
    static constexpr float CornerRadius = 5.0f;

    // Takes the fill from the theme's "Brush/Accent"; without it the control cannot be made (std::logic_error).
    explicit IqFileProgress(QWidget* parent = nullptr);

    std::uint32_t CurrentTimeSeconds() const { return _currentTimeSeconds; }
    void SetCurrentTimeSeconds(std::uint32_t value);
    std::uint32_t TotalTimeSeconds() const { return _totalTimeSeconds; }
    // A new length starts the position at 0.
    void SetTotalTimeSeconds(std::uint32_t value);

    // The bar's top edge in a control `height` high: above the centre, above the top for a low control.
    static double BarTop(double height) { return height / 2.0 - 17.5 - BarHeight / 2.0; }
    // The played part of a bar `barWidth` wide, 0..barWidth (a total of 0 fills it once anything played).
    static double FillWidth(double barWidth, std::uint32_t current, std::uint32_t total);
    // Whether a pointer at whole-pixel (x, y) lies on the bar: strictly inside its width and its band.
    bool Accepts(int x, int y) const;

signals:
    void OnPositionChanged(std::uint32_t newPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateGeometry();
    // Takes the pointer when it lies on the bar; true when it did.
    bool Take(const QPointF& position);
    void UpdatePosition();

    QColor _backgroundColour{0, 0, 255, 0};
    QBrush _iqBrush;
    QColor _borderColour{0x5C, 0x5C, 0x5C};
    double _iqBarWidth = 0.0;
    std::uint32_t _totalTimeSeconds = 0;
    std::uint32_t _currentTimeSeconds = 0;
    bool _iqProgressMouseIsDown = false;
    // The gesture under way took at least one position on the bar.
    bool _positionTaken = false;
    double _minY = 0.0;
    double _maxY = 0.0;
    double _newPosition = 0.0;
};
