/*
 * Paints a seek bar and turns pointer positions on it into whole seconds. The bar's width and band
 * are stored by UpdateGeometry, which runs before each paint and each pointer test, so both work
 * from the same numbers. A gesture lasts from press to release; while it holds a taken position,
 * that position drives the fill in place of the playback time.
 */
#include "modules/recording/IqFileProgress.h"

#include "Themes/ThemeRegistry.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <stdexcept>

IqFileProgress::IqFileProgress(QWidget* parent) : QWidget(parent)
{
    const std::optional<QColor> accent = ThemeRegistry::Instance().Colour(QStringLiteral("Brush/Accent"));
    if (!accent)
        throw std::logic_error("The theme has no \"Brush/Accent\"");
    _iqBrush = QBrush(*accent);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumHeight(BarHeight);
}

void IqFileProgress::SetCurrentTimeSeconds(std::uint32_t value)
{
    _currentTimeSeconds = value;
    update();
}

void IqFileProgress::SetTotalTimeSeconds(std::uint32_t value)
{
    // Setting the same length again keeps the position.
    if (value != _totalTimeSeconds) {
        _totalTimeSeconds = value;
        _currentTimeSeconds = 0;
    }
    update();
}

double IqFileProgress::FillWidth(double barWidth, std::uint32_t current, std::uint32_t total)
{
    // Also keeps a zero out of the inner division. With a bar 400 wide, 30 of 120 seconds gives
    // 400 / 4 = 100.
    if (current == 0)
        return 0.0;
    // Double precision, as W / (total / current): a total of 0 gives infinity, limited to the bar.
    const double width = barWidth / (static_cast<double>(total) / static_cast<double>(current));
    return std::clamp(width, 0.0, barWidth);
}

bool IqFileProgress::Accepts(int x, int y) const
{
    return x > 0 && x < _iqBarWidth && y > _minY && y < _maxY;
}

void IqFileProgress::UpdateGeometry()
{
    if (width() == 0 || height() == 0)
        return;
    _iqBarWidth = width();
    // At a height of 50 the top is 25 - 17.5 - 10 = -2.5 and the band ends at 17.5, so a y from 0
    // to 17 is accepted.
    _minY = BarTop(height());
    _maxY = _minY + BarHeight;
}

void IqFileProgress::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateGeometry();
}

void IqFileProgress::paintEvent(QPaintEvent*)
{
    const double w = width();
    const double h = height();
    if (w == 0 || h == 0)
        return;
    UpdateGeometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), _backgroundColour);

    const double top = BarTop(h);
    painter.setBrush(_borderColour);
    painter.drawRoundedRect(QRectF(0.0, top - 1.0, w + 1.0, BarHeight + 1), std::min<double>(CornerRadius, (w + 1) / 2),
                            CornerRadius);
    // At time 0 no fill is drawn, even during a drag.
    if (_currentTimeSeconds == 0)
        return;
    const double fill = _iqProgressMouseIsDown && _positionTaken
                            ? std::clamp(_newPosition, 0.0, _iqBarWidth)
                            : FillWidth(_iqBarWidth, _currentTimeSeconds, _totalTimeSeconds);
    painter.setBrush(_iqBrush);
    painter.drawRoundedRect(QRectF(0.0, top, fill, BarHeight - 1), std::min<double>(CornerRadius, fill / 2),
                            CornerRadius);
}

bool IqFileProgress::Take(const QPointF& position)
{
    UpdateGeometry();
    // Whole pixels, truncated toward zero.
    const int x = static_cast<int>(position.x());
    const int y = static_cast<int>(position.y());
    if (!Accepts(x, y))
        return false;
    _newPosition = x;
    _positionTaken = true;
    return true;
}

void IqFileProgress::mousePressEvent(QMouseEvent* event)
{
    _iqProgressMouseIsDown = true;
    _positionTaken = false;
    if (Take(event->position())) {
        UpdatePosition();
        update();
    }
    // Accepted beside the band too, so that the press does not go on to the parent widget.
    event->accept();
}

void IqFileProgress::mouseMoveEvent(QMouseEvent* event)
{
    if (!_iqProgressMouseIsDown)
        return QWidget::mouseMoveEvent(event);
    if (Take(event->position())) {
        UpdatePosition();
        update();
    }
}

void IqFileProgress::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the repaint, so that the fill follows the playback time again.
    _iqProgressMouseIsDown = false;
    QWidget::mouseReleaseEvent(event);
    // Only a gesture that touched the bar seeks: a click beside it leaves the playback where it is.
    if (_positionTaken)
        UpdatePosition();
    _positionTaken = false;
    update();
}

void IqFileProgress::UpdatePosition()
{
    const double position = _iqBarWidth == 0.0 ? 0.0 : _newPosition / _iqBarWidth * _totalTimeSeconds;
    // The fraction is cut off: x 101 of 400 in 120 seconds is 30.3, reported as 30. The clamp
    // comes before the cast, since converting a double that is out of range is undefined.
    emit OnPositionChanged(static_cast<std::uint32_t>(std::clamp(position, 0.0, 4294967295.0)));
}
