#pragma once

#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/ResolutionScaling.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

// How an output frame is sized: a percentage of the source, or a target
// size with a fitting rule.
class Scaling final
{
public:
    enum class Kind { percentual, resolution };

    // Output size = source size times percentage / 100.
    static Scaling percentual(qint64 percentage) { return Scaling(percentage); }
    static Scaling resolution(const ResolutionScaling& resolutionScaling) { return Scaling(resolutionScaling); }

    // The dictionary form; never fails (missing entries take their defaults).
    // A stored percentage outside 1 to 1000 is clamped into that range.
    static Scaling fromDictionary(const QVariantMap& dictionary);
    // The base64 JSON payload form. Throws CodingError (after a plain line on
    // standard output) for a text that is no base64 or whose JSON is not an
    // object; the JSON reader's own failure is thrown as a CodingError too.
    static Scaling fromJSONPayload(const QString& payload);

    Kind kind() const { return m_value.index() == 0 ? Kind::percentual : Kind::resolution; }
    std::optional<qint64> percentage() const;
    std::optional<ResolutionScaling> resolutionScaling() const;

    // The output size for a source frame.
    Resolution resolution(const Resolution& source) const;
    // The largest size this scaling allows for the source;
    // Resolution::resolutionWithoutLimits() means none.
    Resolution resolutionRestriction(const std::optional<Resolution>& source) const;
    bool allowsScalingUp() const;

    // "ZQPercentage" alone for a percentage, the resolution entries otherwise.
    QVariantMap dictionaryRepresentation() const;
    // The dictionary form as compact JSON in standard base64.
    QString jsonPayload() const;

    bool operator==(const Scaling&) const = default;

private:
    explicit Scaling(qint64 percentage) : m_value(percentage) {}
    explicit Scaling(const ResolutionScaling& resolutionScaling) : m_value(resolutionScaling) {}

    std::variant<qint64, ResolutionScaling> m_value;
};

size_t qHash(const Scaling& scaling, size_t seed = 0);
