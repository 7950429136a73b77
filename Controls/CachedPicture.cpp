/*
 * Serves repeated repaints from a stored image and calls the paint callback only when the key,
 * pixel size or ratio differs from the stored ones.
 */
#include "Controls/CachedPicture.h"

#include <QPainter>
#include <QSize>
#include <cmath>

void CachedPicture::Draw(QPainter& painter, const QSize& size, double ratio, const QString& key,
                         const std::function<void(QPainter&)>& paint)
{
    if (size.isEmpty())
        return;
    // Rounded up so a fractional ratio cuts nothing off: 101 at 1.25 is 126.25, hence 127 pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                       static_cast<int>(std::ceil(size.height() * ratio)));
    if (_image.isNull() || _image.size() != pixels || _image.devicePixelRatio() != ratio || _key != key) {
        _image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        _image.setDevicePixelRatio(ratio);
        _image.fill(Qt::transparent);
        QPainter picture(&_image);
        paint(picture);
        _key = key;
        ++_renders;
    }
    painter.drawImage(QPointF(0, 0), _image);
}
