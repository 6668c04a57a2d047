/*
 * Describes WebP output with a compression of its own and a size limit. The compression is handed
 * to the encoder through additionalProperties(), in the same form as for JPEG and HEIC.
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

class WebPFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.webp"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::webP; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("webp"); }
    /* WebP allows at most 16383 pixels a side, which is 2^14 - 1. */
    std::optional<Resolution> maximumResolution() const override { return Resolution(16383, 16383); }
    std::optional<QVariantMap> additionalProperties() const override { return compressionFactor(m_compression); }

    int compression() const { return m_compression; }
    void setCompression(int compression) { assign(m_compression, compression); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    int m_compression = 90;
};
