#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// The desktop's file thumbnails, made by the kit itself: pictures through
// Qt's image readers, SVG drawings through QtSvg and a PDF document's first
// page through QtPdf, each scaled to fit the given size with its aspect
// ratio kept. Other files (audio, video, text) get none; their loaders fall
// back as they choose. Any thread.
namespace FileThumbnailer {

std::optional<QImage> thumbnail(const QString& path, QSize maximumSize);

// An SVG drawing rendered at its own size (or fitted into maximumSize when
// given); none when it cannot be read.
std::optional<QImage> renderSVG(const QString& path, std::optional<QSize> maximumSize = std::nullopt);

} // namespace FileThumbnailer
