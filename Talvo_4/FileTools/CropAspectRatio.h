#pragma once

#include "TalvoKit/Values/Resolution.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// The ratios the crop rectangle can be held to (width / height), in the
// order the picker offers them, and the reshaping of a rectangle to one.
class CropAspectRatio final
{
public:
    enum class Type { freeform, keepAspectRatio, square, twoThree, fourThree, fourFive, sixteenNine, reallyWideDebug, custom };

    CropAspectRatio() = default;
    constexpr CropAspectRatio(Type type) : m_type(type) {}

    static QList<CropAspectRatio> allCases();
    static std::optional<CropAspectRatio> fromRawValue(const QString& raw);
    // The case of a ratio found on opening: none is freeform, a ratio of a
    // fixed case that case (exactly), any other custom; never
    // keepAspectRatio.
    static CropAspectRatio matching(std::optional<double> ratio);

    Type type() const { return m_type; }
    // "0" to "8".
    QString rawValue() const { return QString::number(int(m_type)); }
    int id() const { return int(m_type); }
    bool isPrivate() const { return false; }
    // "Freeform", "Keep Original Ratio", "Square" and "Custom" localized;
    // the ratios as they stand.
    QString label() const;
    // The fixed ratio of the case; none for freeform, keepAspectRatio and
    // custom.
    std::optional<double> aspectRatio() const;

    bool operator==(const CropAspectRatio&) const = default;

    // The whole-number ratio of a size with the common factors 2, 3, 5, 7, 11
    // and 13 taken out (640 x 360: 16:9); a size with a zero side stays as
    // it is.
    static QSize reduced(const Resolution& resolution);
    // The rectangle reshaped to the ratio inside a picture `pictureHeight`
    // high: the height follows the width, moved up or, when too tall, the
    // full height with the width following it. x never changes.
    static QRectF reshaped(const QRectF& crop, double ratio, double pictureHeight);

private:
    Type m_type = Type::freeform;
};
