/*
 * Chooses the MP3 encoder's arguments and decides when an MP3 source can be copied, leaning on
 * LossyAudioFormat for constant bitrates and for the first copy check.
 */
#include "TalvoKit/Formats/Audio/MP3Format.h"

#include "TalvoKit/Values/ClosestMember.h"

#include <QMap>

QStringList MP3Format::encoderArguments(const AudioArgumentsContext&) const
{
    if (quality() == Quality::custom)
        return {QStringLiteral("-joint_stereo"), QStringLiteral("0")};
    return {};
}

QStringList MP3Format::bitrateArguments(const AudioArgumentsContext& context) const
{
    // A customized bitrate goes to the base class even with the variable type, so the table below
    // serves only the format's own bitrate.
    if (context.customizations.audioBitrate || effectiveBitrateType() != BitrateType::variable)
        return LossyAudioFormat::bitrateArguments(context);
    static const QMap<int, int> table{{245, 0}, {225, 1}, {190, 2}, {175, 3}, {165, 4},
                                      {130, 5}, {115, 6}, {100, 7}, {85, 8},  {65, 9}};
    // At a bitrate of 200 the nearest key is 190, giving "-qscale:a 2"; a lower scale means a
    // higher bitrate.
    const int key = closestMember(table.keys(), bitrate());
    return {QStringLiteral("-qscale:a"), QString::number(table.value(key))};
}

bool MP3Format::canBeCopied(const AudioTrack& track, const AudioArgumentsContext& context) const
{
    static const QList<int> frequencies{16000, 22050, 32000, 44100, 48000};
    return LossyAudioFormat::canBeCopied(track, context) && track.format().startsWith(QLatin1String("mp3"))
           && frequencies.contains(track.frequency());
}
