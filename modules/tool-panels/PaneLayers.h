#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A panel whose layers lie on top of each other, each filling it: the first added at the bottom. A
// hidden layer lets the pointer through to the ones below; a shown one takes what falls on it.
class PaneLayers : public QWidget
{
    Q_OBJECT

public:
    explicit PaneLayers(QWidget* parent = nullptr);

    // Puts `layer` on top of the others.
    void AddLayer(QWidget* layer);

    // The first layer's: the others only cover it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPointer<QWidget>> _layers;
};
