/*
 * Describes PNG output, whose one setting of its own is interlacing. The flag goes from
 * setInterlaced() or load() to the encoder through additionalProperties().
 */
#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

class PNGFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.png"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::png; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("png"); }
    /* The property is present even when interlacing is off, with the value false, so the result is
       never an empty optional as in the base. */
    std::optional<QVariantMap> additionalProperties() const override
    {
        return QVariantMap{{QStringLiteral("NSImageInterlaced"), m_isInterlaced}};
    }

    bool isInterlaced() const { return m_isInterlaced; }
    void setInterlaced(bool interlaced) { assign(m_isInterlaced, interlaced); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    bool m_isInterlaced = false;
};
