/*
 * Describes TIFF output by a fixed file type and identifier and the short extension "tif";
 * settings and persistence are the base's, and no encoder properties are given.
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

class TIFFFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.tiff"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::tiff; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("tif"); }
};
