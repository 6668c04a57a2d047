/*
 * Counts a group's files by the phase of their conversions and corrects the counts as signals come
 * in, without walking all files. One table holds the files with their last counted phase, the
 * other the conversions they share, each followed through one set of connections. A change of a
 * conversion goes through reread() to reclassify(), which moves its files between the counts; a
 * change of a file's conversion goes through detach() and attach() first. Adding or removing a
 * file changes the counts without emitting phasesChanged.
 */
#include "TalvoKit/Queue/ConversionTally.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"

#include <utility>

qint64 ConversionTally::Counts::active() const
{
    // Started but not finished. Conversions still waiting to start are left out, and
    // ConversionQueue::currentStatistics() adds them itself.
    return (*this)[Phase::queued] + (*this)[Phase::running] + (*this)[Phase::paused];
}

qint64 ConversionTally::Counts::finished() const
{
    return (*this)[Phase::succeeded] + (*this)[Phase::failed];
}

ConversionTally::Counts& ConversionTally::Counts::operator+=(const Counts& other)
{
    files += other.files;
    // Each phase is added to its own kind, so the phases of the sum still add up to its number of
    // files.
    for (size_t index = 0; index < byPhase.size(); ++index)
        byPhase[index] += other.byPhase[index];
    return *this;
}

ConversionTally::ConversionTally(QObject* parent) : QObject(parent) {}

// Every connection has the tally as its context: they end with it.
ConversionTally::~ConversionTally() = default;

ConversionTally::Phase ConversionTally::phase(const MediaFile& file)
{
    const std::shared_ptr<Conversion> conversion = file.conversion();
    if (!conversion)
        return Phase::none;
    switch (conversion->state()) {
    case Conversion::State::waitingToStart:
        return Phase::waitingToStart;
    case Conversion::State::running: {
        // A task that was started and has yet to reach its queue waits for
        // its place as much as one that stands in the queue.
        const Spawnery& task = conversion->task();
        const bool waiting = task.state() == Spawnery::State::queued
                             || (task.state() == Spawnery::State::idle && task.queue() != nullptr);
        return waiting ? Phase::queued : Phase::running;
    }
    case Conversion::State::updatingMetadata:
        // Counted as running until the state becomes finished.
        return Phase::running;
    case Conversion::State::paused:
        return Phase::paused;
    case Conversion::State::finished:
        break;
    }
    // A cancellation is recognised by the flag or by the error. A cancelled conversion therefore
    // counts as succeeded, like one without an error.
    const std::optional<ConversionError>& error = conversion->error();
    const bool failed =
        error && !conversion->isCancelled() && error->error() != Spawnery::ExecutionError::userCancelled;
    return failed ? Phase::failed : Phase::succeeded;
}

// The same file may be added several times. The first time sets up its entry and connections; each
// further one only raises places and the counts. The entry does not own the file, so the file must
// be removed before it goes away.
void ConversionTally::add(const std::shared_ptr<MediaFile>& file)
{
    FileEntry& entry = m_files[file.get()];
    if (entry.places == 0) {
        entry.file = file.get();
        entry.phase = phase(*file);
        const MediaFile* const key = file.get();
        // The slot looks the entry up by its key instead of keeping a reference, which a change of
        // the table could invalidate.
        entry.conversionChange = connect(file.get(), &MediaFile::conversionChanged, this, [this, key] {
            const auto found = m_files.find(key);
            if (found == m_files.end())
                return;
            // The file already has its new conversion here; detach() works from the old one
            // recorded in the entry.
            detach(*found);
            attach(*found);
            if (reclassify(*found))
                Q_EMIT phasesChanged();
        });
        attach(entry);
    }
    ++entry.places;
    ++m_counts.files;
    changeCount(entry.phase, 1);
}

void ConversionTally::remove(const MediaFile& file)
{
    const auto found = m_files.find(&file);
    if (found == m_files.end())
        return;
    --found->places;
    --m_counts.files;
    // Takes away the phase that was counted, not the one the file has now. A fresh reading could
    // differ and leave both counts wrong.
    changeCount(found->phase, -1);
    // A file added twice stays followed after its first removal and is let go at the second.
    if (found->places == 0) {
        disconnect(found->conversionChange);
        detach(*found);
        m_files.erase(found);
    }
}

void ConversionTally::refresh(const Conversion& conversion)
{
    reread(&conversion);
}

