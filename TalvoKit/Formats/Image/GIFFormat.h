/*
 * Describes GIF output by a fixed file type, identifier and extension; the settings and their
 * persistence come unchanged from BitmapImageFormat, and no encoder properties are given.
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

class GIFFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.gif"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::gif; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("gif"); }
};
