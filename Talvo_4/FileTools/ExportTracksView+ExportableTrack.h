#pragma once

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/AudioTrack.h"
#include "TalvoKit/Media/SubtitleTrack.h"
#include "TalvoKit/Media/VideoTrack.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>
#include <variant>

// The kinds of track the export lists, in the order of its sections.
enum class ExportTrackType { video = 0, audio = 1, subtitles = 2 };

namespace ExportTrackTypes {
QList<ExportTrackType> allCases();
// None for a raw value outside 0 to 2.
std::optional<ExportTrackType> fromRawValue(int rawValue);
// "Video", "Audio", "Subtitles", from the application's string table.
QString label(ExportTrackType type);
// "film", "speaker.wave.3", "captions.bubble".
QString systemImage(ExportTrackType type);
} // namespace ExportTrackTypes

// One track of a file, of any kind. Equal when the kind and the track are.
class ExportTrack final
{
public:
    using Value = std::variant<AudioTrack, VideoTrack, SubtitleTrack>;

    explicit ExportTrack(Value value) : m_value(std::move(value)) {}

    const Value& value() const { return m_value; }
    QUuid id() const;
    ExportTrackType type() const;
    int trackNumber() const;

    bool operator==(const ExportTrack&) const = default;

private:
    Value m_value;
};

size_t qHash(const ExportTrack& track, size_t seed = 0);

// One track of a file that can be written to a file of its own: FFmpeg
// copies the stream (a "mov_text" or closed-caption track becomes SubRip)
// into a name the destination manager reserves. The FFmpeg run waits in the
// process runner's shared queue, which runs one task at a time; it never
// joins the conversion queue. Main thread.
class ExportableTrack final : public QObject
{
    Q_OBJECT

public:
    ExportableTrack(AudioFile& file, ExportTrack track, QObject* parent = nullptr);
    ~ExportableTrack() override;

    // The tracks of a file by kind: a video file has a video and an audio
    // list (also when empty) and, when it has embedded subtitle streams, a
    // subtitle list (side files are not listed); any other audio file has
    // its audio list. The tracks are made children of `parent`.
    static QMap<ExportTrackType, QList<ExportableTrack*>> tracks(AudioFile& file, QObject* parent);

    AudioFile* file() const { return m_file.data(); }
    const ExportTrack& track() const { return m_track; }
    QUuid id() const { return m_track.id(); }

    // The written file of the last successful export; never cleared.
    const std::optional<QUrl>& exportedFileURL() const { return m_exportedFileURL; }
    // True from the request of a destination's use to the end of the run.
    bool isExporting() const { return m_isExporting; }

    // "Track 2 'Commentary'", "Track 1": the name only for audio tracks.
    QString title() const;
    // "AAC - 128 kbit/s", "H.264 - 1920x1080", "subrip - Signs - English".
    QString subtitle() const;
    // False only for a subtitle format that cannot be exported.
    bool isExportable() const;

    // The custom file name and extension the destination is asked for.
    std::optional<QString> customFileName() const;
    QString pathExtension() const;
    // The FFmpeg arguments that write the track to `output`.
    QStringList arguments(const QUrl& output) const;

    // Writes the track: true when it was written, false when no destination
    // was obtained or FFmpeg failed. Throws what the destination manager
    // throws, and the run's launch, crash or cancellation error. A failed
    // run removes what it reserved, and only that.
    QCoro::Task<bool> startExport();

Q_SIGNALS:
    void exportedFileURLChanged();
    void isExportingChanged();

private:
    QCoro::Task<std::optional<QUrl>> destination() const;
    void setExporting(bool exporting);

    QPointer<AudioFile> m_file;
    const ExportTrack m_track;
    std::optional<QUrl> m_exportedFileURL;
    bool m_isExporting = false;
};
