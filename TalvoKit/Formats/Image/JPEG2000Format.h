#pragma once

#include "TalvoKit/Formats/Image/JPEGFormat.h"

// JPEG 2000 stills; the JPEG settings and keys, always the extension "jp2".
class JPEG2000Format final : public JPEGFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.jpeg2000"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::jpeg2000; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("jp2"); }
};
