/*
 * Makes the small decisions behind an audio command line: channel count, sample rate, pan filter,
 * and the errors for conversions that cannot be built. The builder template in the header calls
 * these functions while it assembles FFmpeg arguments. A pan from panFilter() is first written as
 * an ordinary option, then extractAudioFilters() takes it out again so that it can share one chain
 * with volume and tempo.
 */
#include "TalvoKit/Arguments/AudioFilesArgumentBuilder.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

#include <QRegularExpression>

#include <algorithm>

namespace AudioArguments {

bool lowPowerMode()
{
    return TalvoKitSettings::kit().lowPowerMode();
}

int nearestFrequency(int sourceRate, QList<int> supportedRates)
{
    // The list is a copy, so sorting leaves the caller's order alone. Ascending order with the
    // strict comparison below settles ties: 46050 lies 1950 from both 44100 and 48000 and gives
    // 44100.
    std::sort(supportedRates.begin(), supportedRates.end());
    // Needs at least one rate; frequencyArguments() returns before calling when the format lists
    // none.
    int best = supportedRates.first();
    for (const int rate : supportedRates) {
        if (std::abs(rate - sourceRate) < std::abs(best - sourceRate))
            best = rate;
    }
    return best;
}

int channelCount(AudioFormat::Channels channels, int sourceChannels, int maximumChannels)
{
    switch (channels) {
    case AudioFormat::Channels::mono:
        return 1;
    case AudioFormat::Channels::stereo:
        return 2;
    case AudioFormat::Channels::surround:
        // Stereo becomes 6 channels whatever the maximum, matching the 5.1 pan below. Other
        // sources are only capped: 8 channels with a maximum of 6 give 6, and mono stays 1.
        return sourceChannels == 2 ? 6 : std::min(sourceChannels, maximumChannels);
    case AudioFormat::Channels::asSource:
        break;
    }
    return std::min(sourceChannels, maximumChannels);
}

std::optional<QString> panFilter(int sourceChannels, AudioFormat::Channels channels)
{
    // Tested first and without regard to the format, so it applies to a mono output too. Only the
    // first two channels are kept; the rest are dropped, not mixed in.
    if (sourceChannels >= 10)
        return QStringLiteral("pan=stereo|c0=c0|c1=c1");
    // The "<" makes FFmpeg scale the LFE gains to a total of 1, which avoids clipping when left
    // and right are summed.
    if (sourceChannels == 2 && channels == AudioFormat::Channels::surround)
        return QStringLiteral("pan=5.1(side)|FL=FL|FR=FR|FC=0.2*FR+0.2*FL|LFE<FR+FL|SL=FL|SR=FR");
    return std::nullopt;
}

QStringList extractAudioFilters(QStringList& arguments)
{
    // Anchored at both ends, so "-filter:a:0" matches but "-filter_complex" does not.
    static const QRegularExpression option(QStringLiteral("^(-af|-filter:a(:\\d+)?)$"));
    QStringList filters;
    for (qsizetype index = 0; index < arguments.size();) {
        if (!option.match(arguments[index]).hasMatch()) {
            ++index;
            continue;
        }
        // After a removal the next argument slides into this index, so the index must not advance.
        // An option at the very end has no value and is dropped without adding a filter.
        if (index + 1 < arguments.size()) {
            filters.append(arguments[index + 1]);
            arguments.remove(index, 2);
        } else {
            arguments.remove(index);
        }
    }
    return filters;
}

ArgumentBuilderError stitchingCopyError(const QString& presetName)
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("Stitching multiple files is not compatible with the Copy option used by the preset '%@'."),
                  QVariantList{presetName}),
        Localized(QStringLiteral("Select a different preset or modify the current one."), HV::Bundle::talvoKit()));
}

ArgumentBuilderError nothingToConvertError()
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("The file has no enabled audio or video stream to convert."), HV::Bundle::talvoKit()),
        Localized(QStringLiteral("Enable at least one track of the file."), HV::Bundle::talvoKit()));
}

ArgumentBuilderError noFileError()
{
    return ArgumentBuilderError::custom(Localized(QStringLiteral("There is no file to convert."), HV::Bundle::talvoKit()));
}

} // namespace AudioArguments
