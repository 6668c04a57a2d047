/*
 * Turns a format's quality setting and the group's customizations into FFmpeg rate-control
 * arguments. qualityArguments() picks one of three forms, and a size or bitrate asked for by the
 * group comes before the format's own quality. The bitrate form takes its target and ceiling from
 * effectiveBitrate() and effectiveMaximumBitrate(), which have to agree with each other. The other
 * two forms use a fixed number per quality or the stored custom one. Those stored numbers are
 * saved and loaded on top of what VideoFormat persists.
 */
#include "TalvoKit/Formats/VariableBitrateVideoFormat.h"

#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <cmath>

namespace {

// These texts are the names under which the numbers are saved. After a rename, load() would not
// find entries written before it and would fall back to 0.
const PersistenceKey<int> maximumBitrateKey(QStringLiteral("ZQVideoMaxBitrate"));
const PersistenceKey<int> constantQualityKey(QStringLiteral("HVConstantQuality"));
const PersistenceKey<int> crfKey(QStringLiteral("ZQCRF"));

} // namespace

VariableBitrateVideoFormat::VariableBitrateVideoFormat() = default;

// The preset numbers are also rows of the table in softwareConstantRateFactor(), paired there with
// the numbers of constantRateFactor(), so the three have to change together. Medium, for example,
// is 50 here and 25 there.
int VariableBitrateVideoFormat::constantQuality(const VideoArgumentsContext&) const
{
    switch (quality()) {
    case Quality::low:
        return 30;
    case Quality::medium:
        return 50;
    case Quality::high:
        return 60;
    case Quality::ultra:
        return 85;
    case Quality::custom:
        return m_constantQuality;
    case Quality::copy:
        break;
    }
    HVFatalError(QString());
}

int VariableBitrateVideoFormat::constantRateFactor(const VideoArgumentsContext&) const
{
    switch (quality()) {
    case Quality::low:
        return 30;
    case Quality::medium:
        return 25;
    case Quality::high:
        return 18;
    case Quality::ultra:
        return 12;
    case Quality::custom:
        return m_crf;
    case Quality::copy:
        break;
    }
    HVFatalError(QString());
}

int VariableBitrateVideoFormat::softwareConstantRateFactor(int constantQuality)
{
    struct Row
    {
        int constantQuality;
        int constantRateFactor;
    };
    // The rows must rise by constantQuality without repeats: the search takes the first row that
    // reaches the value, and the distance between neighbours is a divisor.
    static constexpr Row table[] = {{0, 51}, {30, 30}, {50, 25}, {60, 18}, {85, 12}, {100, 0}};
    // Values at or below 0 end here with 51, so the loop can start at index 1 and have a lower row
    // to look back at.
    if (constantQuality <= table[0].constantQuality)
        return table[0].constantRateFactor;
    for (size_t index = 1; index < std::size(table); ++index) {
        const Row& upper = table[index];
        if (constantQuality <= upper.constantQuality) {
            const Row& lower = table[index - 1];
            // 40 lies between the rows {30, 30} and {50, 25}: the position is 10 / 20 = 0.5, the
            // factor 30 + 0.5 * -5 = 27.5, and lround() makes it 28. Without the conversion to
            // double the division would give 0.
            const double position = double(constantQuality - lower.constantQuality)
                                    / double(upper.constantQuality - lower.constantQuality);
            return int(std::lround(lower.constantRateFactor
                                   + position * (upper.constantRateFactor - lower.constantRateFactor)));
        }
    }
    // Reached only above 100, which counts as the best quality.
    return table[std::size(table) - 1].constantRateFactor;
}

QStringList VariableBitrateVideoFormat::constantRateFactorArguments(const VideoArgumentsContext& context) const
{
    return {QStringLiteral("-crf"), QString::number(constantRateFactor(context))};
}

QStringList VariableBitrateVideoFormat::constantQualityArguments(const VideoArgumentsContext& context) const
{
    const QString encoder = codec(context);
    if (encoder == QLatin1String("libx264") || encoder == QLatin1String("libx265"))
        return {QStringLiteral("-crf"), QString::number(softwareConstantRateFactor(constantQuality(context)))};
    return {QStringLiteral("-q:v"), QString::number(constantQuality(context))};
}

// An option whose value is not above 0 is left out, so the list may hold both options, one or
// none.
QStringList VariableBitrateVideoFormat::bitrateForm(const VideoArgumentsContext& context) const
{
    QStringList arguments;
    const int target = effectiveBitrate(context);
    const int ceiling = effectiveMaximumBitrate(context);
    if (target > 0)
        arguments << QStringLiteral("-b:v") << QString::number(target) + QLatin1Char('k');
    if (ceiling > 0)
        arguments << QStringLiteral("-maxrate") << QString::number(ceiling) + QLatin1Char('k');
    return arguments;
}

