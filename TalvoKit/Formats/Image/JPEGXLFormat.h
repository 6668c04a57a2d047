#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

// JPEG XL stills, encoded by the helper with a distance and an effort.
class JPEGXLFormat final : public BitmapImageFormat
{
    Q_OBJECT

public:
    static QString identifier() { return QStringLiteral("com.halvard.jpegxl"); }
    QString formatIdentifier() const override { return identifier(); }
    BitmapImageFileType bitmapFileFormat() const override { return BitmapImageFileType::jpegXL; }
    std::optional<QString> pathExtension() const override { return QStringLiteral("jxl"); }
    // "JXLDistance" (tenths as a decimal text, "1.0") and "JXLEffort".
    QVariantMap additionalPayloadEntries() const override;

    // In tenths: 10 is a distance of 1.0.
    int distance() const { return m_distance; }
    void setDistance(int distance) { assign(m_distance, distance); }
    int effort() const { return m_effort; }
    void setEffort(int effort) { assign(m_effort, effort); }

    PersistedDictionary dictionaryRepresentation() const override;
    void load(const PersistedDictionary& dictionary) override;

private:
    int m_distance = 10;
    int m_effort = 7;
};
