/*
 * Adds a compression and a choice of file extension to the base's still-image settings. The
 * compression reaches the encoder through additionalProperties(), while the option decides what
 * pathExtension() returns. Both are written by dictionaryRepresentation() and restored by load().
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

// HEIC/HEIF stills with a compression quality in percent.
class HEICFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    enum class PathExtension { heif, heic };

    static QString identifier() { return QStringLiteral("com.halvard.heic"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::heic; }
    // The option changes the file name only: the file type stays heic for either choice.
    std::optional<QString> pathExtension() const override;
    bool supportsScalableCompression() const override { return true; }
    std::optional<QVariantMap> additionalProperties() const override { return compressionFactor(m_compression); }

    int compression() const { return m_compression; }
    void setCompression(int compression) { assign(m_compression, compression); }
    PathExtension pathExtensionOption() const { return m_pathExtensionOption; }
    void setPathExtensionOption(PathExtension option) { assign(m_pathExtensionOption, option); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    // This 90 and the heif below are also the fallbacks in load(), so the two places must change
    // together.
    int m_compression = 90;
    PathExtension m_pathExtensionOption = PathExtension::heif;
};

TALVO_KIT_ENUM(HEICFormat::PathExtension, QString, {heif, QStringLiteral("heif"), "heif"},
               {heic, QStringLiteral("heic"), "heic"});
