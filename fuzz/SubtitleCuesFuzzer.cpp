// Subtitle side files on their way to FFmpeg: the bounds check of their
// bytes, and their cues put in time (the first byte chooses SubRip, WebVTT
// or ASS). A text put in time is in time: a second pass changes nothing.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Arguments/SubtitleCues.h"
#include "TalvoKit/Recognition/SubtitleFileCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    if (size == 0)
        return 0;
    static const QString kinds[] = {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("ass")};
    const QString& kind = kinds[data[0] % 3];
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    SubtitleFileCheck::problem(bytes);
    const QString text = QString::fromUtf8(bytes);
    const SubtitleCues::InTime timed = SubtitleCues::inTime(text, kind);
    if (!timed.changed && timed.text != text)
        std::abort();
    if (timed.changed) {
        const SubtitleCues::InTime again = SubtitleCues::inTime(timed.text, kind);
        if (again.changed || !again.leftOut.isEmpty())
            std::abort();
    }
    return 0;
}
