#pragma once

#include <QColor>
#include <QFrame>

// A panel filled with one colour inside rounded corners; its children draw over it.
class RoundedPanel : public QFrame
{
    Q_OBJECT

public:
    RoundedPanel(QColor background, double cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _background;
    double _cornerRadius;
};
