/*
 * Turns an aspect ratio choice into the number a crop is held to, and a number back into a choice.
 * aspectRatio() is the one table of fixed values, and matching() searches it through allCases(),
 * so a new case with a value needs no change there. The geometry is static and knows nothing of
 * cases: reduced() works in whole numbers, reshaped() in doubles.
 */
#include "Talvo_4/FileTools/CropAspectRatio.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <cmath>
#include <limits>

// Casts each number from 0 up to custom, which holds only while the enumerators run without gaps
// and custom stays last; fromRawValue() takes its upper bound from the same place.
QList<CropAspectRatio> CropAspectRatio::allCases()
{
    QList<CropAspectRatio> cases;
    for (int raw = 0; raw <= int(Type::custom); ++raw)
        cases.append(CropAspectRatio(Type(raw)));
    return cases;
}

std::optional<CropAspectRatio> CropAspectRatio::fromRawValue(const QString& raw)
{
    bool ok = false;
    const int value = raw.toInt(&ok);
    if (!ok || value < 0 || value > int(Type::custom))
        return std::nullopt;
    return CropAspectRatio(Type(value));
}

CropAspectRatio CropAspectRatio::matching(std::optional<double> ratio)
{
    if (!ratio)
        return Type::freeform;
    for (const CropAspectRatio& candidate : allCases()) {
        // The comparison is exact: 1920.0 / 1080.0 and 16.0 / 9.0 round to the same double and
        // match, while 1.78 ends as custom.
        if (const auto fixed = candidate.aspectRatio(); fixed && *fixed == *ratio)
            return candidate;
    }
    return Type::custom;
}

QString CropAspectRatio::label() const
{
    switch (m_type) {
    case Type::freeform: return Localized(QStringLiteral("Freeform"), HVBundle::main());
    case Type::keepAspectRatio: return Localized(QStringLiteral("Keep Original Ratio"), HVBundle::main());
    case Type::square: return Localized(QStringLiteral("Square"), HVBundle::main());
    case Type::twoThree: return QStringLiteral("2:3");
    case Type::fourThree: return QStringLiteral("4:3");
    case Type::fourFive: return QStringLiteral("4:5");
    case Type::sixteenNine: return QStringLiteral("16:9");
    case Type::reallyWideDebug: return QStringLiteral("22:5 (debug)");
    case Type::custom: return Localized(QStringLiteral("Custom"), HVBundle::main());
    }
    return {};
}

std::optional<double> CropAspectRatio::aspectRatio() const
{
    switch (m_type) {
    case Type::square: return 1.0;
    case Type::twoThree: return 2.0 / 3.0;
    case Type::fourThree: return 4.0 / 3.0;
    case Type::fourFive: return 0.8;
    case Type::sixteenNine: return 16.0 / 9.0;
    case Type::reallyWideDebug: return 4.4;
    case Type::freeform:
    case Type::keepAspectRatio:
    case Type::custom:
        break;
    }
    return std::nullopt;
}

QSize CropAspectRatio::reduced(const Resolution& resolution)
{
    qint64 width = resolution.width();
    qint64 height = resolution.height();
    // Zero is divisible by everything: reducing it would never end.
    if (width != 0 && height != 0) {
        // 1920 x 1080 is halved three times to 240 x 135, then loses a 3 (80 x 45) and a 5 (16 x
        // 9).
        for (const qint64 prime : {2, 3, 5, 7, 11, 13}) {
            while (width % prime == 0 && height % prime == 0) {
                width /= prime;
                height /= prime;
            }
        }
    }
    // Saturates where a plain narrowing to int would change the value.
    const auto clamped = [](qint64 value) {
        return int(qBound(qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
    };
    return {clamped(width), clamped(height)};
}

QRectF CropAspectRatio::reshaped(const QRectF& crop, double ratio, double pictureHeight)
{
    // A crop of zero height has no quotient to compare, so it counts as already having an infinite
    // ratio.
    if (crop.height() == 0 ? std::isinf(ratio) : crop.width() / crop.height() == ratio)
        return crop;
    QRectF candidate(crop.x(), crop.y(), crop.width(), crop.width() / ratio);
    // In a picture 1080 high at ratio 1, a crop 800 wide at y 700 would end at 1500, so its top
    // moves to 280; one 1920 wide is too tall and becomes 1080 x 1080 at y 0.
    if (candidate.y() + candidate.height() > pictureHeight) {
        if (candidate.height() < pictureHeight)
            candidate.moveTop(pictureHeight - candidate.height());
        else
            candidate = QRectF(candidate.x(), 0, ratio * pictureHeight, pictureHeight);
    }
    return candidate;
}
