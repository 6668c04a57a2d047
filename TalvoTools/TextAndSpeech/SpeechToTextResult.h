#pragma once

#include <QList>
#include <QString>

#include <optional>

// The transcript of one speech-to-text run and its two renderings: plain
// text and SRT subtitles. Pure computation; nothing here fails. Characters
// are counted as user-perceived characters (grapheme clusters).
class SpeechToTextResult final
{
public:
    // A time range in the audio, in seconds.
    struct TimeRange final
    {
        double start = 0;
        double duration = 0;
        double end() const { return start + duration; }
        bool operator==(const TimeRange&) const = default;
    };

    // A piece of a recognised utterance: its text and, when the recogniser
    // timed it, where it lies in the audio.
    struct Run final
    {
        QString text;
        std::optional<TimeRange> timeRange;
    };
    // One final result of the recogniser.
    using Segment = QList<Run>;

    struct SubtitleCue final
    {
        QString text; // trimmed
        TimeRange timeRange;
        bool operator==(const SubtitleCue&) const = default;
    };

    // The final results, in the order the recogniser delivered them.
    QList<Segment> segments;

    // Each segment's text trimmed, the empty ones left out, joined with "\n".
    QString plainText() const;
    // The runs grouped into cues: a timed run starts a new cue after a gap of
    // more than 0.75 s, when the cue would last more than 6 s, or when it
    // would hold 85 characters or more. Untimed text joins the cue being
    // built; untimed text before the first timed run joins the first cue. A
    // run whose time is not finite is left out.
    QList<SubtitleCue> subtitleCues() const;
    // The SRT document of the cues; empty without cues.
    QString srtText() const;

    // "HH:MM:SS,mmm", rounded to the millisecond (halves away from zero),
    // negative times as 0.
    static QString srtTime(double seconds);
    // A text of 43 characters or more broken once, at the plain space
    // nearest its middle (the earlier one on a tie); unchanged otherwise.
    static QString wrappedCueText(const QString& text);
    static qsizetype characterCount(const QString& text);
};
