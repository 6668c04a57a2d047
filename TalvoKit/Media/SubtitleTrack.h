#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// One subtitle stream of an input file, read from its FFmpeg probe line
// ("Stream #0:2(eng): Subtitle: subrip (default)"). A value; only the
// dispositions, the language and the title change after parsing.
class SubtitleTrack final
{
public:
    enum class Disposition { defaultTrack, hearingImpaired, closedCaptions, forced };

    static QString rawValue(Disposition disposition); // "default", "hearing_impaired", "captions", "forced"
    static std::optional<Disposition> disposition(const QString& rawValue);
    static QList<Disposition> allDispositions();
    static QString label(Disposition disposition);

    // A subtitle codec by FFmpeg's name. Any name is a format.
    struct Format final
    {
        QString rawValue;

        Format() = default;
        explicit Format(QString name) : rawValue(std::move(name)) {}

        static Format ass() { return Format(QStringLiteral("ass")); }
        static Format dvd() { return Format(QStringLiteral("dvd_subtitle")); }
        static Format eia608() { return Format(QStringLiteral("eia_608")); }
        static Format movText() { return Format(QStringLiteral("mov_text")); }
        static Format pgsSub() { return Format(QStringLiteral("hdmv_pgs_subtitle")); }
        static Format subrip() { return Format(QStringLiteral("srt")); }
        static Format subripAlternate() { return Format(QStringLiteral("subrip")); }
        static Format ttml() { return Format(QStringLiteral("ttml")); }

        // The format of a subtitle file by its extension: "srt", "ass" and
        // "ttml" (any letter case); none for every other extension.
        static std::optional<Format> fromURL(const QUrl& url);

        bool isTextual() const;
        bool isBitmap() const { return !isTextual(); }
        bool canBeExported() const;
        QString pathExtension() const;
        QString exportEncoder() const;
        // The name shown for the format ("SubRip", "ASS"); FFmpeg's name for
        // a format the kit does not know.
        QString displayName() const;
        bool containsFormatting() const;
        // The same format, or any format when this one is textual.
        bool canBeConverted(const Format& target) const;

        // Format(rawValue: "srt")
        QString description() const;

        bool operator==(const Format&) const = default;
    };

    // The track of a trimmed probe line, or none when the line does not
    // read as a subtitle stream of the first input.
    static std::optional<SubtitleTrack> fromLine(const QString& line);

    // A track with the given values, for code that makes tracks itself.
    SubtitleTrack(Format format, int trackNumber, std::optional<Language> language = std::nullopt);

    const QSet<Disposition>& dispositions() const { return m_dispositions; }
    void setDispositions(QSet<Disposition> dispositions) { m_dispositions = std::move(dispositions); }
    const Format& format() const { return m_format; }
    const std::optional<Language>& language() const { return m_language; }
    void setLanguage(std::optional<Language> language) { m_language = std::move(language); }
    const std::optional<QString>& trackName() const { return m_trackName; }
    void setTrackName(std::optional<QString> trackName) { m_trackName = std::move(trackName); }
    int trackNumber() const { return m_trackNumber; }
    QUuid id() const { return m_id; }

    QString description() const;

    bool operator==(const SubtitleTrack&) const = default;

private:
    QSet<Disposition> m_dispositions;
    Format m_format;
    std::optional<Language> m_language;
    std::optional<QString> m_trackName;
    int m_trackNumber = 0;
    QUuid m_id;
};

inline size_t qHash(const SubtitleTrack::Format& format, size_t seed = 0)
{
    return qHash(format.rawValue, seed);
}
size_t qHash(const SubtitleTrack& track, size_t seed = 0);
