#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

// One audio stream of an input file, read from its FFmpeg probe line
// ("Stream #0:1(eng): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s").
// A value; only the dispositions, the language and the title change after
// parsing.
class AudioTrack final
{
public:
    enum class Disposition { defaultTrack, audioDescription, dubbed, original, comment, lyrics };

    // FFmpeg's disposition name ("default", "visual_impaired", ...).
    static QString rawValue(Disposition disposition);
    static std::optional<Disposition> disposition(const QString& rawValue);
    static QList<Disposition> allDispositions();
    // The localized display name.
    static QString label(Disposition disposition);

    // The track of a trimmed probe line, or none when the line holds no
    // "Audio: ". A language code that the table does not know gives the
    // default-audio-language setting, read on the main thread.
    static QCoro::Task<std::optional<AudioTrack>> fromLine(QString line);
    // The same parse with the fallback language given by the caller.
    static std::optional<AudioTrack> parse(const QString& line,
                                           const std::function<std::optional<Language>()>& defaultLanguage);

    int bitrate() const { return m_bitrate; } // kbit/s, 0 when not given
    const QSet<Disposition>& dispositions() const { return m_dispositions; }
    void setDispositions(QSet<Disposition> dispositions) { m_dispositions = std::move(dispositions); }
    const QString& format() const { return m_format; }
    int frequency() const { return m_frequency; } // Hz, 0 when not given
    const std::optional<Language>& language() const { return m_language; }
    void setLanguage(std::optional<Language> language) { m_language = std::move(language); }
    const QString& humanReadableFormat() const { return m_humanReadableFormat; }
    int numberOfChannels() const { return m_numberOfChannels; }
    const std::optional<QString>& trackName() const { return m_trackName; }
    void setTrackName(std::optional<QString> trackName) { m_trackName = std::move(trackName); }
    int trackNumber() const { return m_trackNumber; }
    QUuid id() const { return m_id; }

    // One line for the log.
    QString description() const;

    bool operator==(const AudioTrack&) const = default;

    // A track with the given values, for code that makes tracks itself.
    struct Values final
    {
        int bitrate = 0;
        QString format;
        int frequency = 0;
        QString humanReadableFormat;
        int numberOfChannels = 1;
        int trackNumber = 0;
        std::optional<Language> language;
    };
    explicit AudioTrack(const Values& values);

private:
    AudioTrack() = default;

    int m_bitrate = 0;
    QSet<Disposition> m_dispositions;
    QString m_format;
    int m_frequency = 0;
    std::optional<Language> m_language;
    QString m_humanReadableFormat;
    int m_numberOfChannels = 1;
    std::optional<QString> m_trackName;
    int m_trackNumber = 0;
    QUuid m_id;
};

size_t qHash(const AudioTrack& track, size_t seed = 0);
