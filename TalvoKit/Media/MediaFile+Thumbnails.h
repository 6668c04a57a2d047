#pragma once

#include <QImage>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// The desktop thumbnail of a file at most 1024 by 1024 pixels, or none
// (logged). Made on the thread pool; never throws.
QCoro::Task<std::optional<QImage>> createSystemThumbnail(QUrl url);
