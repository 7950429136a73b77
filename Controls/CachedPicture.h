#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QPainter;
class QSize;

// A widget's own picture, kept while what it shows stays the same. A widget laid over the spectrum is
// repainted with every frame drawn beneath it; with its picture kept, such a repaint is one blit
// rather than a new layout of its text and a new stroke of its outline.
class CachedPicture
{
public:
    // Draws the picture at the painter's origin. `key` names everything the picture shows; when it,
    // the size or the pixel ratio changed, `paint` draws the picture anew onto a transparent ground.
    void Draw(QPainter& painter, const QSize& size, double ratio, const QString& key,
              const std::function<void(QPainter&)>& paint);
    // How many times the picture was drawn anew.
    int Renders() const { return _renders; }

private:
    QImage _image;
    QString _key;
    int _renders = 0;
};
