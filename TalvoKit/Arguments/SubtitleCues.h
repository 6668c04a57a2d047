#pragma once

#include <QString>
#include <QStringList>

// The cues of a subtitle text put in time for FFmpeg, which fails a whole
// MP4 output on one cue that ends before it starts. A cue's times can
// only be trusted together: one whose end comes before its start is left
// out, rather than shown at a guessed time for a guessed length. SubRip and
// WebVTT cues are put in the order of their starts (a cue keeps the lines
// after it up to the next one); an ASS file's events keep their order,
// which ASS leaves free.
namespace SubtitleCues {

struct InTime final
{
    QString text;        // the text with its cues in time
    bool changed = false; // whether it differs from the text given
    QStringList leftOut; // the timing of each cue left out, as the file writes it
};

// By the file's extension: "srt", "vtt" and "ass" (also "ssa"); a text of
// any other kind comes back as it is.
InTime inTime(const QString& text, const QString& extension);

} // namespace SubtitleCues