QStringList VariableBitrateVideoFormat::qualityArguments(const VideoArgumentsContext& context) const
{
    // This has to come first, because constantQuality() and constantRateFactor() stop the process
    // for the copy quality.
    if (quality() == Quality::copy)
        return {};
    const GroupCustomizations& customizations = context.customizations;
    // A constant quality or factor cannot promise a file size, so a size restriction forces the
    // bitrate form even when a custom CRF or CQ is set.
    if (customizations.fileSizeRestriction) {
        HVLog("Using bitrate, there's a file size restriction in place.");
        return bitrateForm(context);
    }
    if (customizations.bitrate || customizations.maxBitrate) {
        HVLog("Using bitrate, there's a bitrate/max bitrate customization.");
        return bitrateForm(context);
    }
    if (quality() == Quality::custom) {
        HVLog([&] {
            // Indexed by the enum's numeric value, so the order must follow CustomQualityType.
            static const char* const names[] = {"bitrate", "constantRateFactor", "constantQuality"};
            return QStringLiteral("Using ") + QString::fromLatin1(names[int(customQualityType())])
                   + QStringLiteral(", as quality is set to Custom.");
        });
        switch (customQualityType()) {
        case CustomQualityType::bitrate:
            return bitrateForm(context);
        case CustomQualityType::constantRateFactor:
            return constantRateFactorArguments(context);
        case CustomQualityType::constantQuality:
            return constantQualityArguments(context);
        }
    }
    // From here on a preset quality applies. A codec that supports both types gets CRF; one that
    // keeps the base class's list, bitrate alone, gets the bitrate form.
    const QList<CustomQualityType> types = supportedQualityTypes();
    if (types.contains(CustomQualityType::constantRateFactor)) {
        HVLog("Using CRF, as it seems to be supported.");
        return constantRateFactorArguments(context);
    }
    if (types.contains(CustomQualityType::constantQuality)) {
        HVLog("Using CQ, as it seems to be supported.");
        return constantQualityArguments(context);
    }
    HVLog("Using bitrate.");
    return bitrateForm(context);
}

// A group maximum serves as target and ceiling alike: 4000 gives "-b:v 4000k -maxrate 4000k". For
// the custom quality a stored ceiling sets the target, so 5000 gives a target of 4800.
int VariableBitrateVideoFormat::effectiveBitrate(const VideoArgumentsContext& context) const
{
    const GroupCustomizations& customizations = context.customizations;
    if (customizations.maxBitrate)
        return *customizations.maxBitrate;
    if (customizations.fileSizeRestriction)
        return VideoFormat::effectiveBitrate(context);
    if (quality() == Quality::custom && m_maximumBitrate > 0)
        return m_maximumBitrate - 200;
    return VideoFormat::effectiveBitrate(context);
}

// Mirrors effectiveBitrate() from the ceiling's side. With a preset quality and a group bitrate of
// 3000 the target is 3000 and the ceiling 3200. Under a size restriction alone both are equal,
// which leaves no room above the rate worked out from the size.
int VariableBitrateVideoFormat::effectiveMaximumBitrate(const VideoArgumentsContext& context) const
{
    const GroupCustomizations& customizations = context.customizations;
    if (customizations.maxBitrate)
        return *customizations.maxBitrate;
    if (customizations.bitrate)
        return *customizations.bitrate + 200;
    if (customizations.fileSizeRestriction)
        return effectiveBitrate(context);
    if (quality() == Quality::custom)
        return customMaximumBitrate();
    return estimatedBitrate(context, maximumBitrateRanges());
}

PersistedDictionary VariableBitrateVideoFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, maximumBitrateKey, m_maximumBitrate);
    PersistedValue::write(dictionary, constantQualityKey, m_constantQuality);
    PersistedValue::write(dictionary, crfKey, m_crf);
    return dictionary;
}

void VariableBitrateVideoFormat::load(const PersistedDictionary& dictionary)
{
    VideoFormat::load(dictionary);
    // A missing entry resets the number to 0 instead of keeping the present one. For the ceiling 0
    // means none, and customMaximumBitrate() then derives it from the custom bitrate.
    setMaximumBitrate(PersistedValue::read(dictionary, maximumBitrateKey).value_or(0));
    setConstantQuality(PersistedValue::read(dictionary, constantQualityKey).value_or(0));
    setCrf(PersistedValue::read(dictionary, crfKey).value_or(0));
}
