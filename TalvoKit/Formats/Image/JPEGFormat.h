/*
 * Holds the JPEG compression and extension option and reports them, with a size limit, to the code
 * that builds the output. JPEG2000Format derives from this class and replaces the identifier, file
 * type and extension, but keeps the compression, persistence and size limit. A change to those
 * members therefore affects both formats.
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

// JPEG stills with a compression quality in percent.
class JPEGFormat : public BitmapImageFormat
{
    Q_OBJECT

public:
    enum class PathExtension { jpg, jpeg };

    static QString identifier() { return QStringLiteral("com.halvard.jpeg"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::jpeg; }
    std::optional<QString> pathExtension() const override;
    // Slightly below 65535, the largest side that JPEG's 16-bit size fields can hold.
    std::optional<Resolution> maximumResolution() const override { return Resolution(65000, 65000); }
    bool supportsScalableCompression() const override { return true; }
    std::optional<QVariantMap> additionalProperties() const override { return compressionFactor(m_compression); }

    int compression() const { return m_compression; }
    void setCompression(int compression) { assign(m_compression, compression); }
    PathExtension pathExtensionOption() const { return m_pathExtensionOption; }
    void setPathExtensionOption(PathExtension option) { assign(m_pathExtensionOption, option); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    // Must match the fallback in load(), as must the jpg option below.
    int m_compression = 95;
    PathExtension m_pathExtensionOption = PathExtension::jpg;
};

TALVO_KIT_ENUM(JPEGFormat::PathExtension, QString, {jpg, QStringLiteral("jpg"), "jpg"},
               {jpeg, QStringLiteral("jpeg"), "jpeg"});
