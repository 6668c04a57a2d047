/*
 * Turns the subtitle entries the builder collected into output tokens and burned-in filters. The
 * index functions are used while the builder is still collecting, and subtitleStreams() later
 * walks the finished list, so both must count streams in the same way.
 */
#include "TalvoKit/Arguments/VideoArgumentPieces.h"
#include "TalvoKit/Arguments/VideoCommandLine.h"

#include <algorithm>

namespace VideoCommandLine {

using Subtitle = VideoCommandLineInputs::Subtitle;

// Unread files take no index, just as the loop in subtitleStreams() passes over its counter for
// them: a stream, an unread file and a stream give 2.
int nextSubtitleStreamIndex(const QList<Subtitle>& subtitles)
{
    return int(std::count_if(subtitles.begin(), subtitles.end(),
                             [](const Subtitle& subtitle) { return subtitle.kind != Subtitle::Kind::unreadFile; }));
}

bool burnsInSubtitle(const QList<Subtitle>& subtitles)
{
    // The builder leaves isBurnedIn false for a picture overlay, so its kind has to be tested too.
    return std::any_of(subtitles.begin(), subtitles.end(), [](const Subtitle& subtitle) {
        return subtitle.isBurnedIn || subtitle.kind == Subtitle::Kind::pictureOverlay;
    });
}

SubtitleStreams subtitleStreams(const VideoCommandLineInputs& inputs)
{
    SubtitleStreams streams;
    QStringList& list = streams.arguments;
    int streamIndex = 0;
    bool fileStream = false;
    for (const Subtitle& subtitle : inputs.subtitles) {
        switch (subtitle.kind) {
        case Subtitle::Kind::stream:
            list += subtitle.arguments;
            fileStream = fileStream || subtitle.isStream;
            streams.burnsIn = streams.burnsIn || subtitle.isBurnedIn;
            break;
        case Subtitle::Kind::unreadFile:
            // A side file that cannot be read takes every subtitle away.
            list = QStringList{QStringLiteral("-sn")};
            continue;
        case Subtitle::Kind::pictureOverlay:
            // The output label has to be [v]: applyVideoFilterChain() hooks further filters onto
            // that name and hands the result on under it, so the map stays valid.
            list << QStringLiteral("-filter_complex") << QStringLiteral("[0:v][0:s:%1]overlay[v]").arg(streamIndex)
                 << QStringLiteral("-map") << QStringLiteral("[v]");
            streams.burnsIn = true;
            streams.overlays = true;
            break;
        }
        ++streamIndex;
    }
    if (list.isEmpty())
        list = QStringList{QStringLiteral("-sn")};
    if (fileStream && (inputs.container == Format::Container::mp4 || inputs.container == Format::Container::mp4Mobile))
        list << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    // A burned-in text subtitle is one filter of the chain.
    streams.filters = VideoArgumentPieces::extractVideoFilters(list);
    // A burned-in subtitle may have been nothing but its "-vf" pair, which was just taken out. The
    // list is then empty again and needs "-sn" once more.
    if (list.isEmpty())
        list = QStringList{QStringLiteral("-sn")};
    return streams;
}

} // namespace VideoCommandLine