void ConversionTally::attach(FileEntry& entry)
{
    const std::shared_ptr<Conversion> conversion = entry.file->conversion();
    entry.conversion = conversion.get();
    if (!conversion)
        return;
    ConversionEntry& followed = m_conversions[conversion.get()];
    // Files stitched into one conversion share its entry, so the signals are connected for the
    // first of them only.
    if (followed.files.isEmpty()) {
        // Must be set before follow(), which locks this weak reference and uses the conversion
        // without checking it.
        followed.conversion = conversion;
        follow(followed, conversion.get());
    }
    followed.files.append(entry.file);
}

// Lets go of the conversion recorded in the entry. The connections are cut only when its last file
// leaves; until then the other files still need them.
void ConversionTally::detach(FileEntry& entry)
{
    const Conversion* const key = std::exchange(entry.conversion, nullptr);
    const auto found = m_conversions.find(key);
    if (!key || found == m_conversions.end())
        return;
    found->files.removeOne(entry.file);
    if (!found->files.isEmpty())
        return;
    for (const QMetaObject::Connection& connection : std::as_const(found->connections))
        disconnect(connection);
    disconnect(found->taskConnection);
    const std::shared_ptr<Conversion> conversion = found->conversion.lock();
    // The entry is erased before the signal, so a receiver finds the conversion no longer followed
    // here.
    m_conversions.erase(found);
    // Only a conversion that has started and not finished is announced. One that is still waiting
    // or already over leaves nothing to wait for.
    if (conversion && conversion->state() != Conversion::State::waitingToStart
        && conversion->state() != Conversion::State::finished)
        Q_EMIT activeConversionLeft(conversion);
}

void ConversionTally::follow(ConversionEntry& entry, const Conversion* key)
{
    const std::shared_ptr<Conversion> conversion = entry.conversion.lock();
    // The slots hold the bare key, so a connection does not keep the conversion alive.
    const auto reading = [this, key] { reread(key); };
    entry.connections = {connect(conversion.get(), &Conversion::stateChanged, this, reading),
                         connect(conversion.get(), &Conversion::errorChanged, this, reading),
                         connect(conversion.get(), &Conversion::isCancelledChanged, this, reading),
                         // A retry runs a task of its own.
                         connect(conversion.get(), &Conversion::taskChanged, this, [this, key] {
                             const auto found = m_conversions.find(key);
                             if (found == m_conversions.end())
                                 return;
                             // The new task has to be connected before the phase is read again,
                             // since the old task's signals no longer tell anything about this
                             // conversion.
                             followTask(*found, key);
                             reread(key);
                         })};
    followTask(entry, key);
}

void ConversionTally::followTask(ConversionEntry& entry, const Conversion* key)
{
    // Without this a replaced task would go on causing rereads. For a new entry the connection is
    // still empty and nothing happens.
    disconnect(entry.taskConnection);
    if (const std::shared_ptr<Conversion> conversion = entry.conversion.lock())
        entry.taskConnection = connect(&conversion->task(), &Spawnery::stateChanged, this, [this, key] { reread(key); });
}

void ConversionTally::reread(const Conversion* key)
{
    const auto found = m_conversions.find(key);
    if (found == m_conversions.end())
        return;
    // Collected over all files so that one change gives one signal. When a conversion shared by
    // three files succeeds, three move from running to succeeded and phasesChanged is emitted
    // once.
    bool changed = false;
    for (const MediaFile* file : std::as_const(found->files)) {
        const auto entry = m_files.find(file);
        if (entry != m_files.end() && reclassify(*entry))
            changed = true;
    }
    if (changed)
        Q_EMIT phasesChanged();
}

bool ConversionTally::reclassify(FileEntry& entry)
{
    const Phase now = phase(*entry.file);
    // Many signals leave the phase as it was, such as going from running to updating metadata;
    // they end here without a signal.
    if (now == entry.phase)
        return false;
    // Moves all places of the file at once: a file listed twice takes 2 from the old phase and
    // adds 2 to the new one, and the number of files stays the same.
    changeCount(entry.phase, -entry.places);
    changeCount(now, entry.places);
    entry.phase = now;
    return true;
}

void ConversionTally::changeCount(Phase phase, qint64 difference)
{
    // The phase's numeric value is the index, so byPhase needs a slot for each phase.
    m_counts.byPhase[size_t(phase)] += difference;
}
