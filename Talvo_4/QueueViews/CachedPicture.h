#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// A picture of the queue's views drawn once for each key and kept in the
// application's pixmap cache: every row a scroll brings paints its card,
// shadow, capsule and header again. The drawing gets an antialiased painter
// on a transparent picture of `size` (in the view's units) at the device
// pixel ratio; the key names everything the drawing depends on.
QPixmap cachedPicture(const QString& key, const QSize& size, qreal ratio, const std::function<void(QPainter&)>& draw);
