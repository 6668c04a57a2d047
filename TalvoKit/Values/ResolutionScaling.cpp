/*
 * Works out the output size for a source frame from a target size and a fitting rule, and writes
 * both, with the bar colour, into a dictionary. The fixed rules return the target unchanged, and
 * the scaling rules leave the work to Resolution::fitting(). Colours are clamped when they are
 * made, and both the hex text and the hashing rely on that.
 */
#include "TalvoKit/Values/ResolutionScaling.h"

#include "HVCore/Localization/Localized.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <algorithm>
#include <cmath>

using namespace TalvoKit::Internal;

namespace {

// NaN has to be caught first, since std::clamp() compares, and comparisons with NaN are false, so
// it would come through unchanged.
double clampedComponent(double value)
{
    if (std::isnan(value))
        return 0;
    // Adding 0 turns -0 into 0, so equal colours hash alike.
    return std::clamp(value, 0.0, 1.0) + 0.0;
}

} // namespace

ResolutionScaling::Color::Color(double r, double g, double b)
    : m_r(clampedComponent(r)), m_g(clampedComponent(g)), m_b(clampedComponent(b))
{
}

QVariantMap ResolutionScaling::Color::dictionaryRepresentation() const
{
    return {{QStringLiteral("r"), m_r}, {QStringLiteral("g"), m_g}, {QStringLiteral("b"), m_b}};
}

QString ResolutionScaling::Color::hexString() const
{
    // Components lie within 0 to 1, so each product lies within 0 to 255 and fills exactly two
    // digits. Truncation makes 0.5 * 255 = 127.5 into 127, written 7F.
    return QString::asprintf("0x%02llX%02llX%02llX", static_cast<long long>(truncatedInteger(m_r * 255)),
                             static_cast<long long>(truncatedInteger(m_g * 255)),
                             static_cast<long long>(truncatedInteger(m_b * 255)));
}

QList<ResolutionScaling::ScaleOptions> ResolutionScaling::ScaleOptions::allCases()
{
    return {scaleDownToFit, scaleUpOrDownToFit, fixed, fixedWithLetterBox};
}

std::optional<ResolutionScaling::ScaleOptions> ResolutionScaling::ScaleOptions::fromRawValue(qint64 rawValue)
{
    // The check comes before the cast, so the switches over the rule meet no value without a case.
    // A new rule needs this bound raised and an entry in allCases().
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return ScaleOptions(Value(rawValue));
}

QString ResolutionScaling::ScaleOptions::label() const
{
    switch (m_value) {
    case scaleDownToFit:
        return Localized(QStringLiteral("Scale Down"), HV::Bundle::talvoKit());
    case scaleUpOrDownToFit:
        return Localized(QStringLiteral("Scale Up or Down"), HV::Bundle::talvoKit());
    case fixed:
        return Localized(QStringLiteral("Fixed"), HV::Bundle::talvoKit());
    case fixedWithLetterBox:
        return Localized(QStringLiteral("Fixed with Letterbox"), HV::Bundle::talvoKit());
    }
    return {};
}

Resolution ResolutionScaling::resolutionRestriction() const
{
    // Both sides must be 0 to lift the limit; 1280 by 0 is returned as it stands.
    if (m_width == 0 && m_height == 0)
        return Resolution::resolutionWithoutLimits();
    return resolution();
}

// With a target of 0 by 0 the rules part: the fixed ones give 0 by 0, while the scaling ones give
// the source, as fitting() ignores a box with a zero side.
Resolution ResolutionScaling::resolution(const Resolution& source) const
{
    switch (m_scaleOptions) {
    case ScaleOptions::fixed:
    case ScaleOptions::fixedWithLetterBox:
        // Both fixed rules give the same size; the padding is not part of this result.
        return resolution();
    case ScaleOptions::scaleDownToFit:
        return source.fitting(resolution(), false);
    case ScaleOptions::scaleUpOrDownToFit:
        return source.fitting(resolution(), true);
    }
    return resolution();
}

QVariantMap ResolutionScaling::dictionaryRepresentation() const
{
    return {
        {QStringLiteral("ZQWidth"), m_width},
        {QStringLiteral("ZQHeight"), m_height},
        {QStringLiteral("ZQLetterBoxColor"), m_letterBoxColor.dictionaryRepresentation()},
        {QStringLiteral("ZQScaleOptions"), m_scaleOptions.rawValue()},
    };
}

size_t qHash(const ResolutionScaling::Color& color, size_t seed)
{
    // 0 and -0 cannot occur: components are clamped to 0...1.
    return qHashMulti(seed, color.r(), color.g(), color.b());
}

size_t qHash(const ResolutionScaling& scaling, size_t seed)
{
    // The bar colour counts even under rules that draw no bars, just as it does in operator==.
    return qHashMulti(seed, scaling.width(), scaling.height(), scaling.letterBoxColor(),
                      scaling.scaleOptions().rawValue());
}
