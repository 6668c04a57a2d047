#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>

#include <array>
#include <memory>

class Conversion;
class MediaFile;

// Counts a list of media files by the phase of their conversions, and keeps
// the counts current as files come and go and as their conversions change
// (a file's conversion, a conversion's state, error or cancellation, its
// task and the task's state), so that reading them never walks the files:
// each change costs the same whatever the length of the list. A file may
// stand in the list more than once and counts each time. A conversion shared
// by several files of the list is followed once. Main thread only.
class ConversionTally final : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        // No conversion.
        none,
        waitingToStart,
        // Started, its task waiting for a free place in the task queue.
        queued,
        // Running or writing its metadata.
        running,
        paused,
        // Finished without an error, or cancelled.
        succeeded,
        // Finished with an error that is no cancellation.
        failed,
    };
    static constexpr int phaseCount = 7;

    struct Counts final
    {
        qint64 files = 0;
        std::array<qint64, phaseCount> byPhase{};

        qint64 operator[](Phase phase) const { return byPhase[size_t(phase)]; }
        // Started and not ended: queued, running or paused.
        qint64 active() const;
        // Finished, well or not.
        qint64 finished() const;
        Counts& operator+=(const Counts& other);
        bool operator==(const Counts&) const = default;
    };

    explicit ConversionTally(QObject* parent = nullptr);
    ~ConversionTally() override;

    // The phase of the file's conversion now.
    static Phase phase(const MediaFile& file);

    const Counts& counts() const { return m_counts; }
    bool contains(const MediaFile& file) const { return m_files.contains(&file); }

    void add(const std::shared_ptr<MediaFile>& file);
    // Takes one of the file's places in the list.
    void remove(const MediaFile& file);
    // Reads the phases of the conversion's files again: for a caller that
    // reacts to the conversion's change before the tally has seen it.
    void refresh(const Conversion& conversion);

Q_SIGNALS:
    // After a change of a file's conversion, or of a conversion, moved the
    // counts (adding and removing files is the owner's own doing, and not
    // signalled).
    void phasesChanged();
    // A conversion that had started and not ended is no longer one of the
    // list's: its last file left the list, or let it go.
    void activeConversionLeft(const std::shared_ptr<Conversion>& conversion);

private:
    struct FileEntry final
    {
        MediaFile* file = nullptr;
        qint64 places = 0;
        Phase phase = Phase::none;
        const Conversion* conversion = nullptr;
        QMetaObject::Connection conversionChange;
    };
    struct ConversionEntry final
    {
        std::weak_ptr<Conversion> conversion;
        QList<const MediaFile*> files;
        QList<QMetaObject::Connection> connections;
        QMetaObject::Connection taskConnection;
    };

    void attach(FileEntry& entry);
    void detach(FileEntry& entry);
    void follow(ConversionEntry& entry, const Conversion* key);
    void followTask(ConversionEntry& entry, const Conversion* key);
    void reread(const Conversion* key);
    // Moves the file's places to the phase it has now; true when it changed.
    bool reclassify(FileEntry& entry);
    void changeCount(Phase phase, qint64 difference);

    QHash<const MediaFile*, FileEntry> m_files;
    QHash<const Conversion*, ConversionEntry> m_conversions;
    Counts m_counts;
};
