// ffmpeg's "-i" text, as the factory reads it: the probe parser, then the
// audio, video and subtitle track parsers over every stream line it keeps.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Media/AudioTrack.h"
#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Media/VideoTrack.h"
#include "TalvoKit/Recognition/ProbeOutputParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    // Standard error is decoded as UTF-8 with replacement.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ProbeOutputParser::Result result = ProbeOutputParser::parse(text, qint64(size) * 1000);
    for (const ProbeOutputParser::Stream& stream : result.streams) {
        switch (stream.kind) {
        case ProbeOutputParser::StreamKind::audio:
            AudioTrack::parse(stream.line, [] { return std::optional<Language>(); });
            break;
        case ProbeOutputParser::StreamKind::video:
            VideoTrack::fromLine(stream.line, result.seconds);
            break;
        case ProbeOutputParser::StreamKind::subtitle:
            SubtitleTrack::fromLine(stream.line);
            break;
        }
    }
    for (const ProbeOutputParser::Chapter& chapter : result.chapters)
        ProbeOutputParser::logNumber(chapter.start + chapter.duration);
    return 0;
}
