#pragma once

#include "Controls/CachedPicture.h"

#include <QColor>
#include <QString>
#include <QWidget>

// A small outlined word over the display ("HDR", "Overload"): a rounded 2 px outline in the badge's
// colour on a transparent ground, semi-bold text in the theme's colour, the whole at 0.8 opacity.
class Badge : public QWidget
{
    Q_OBJECT

public:
    Badge(const QString& text, const QColor& outline, QWidget* parent = nullptr);

    QString Text() const { return _text; }
    QColor Outline() const { return _outline; }
    const CachedPicture& Picture() const { return _picture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    QColor _outline;
    CachedPicture _picture;
};
