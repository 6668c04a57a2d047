/*
 * Looks the picture up by its key first and runs the drawing only on a miss.
 */
#include "Talvo_4/QueueViews/CachedPicture.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

QPixmap cachedPicture(const QString& key, const QSize& size, qreal ratio, const std::function<void(QPainter&)>& draw)
{
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    draw(painter);
    painter.end();
    picture = QPixmap::fromImage(image);
    // At ratio 2 a size of 100 by 40 is painted on 200 by 80 pixels; this makes it draw as 100 by
    // 40.
    picture.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, picture);
    return picture;
}
