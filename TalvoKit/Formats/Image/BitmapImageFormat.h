#pragma once

#include "TalvoKit/Formats/Format.h"
#include "TalvoKit/Formats/Image/BitmapImageFileType.h"
#include "TalvoKit/Values/Scaling.h"

#include <QVariantMap>

#include <optional>

// The base of the still-image output formats. The conversion helper writes
// the file; the format holds the settings, persists them and tells the
// payload builder the file type and encoder properties.
class BitmapImageFormat : public Format
{
    Q_OBJECT

public:
    BitmapImageFormat();

    // None keeps the source's depth.
    std::optional<int> bitsPerSample() const { return m_bitsPerSample; }
    void setBitsPerSample(std::optional<int> bits) { assign(m_bitsPerSample, bits); }
    // Kilobytes of 1,000 bytes; none: no limit.
    std::optional<int> fileSizeRestriction() const { return m_fileSizeRestriction; }
    void setFileSizeRestriction(std::optional<int> kilobytes) { assign(m_fileSizeRestriction, kilobytes); }
    int fileSizeRestrictionMargin() const { return m_fileSizeRestrictionMargin; }
    void setFileSizeRestrictionMargin(int kilobytes) { assign(m_fileSizeRestrictionMargin, kilobytes); }
    bool fileSizeRestrictionUsesCompression() const { return m_fileSizeRestrictionUsesCompression; }
    void setFileSizeRestrictionUsesCompression(bool uses) { assign(m_fileSizeRestrictionUsesCompression, uses); }
    const std::optional<Scaling>& scaling() const { return m_scaling; }
    void setScaling(std::optional<Scaling> scaling) { assign(m_scaling, std::move(scaling)); }

    // Encoder properties under the platform's property names
    // ("NSImageCompressionFactor", "NSImageInterlaced"); none: no properties.
    virtual std::optional<QVariantMap> additionalProperties() const { return std::nullopt; }
    // Extra entries of the helper payload.
    virtual QVariantMap additionalPayloadEntries() const { return {}; }
    virtual BitmapImageFileType bitmapFileFormat() const = 0;
    virtual std::optional<Resolution> maximumResolution() const { return std::nullopt; }
    virtual std::optional<QString> pathExtension() const { return std::nullopt; }
    virtual bool supportsScalableCompression() const { return false; }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

protected:
    static QVariantMap compressionFactor(int compression);

private:
    std::optional<int> m_bitsPerSample;
    std::optional<int> m_fileSizeRestriction;
    int m_fileSizeRestrictionMargin = 0;
    bool m_fileSizeRestrictionUsesCompression = false;
    std::optional<Scaling> m_scaling;
};
