#pragma once

#include "Controls/CachedPicture.h"

#include <QBrush>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <utility>

class QPainter;

// The frequency read-out: ten digits in hertz grouped by thousands, with an "Hz" marker. A click on the
// upper or lower half of a digit, or the wheel over it, steps the frequency by the digit's place value; a
// right click starts typing in kilohertz, accepted with a unit key. The control never changes its own
// value: every change is raised as OnFrequencyChanged and comes back through Frequency.
class Digits : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qint64 Frequency READ Frequency WRITE SetFrequency)
    Q_PROPERTY(double SmallFontSize READ SmallFontSize WRITE SetSmallFontSize)

public:
    enum class DigitRegion : std::int32_t { UpperHalf = 0, LowerHalf = 1 };

    static constexpr std::int64_t MaxFrequency = 2000000000;
    static constexpr double FontSizeDefault = 32.0;
    static constexpr int StartDigit = 3;
    static constexpr int SpacerInterval = 4;
    static constexpr int DigitCount = 16;

    explicit Digits(QWidget* parent = nullptr);

    std::int64_t Frequency() const { return _frequency; }
    void SetFrequency(std::int64_t frequency);
    const CachedPicture& Picture() const { return _picture; }
    double SmallFontSize() const { return _fontSize; }
    void SetSmallFontSize(double size);
    double BigFontSize() const { return _fontSize * 1.5; }
    double MarkerFontSize() const { return _fontSize * 1.5 * 0.5; }

    bool IsEditing() const { return _editModeEnabled; }
    // The position (3..15) and half under a point; position 0 when no digit is there.
    std::pair<int, DigitRegion> PositionToDigit(QPointF point) const;
    // Where a digit lies, for pointing at it (an empty rectangle for a group mark or no digit).
    QRectF DigitRect(int position) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void OnFrequencyChanged(quint64 newFrequency);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    static bool IsSpacer(int position) { return position % SpacerInterval == 0; }
    static bool IsBig(int position) { return DigitCount - position > 3; }
    static std::int64_t PlaceValue(int position);

    QFont FontOf(double pixelSize) const;
    // Everything the readout's picture shows.
    QString PictureKey() const;
    void DrawReadout(QPainter& painter);
    void UpdateTextSizes();
    double ReadoutWidth() const;

    void DigitUp();
    void DigitDown();
    void Raise(std::int64_t newFrequency);

    static bool ParseTyped(const QString& text, double& value);
    std::int64_t GetEditModeFrequency() const;
    void AppendDigit(int digit);
    void AppendDecimalPoint();
    void AcceptFrequency(std::int64_t multiplier);
    void LeaveEditMode();

    QSizeF _digitSize;
    QSizeF _smallDigitSize;
    QSizeF _spacerSize;
    double _markerBaseline = 0.0;
    bool _showMarker = true;
    QBrush _bigDigitBrush{QColor(0xFF, 0xFF, 0xFF)};
    QBrush _smallDigitBrush{QColor(0xFF, 0xFF, 0xFF)};
    QBrush _activeDigitBrush{QColor(0x00, 0x78, 0xD7)};
    QBrush _editModeDigitBrush{QColor(0xFF, 0xFF, 0x00)};
    QBrush _disabledBrush{QColor(0x50, 0x50, 0x50)};
    QBrush _markerBrush{QColor(0xFF, 0xFF, 0xFF)};
    QBrush _backgroundBrush{QColor(0, 0, 0, 30)};
    double _fontSize = FontSizeDefault;
    int _activeDigit = 0;
    DigitRegion _digitRegion = DigitRegion::LowerHalf;
    std::int64_t _frequency = 0;
    bool _editModeEnabled = false;
    QString _editModeFrequency;
    CachedPicture _picture;
};
