/*
 * Converts a scaling between its in-memory value, a dictionary and a base64 JSON text, and applies
 * it to frame sizes. A text payload is decoded, parsed and checked to be an object, then passed to
 * the dictionary reader, so both forms share one set of defaults and limits. The value is a
 * variant holding either a percentage or a ResolutionScaling, and the size calculations branch on
 * percentage() first and treat an empty result as proof of the other alternative.
 */
#include "TalvoKit/Values/Scaling.h"

#include "HVCore/Foundation/DictionaryExtensions.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

using namespace TalvoKit::Internal;

namespace {

// Limits applied to a percentage read by fromDictionary; percentual() itself stores its argument
// unchanged.
constexpr qint64 smallestPercentage = 1;
constexpr qint64 largestPercentage = 1000;

// The boolean entry wins over the raw option value, and an unknown raw value ends at
// scaleDownToFit, as does a dictionary with neither entry.
ResolutionScaling::ScaleOptions scaleOptions(const QVariantMap& dictionary)
{
    const auto allowsScalingUp = dictionary.constFind(QStringLiteral("ZQAllowsScalingUp"));
    // The type is tested exactly, so a 1 stored as a number is not taken as true and the lookup
    // moves on to ZQScaleOptions.
    if (allowsScalingUp != dictionary.constEnd() && allowsScalingUp->typeId() == QMetaType::Bool)
        return allowsScalingUp->toBool() ? ResolutionScaling::ScaleOptions::scaleUpOrDownToFit
                                         : ResolutionScaling::ScaleOptions::scaleDownToFit;
    const auto rawValue = exactInteger(dictionary.value(QStringLiteral("ZQScaleOptions")));
    if (rawValue)
        return ResolutionScaling::ScaleOptions::fromRawValue(*rawValue).value_or(
            ResolutionScaling::ScaleOptions::scaleDownToFit);
    return ResolutionScaling::ScaleOptions::scaleDownToFit;
}

ResolutionScaling::Color letterBoxColor(const QVariantMap& dictionary)
{
    const QVariant color = dictionary.value(QStringLiteral("ZQLetterBoxColor"));
    // A missing entry gives an invalid QVariant, which fails this test too and yields black.
    if (color.typeId() != QMetaType::QVariantMap)
        return ResolutionScaling::Color::black();
    const QVariantMap components = color.toMap();
    return {HV::Dictionary::doubleForKey(components, QStringLiteral("r")),
            HV::Dictionary::doubleForKey(components, QStringLiteral("g")),
            HV::Dictionary::doubleForKey(components, QStringLiteral("b"))};
}

CodingError invalidPayload()
{
    return CodingError(CodingError::Kind::invalidValue, {}, QStringLiteral("The payload is invalid."));
}

} // namespace

Scaling Scaling::fromDictionary(const QVariantMap& dictionary)
{
    if (!dictionary.isEmpty()) {
        // An integer percentage decides the result alone, whatever width or height stand beside
        // it. Clamping turns 0 or -20 into 1 and 5000 into 1000.
        if (const auto percentage = exactInteger(dictionary.value(QStringLiteral("ZQPercentage"))))
            return percentual(std::clamp(*percentage, smallestPercentage, largestPercentage));
    }
    const ResolutionScaling resolutionScaling(exactInteger(dictionary.value(QStringLiteral("ZQWidth"))).value_or(0),
                                              exactInteger(dictionary.value(QStringLiteral("ZQHeight"))).value_or(0),
                                              scaleOptions(dictionary), letterBoxColor(dictionary));
    return resolution(resolutionScaling);
}

Scaling Scaling::fromJSONPayload(const QString& payload)
{
    // Without the abort option Qt skips invalid characters and decodes the rest. An empty payload
    // passes here as zero bytes and fails at the JSON step.
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Characters outside Latin-1 become "?", which is no base64 either.
    if (!decoded) {
        printLine(QStringLiteral("Invalid payload."));
        throw invalidPayload();
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded, &parseError);
    // Tested before isObject(), because a failed parse leaves a null document, which is no object
    // either and would lose the parser's message.
    if (parseError.error != QJsonParseError::NoError)
        throw CodingError(CodingError::Kind::dataCorrupted, {},
                          QStringLiteral("The given data was not valid JSON: ") + parseError.errorString());
    if (!document.isObject()) {
        printLine(QStringLiteral("Invalid payload - value is not a dictionary ") + describe(document.toVariant())
                  + QStringLiteral("."));
        throw invalidPayload();
    }
    return fromDictionary(document.object().toVariantMap());
}

std::optional<qint64> Scaling::percentage() const
{
    if (const auto* percentage = std::get_if<qint64>(&m_value))
        return *percentage;
    return std::nullopt;
}

std::optional<ResolutionScaling> Scaling::resolutionScaling() const
{
    if (const auto* resolutionScaling = std::get_if<ResolutionScaling>(&m_value))
        return *resolutionScaling;
    return std::nullopt;
}

Resolution Scaling::resolution(const Resolution& source) const
{
    // A percentage of 150 gives the factor 1.5, and 100 gives 1.0.
    if (const auto percentage = this->percentage())
        return source * (double(*percentage) / 100.0);
    return std::get<ResolutionScaling>(m_value).resolution(source);
}

Resolution Scaling::resolutionRestriction(const std::optional<Resolution>& source) const
{
    // A computed size counts as a restriction only when it differs from the source. At 100 percent
    // the target equals the source, so the percentage branch below reports no limits, just as it
    // does without a source.
    if (source) {
        const Resolution target = resolution(*source);
        if (target != *source)
            return target;
    }
    if (percentage())
        return Resolution::resolutionWithoutLimits();
    return std::get<ResolutionScaling>(m_value).resolutionRestriction();
}

bool Scaling::allowsScalingUp() const
{
    // Exactly 100 keeps the size and therefore does not count as scaling up.
    if (const auto percentage = this->percentage())
        return *percentage > 100;
    return std::get<ResolutionScaling>(m_value).scaleOptions() == ResolutionScaling::ScaleOptions::scaleUpOrDownToFit;
}

QVariantMap Scaling::dictionaryRepresentation() const
{
    if (const auto percentage = this->percentage())
        return {{QStringLiteral("ZQPercentage"), *percentage}};
    return std::get<ResolutionScaling>(m_value).dictionaryRepresentation();
}

QString Scaling::jsonPayload() const
{
    // fromJSONPayload reads this text back through the same dictionary keys.
    const QJsonDocument document(QJsonObject::fromVariantMap(dictionaryRepresentation()));
    return QString::fromLatin1(document.toJson(QJsonDocument::Compact).toBase64());
}

size_t qHash(const Scaling& scaling, size_t seed)
{
    // The leading 0 or 1 marks the alternative, so a percentage and a resolution scaling are mixed
    // into the hash differently.
    if (const auto percentage = scaling.percentage())
        return qHashMulti(seed, 0, *percentage);
    return qHashMulti(seed, 1, *scaling.resolutionScaling());
}
