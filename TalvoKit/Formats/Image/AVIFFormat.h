/*
 * Describes AVIF as a still-image output by supplying its identifier, file type and extension; the
 * settings and their persistence come from BitmapImageFormat.
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

class AVIFFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.avif"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::avif; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("avif"); }
};
