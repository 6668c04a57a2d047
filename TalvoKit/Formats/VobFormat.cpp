/*
 * Chooses the Vorbis encoder's quality arguments: a customized audio bitrate wins over the quality
 * setting, a custom quality has its own bitrate turned into a scale through the table, and the
 * fixed qualities carry a scale of their own.
 */
#include "TalvoKit/Formats/VobFormat.h"

#include "TalvoKit/Values/ClosestMember.h"

#include <QMap>

QStringList VobFormat::bitrateArguments(const AudioArgumentsContext& context) const
{
    static const QMap<int, int> table{{500, 10}, {320, 9}, {256, 8}, {224, 7}, {192, 6}, {160, 5},
                                      {128, 4},  {112, 3}, {96, 2},  {80, 1},  {64, 0}};
    const auto scale = [](int bitrate) {
        // A bitrate missing from the table would read as 0, so closestMember() has to return one
        // of the keys; 192 gives "6".
        return QString::number(table.value(closestMember(table.keys(), bitrate)));
    };
    if (context.customizations.audioBitrate)
        return {QStringLiteral("-qscale:a"), scale(*context.customizations.audioBitrate)};
    switch (quality()) {
    case Quality::custom:
        return {QStringLiteral("-qscale:a"), scale(bitrate())};
    case Quality::low:
        return {QStringLiteral("-q:a"), QStringLiteral("1")};
    case Quality::medium:
        return {QStringLiteral("-q:a"), QStringLiteral("4")};
    case Quality::high:
        return {QStringLiteral("-q:a"), QStringLiteral("7")};
    case Quality::ultra:
        return {QStringLiteral("-q:a"), QStringLiteral("10")};
    case Quality::copy:
        break;
    }
    // Copy ends up here, so a track that is encoded after all still gets a scale.
    return {QStringLiteral("-q:a"), QStringLiteral("2")};
}
