/*
 * Plans an HLS package in memory and then lays out its folders. One pass over the renditions
 * builds the encoder arguments, the master playlist and the list of encoded frames together, so
 * the three always agree. Planning touches no disk, which lets the builder refuse an empty plan
 * before writePackage() clears the destination. That call must come before FFmpeg runs, because
 * FFmpeg writes the segments and rendition playlists into the folders made here.
 */
#include "TalvoKit/Arguments/HLSStreamArgumentBuilder.h"

#include "TalvoKit/Arguments/FFmpegText.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QSaveFile>

namespace HLSStreamArguments {

Package package(const Resolution& source, const QList<Rendition>& renditions, const QString& folder)
{
    Package result;
    QStringList master{QStringLiteral("#EXTM3U"), QStringLiteral("#EXT-X-VERSION:3"), QString()};
    for (const Rendition& rendition : renditions) {
        // Only heights are compared and equal ones pass: a source 1080 high keeps a 1080 rendition
        // and drops a 1440 one.
        if (rendition.resolution.height() > source.height())
            continue;
        // The yuv420p format below halves the colour planes in both directions, so width and
        // height must be even.
        const Resolution frame = source.fitting(rendition.resolution, false).ensuringEvenDimensions();
        const QString width = QString::number(frame.width());
        const QString height = QString::number(frame.height());
        const QString& name = rendition.fileName;
        // For the folder "/out" and the name "720p" the stem is "/out/720p/720p", which leads to
        // "720p.m3u8" and "720p_000.ts" in that subfolder.
        const QString stem = folder + u'/' + name + u'/' + name;
        // FFmpeg applies output options to the next output path only, so each rendition repeats
        // the full set and its playlist path must come last. The fixed keyframe distance of 48
        // frames, with scene-cut keyframes off, puts keyframes at the same frames in each
        // rendition, so a player can switch between them; at 24 frames a second that is one every
        // 2 seconds, two per 4-second segment. The peak rate is 1.1 times the bitrate with the
        // fraction dropped: 2800 gives "3080k".
        result.outputArguments
            << QStringLiteral("-vf") << QStringLiteral("scale=w=") + width + QStringLiteral(":h=") + height
            << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-ar") << QStringLiteral("48000")
            << QStringLiteral("-c:v") << QStringLiteral("h264") << QStringLiteral("-profile:v") << QStringLiteral("main")
            // The main profile holds 8-bit 4:2:0 only: a 10-bit, 4:4:4 or RGB
            // source is converted.
            << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
            << QStringLiteral("-crf") << QStringLiteral("20") << QStringLiteral("-sc_threshold") << QStringLiteral("0")
            << QStringLiteral("-g") << QStringLiteral("48") << QStringLiteral("-keyint_min") << QStringLiteral("48")
            << QStringLiteral("-hls_time") << QStringLiteral("4") << QStringLiteral("-hls_playlist_type")
            << QStringLiteral("vod") << QStringLiteral("-b:v") << QString::number(rendition.bitrate) + u'k'
            << QStringLiteral("-maxrate") << QString::number(qint64(double(rendition.bitrate) * 1.1)) + u'k'
            << QStringLiteral("-bufsize") << QStringLiteral("1200k") << QStringLiteral("-b:a")
            << QString::number(rendition.audioBitrate) + u'k' << QStringLiteral("-hls_segment_filename")
            << FFmpegText::escapedPatternPath(stem) + QStringLiteral("_%03d.ts") << stem + QStringLiteral(".m3u8");
        // Bitrates are held in thousands while BANDWIDTH counts single bits, so 2800 is written as
        // 2800000. The playlist path is relative, so the package can be moved as a whole.
        master << QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=") + QString::number(rendition.bitrate) +
                      QStringLiteral("000,RESOLUTION=") + width + u'x' + height
               << name + u'/' + name + QStringLiteral(".m3u8") << QString();
        result.encoded.append({rendition, frame});
    }
    result.masterPlaylist = master.join(u'\n');
    return result;
}

ArgumentBuilderError noRenditionError()
{
    return ArgumentBuilderError::custom(
        Localized(QStringLiteral("The video is smaller than every rendition of the HLS stream."), HV::Bundle::talvoKit()),
        Localized(QStringLiteral("Add a rendition that is not taller than the video."), HV::Bundle::talvoKit()));
}

void writePackage(const QString& folder, const Package& package)
{
    // This must come first: it clears an earlier package, whose folders may bear the same names as
    // the new ones.
    OutputFolder::prepare(folder, &OutputFolder::isHLSEntry);
    const QDir root(folder);
    // FFmpeg does not create missing folders for its outputs.
    for (const auto& entry : package.encoded)
        root.mkpath(entry.first.fileName);
    QSaveFile master(root.filePath(QStringLiteral("master.m3u8")));
    // QSaveFile puts the file in place only on commit(), so a failed write leaves no partial
    // playlist.
    if (!master.open(QIODevice::WriteOnly) || master.write(package.masterPlaylist.toUtf8()) < 0 || !master.commit())
        HVLog(QStringLiteral("Failed to write master: ") + master.errorString());
}

} // namespace HLSStreamArguments
