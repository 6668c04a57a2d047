#pragma once

#include "TalvoKit/Media/SourceFile.h"
#include "TalvoKit/Media/SourceTrack.h"
#include "TalvoKit/Media/SubtitleTrack.h"

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <variant>

// An external subtitle file added to a video: the shift of its timing, the
// dispositions and title of the output stream, the text encoding it is read
// with, its language, and the font used to burn it in.
class SubtitleSideFile final : public SourceFile
{
    Q_OBJECT

public:
    // `encoding` is the IANA name of the text encoding ("UTF-8").
    SubtitleSideFile(QUrl url, QString encoding, QObject* parent = nullptr);

    // A subtitle file for the URL once its encoding is settled (asking the
    // user when needed) and its language detected; none when no encoding
    // is settled.
    static QCoro::Task<std::shared_ptr<SubtitleSideFile>> file(QUrl url);
    static QCoro::Task<std::shared_ptr<SubtitleSideFile>> makeFile(QUrl url);

    double delay() const { return m_delay; }
    void setDelay(double delay);
    const QSet<SubtitleTrack::Disposition>& dispositions() const { return m_dispositions; }
    void setDispositions(QSet<SubtitleTrack::Disposition> dispositions);
    const QString& encoding() const { return m_encoding; }
    void setEncoding(QString encoding);
    const std::optional<QString>& trackName() const { return m_trackName; }
    void setTrackName(std::optional<QString> trackName);

    // The fontconfig family to burn the text in with: the preset's font
    // when it names one; none for the formats that style themselves (ASS,
    // TTML); else by the file's language.
    std::optional<QString> burnInFontName(const std::optional<QString>& presetFontName) const;

    QString debugDescription() const override;

Q_SIGNALS:
    void delayChanged();
    void dispositionsChanged();
    void encodingChanged();
    void trackNameChanged();

private:
    double m_delay = 0;
    QSet<SubtitleTrack::Disposition> m_dispositions;
    QString m_encoding;
    std::optional<QString> m_trackName;
};

// A subtitle stream of the video with the user's switch and a timing shift.
class SubtitleSourceTrack final : public SourceTrack<SubtitleTrack>
{
    Q_OBJECT

public:
    explicit SubtitleSourceTrack(SubtitleTrack track, QObject* parent = nullptr);

    double delay() const { return m_delay; }
    void setDelay(double delay);

    QString debugDescription() const override;

Q_SIGNALS:
    void delayChanged();

private:
    double m_delay = 0;
};

// One subtitle input of a video's conversion: a side file or a stream. A
// value that shares its object; equal when the case and the object match.
class SubtitleSource final
{
public:
    using File = SubtitleSideFile;
    using Track = SubtitleSourceTrack;

    static SubtitleSource file(std::shared_ptr<File> file) { return SubtitleSource(std::move(file)); }
    static SubtitleSource track(std::shared_ptr<Track> track) { return SubtitleSource(std::move(track)); }

    bool isFile() const { return std::holds_alternative<std::shared_ptr<File>>(m_source); }
    bool isTrack() const { return !isFile(); }
    const std::shared_ptr<File>& sourceFile() const { return std::get<std::shared_ptr<File>>(m_source); }
    const std::shared_ptr<Track>& sourceTrack() const { return std::get<std::shared_ptr<Track>>(m_source); }
    // A file always; a track when it is enabled.
    bool isEnabled() const { return isFile() || sourceTrack()->isEnabled(); }
    QString id() const;
    const QObject* object() const;
    // "file(<debug text>)" or "track(<debug text>)".
    QString debugDescription() const;

    bool operator==(const SubtitleSource& other) const { return m_source == other.m_source; }

private:
    explicit SubtitleSource(std::shared_ptr<File> file) : m_source(std::move(file)) {}
    explicit SubtitleSource(std::shared_ptr<Track> track) : m_source(std::move(track)) {}

    std::variant<std::shared_ptr<File>, std::shared_ptr<Track>> m_source;
};

size_t qHash(const SubtitleSource& source, size_t seed = 0);
