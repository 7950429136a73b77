#pragma once

#include <QAbstractButton>

// A switch that slides a knob between off and on. Its text, when it has one, is a header above the
// switch; the switch shows no "On" or "Off" caption. Disabled, the whole switch is drawn at half opacity.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(const QString& header = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The track of the switch, in the widget's coordinates.
    QRectF TrackRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool _pointerOver = false;
};
