/*
 * Changes which files a group holds and in what order. Each operation works out a complete new
 * list and passes it to writeFiles, which stores it, brings the tally in line, signals and then
 * runs afterFilesChange. Files that are removed also lose their observations and their conversion,
 * and a conversion still under way is cancelled. Adding files can replace the preset and can start
 * the group by itself in a later turn of the event loop.
 */
#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/SequenceExtensions.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/String+Compare.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

bool sameFiles(const ConversionGroup::MediaFiles& left, const ConversionGroup::MediaFiles& right)
{
    // Files are compared by pointer and position. The size check must come first, because
    // std::equal reads as many elements from the right list as the left one has.
    return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin());
}

} // namespace

// The added and removed lists must be the exact difference to the current list, one entry for each
// place: a file that loses two places is named twice. Otherwise the tally drifts away from
// m_files.
void ConversionGroup::writeFiles(MediaFiles files, const MediaFiles& added, const MediaFiles& removed)
{
    const MediaFiles previous = m_files;
    m_files = std::move(files);
    // The tally is settled before filesChanged goes out, because contains() answers from it and a
    // slot may ask.
    for (const std::shared_ptr<MediaFile>& file : removed)
        m_tally.remove(*file);
    for (const std::shared_ptr<MediaFile>& file : added)
        m_tally.add(file);
    // A sort or move that leaves the order as it was sends no signal, yet afterFilesChange still
    // runs.
    if (!sameFiles(previous, m_files))
        Q_EMIT filesChanged();
    // An emptied group forgets that it was collapsed: files added to it
    // later are to be seen.
    if (m_files.isEmpty() && !previous.isEmpty() && !m_uiState.isExpanded)
        setUIState(UIState{});
    afterFilesChange(previous);
}

void ConversionGroup::addFiles(const MediaFiles& files, FileAddingMode mode)
{
    writeFiles(m_files + files, files, {});
    const MediaFile::FileType type = commonType();
    // This needs the list written above, since the added files can change the common type. The
    // default found for that type may be null, which leaves the group without a preset.
    if (m_preset && !m_preset->canHandleMedia(type))
        setPreset(PresetRegistry::shared().defaultPreset(type));
    // Tracks are chosen only now that the preset is settled, as both helpers read it.
    for (const std::shared_ptr<MediaFile>& file : files) {
        file->setGroup(this);
        if (auto* audioFile = qobject_cast<AudioFile*>(file.get()))
            limitAudioSources(*audioFile);
        if (auto* video = qobject_cast<VideoFile*>(file.get()))
            selectVideoTrack(*video);
    }
    if (mode == FileAddingMode::integration && TalvoKitSettings::kit().automaticallyStartConversionsFromExternalSources()) {
        QStringList descriptions;
        for (const std::shared_ptr<MediaFile>& file : files)
            descriptions.append(file->description());
        // The group may be gone when the timer fires, hence the guarded pointer. The descriptions
        // are collected now so that the log names the files added here, whatever the group holds
        // by then.
        const QPointer<ConversionGroup> self(this);
        QTimer::singleShot(0, this, [self, descriptions]() {
            [](QPointer<ConversionGroup> group, QStringList names) -> QCoro::Task<> {
                if (!group)
                    co_return;
                try {
                    auto starting = group->start();
                    co_await starting;
                } catch (const std::exception& error) {
                    // Nobody awaits this coroutine, so the failure is logged here instead of being
                    // passed on.
                    const QString text = QString::fromUtf8(error.what());
                    HVLog([&] {
                        return QStringLiteral("Could not automatically start conversion of [")
                               + names.join(QStringLiteral(", ")) + QStringLiteral("]: ") + text;
                    });
                }
            }(self, descriptions);
        });
    }
}

void ConversionGroup::insertFile(std::shared_ptr<MediaFile> file, qsizetype index)
{
    file->setGroup(this);
    if (auto* audioFile = qobject_cast<AudioFile*>(file.get()))
        limitAudioSources(*audioFile);
    if (auto* video = qobject_cast<VideoFile*>(file.get()))
        selectVideoTrack(*video);
    MediaFiles files = m_files;
    // An index outside the list is pulled to the nearest end: in a list of four, -3 inserts at the
    // front and 10 appends.
    files.insert(std::clamp<qsizetype>(index, 0, files.size()), file);
    writeFiles(std::move(files), {file}, {});
}

// Puts the file at the index the target had before the move. In A B C D, moving A onto C gives B C
// A D, behind the target, while moving D onto B gives A D B C, in front of it. Both files must be
// in the group, or the program stops.
void ConversionGroup::move(const MediaFile& file, const MediaFile& target)
{
    auto indexOf = [&](const MediaFile& wanted) {
        for (qsizetype index = 0; index < m_files.size(); ++index) {
            if (m_files[index].get() == &wanted)
                return index;
        }
        return qsizetype(-1);
    };
    const qsizetype from = indexOf(file);
    const qsizetype to = indexOf(target);
    if (from < 0 || to < 0)
        HVFatalError(QString());
    MediaFiles files = m_files;
    if (from != to) {
        std::shared_ptr<MediaFile> moved = files.takeAt(from);
        // Taking the file out has shortened the list by one, so a target that was last now lies at
        // the end and the file is appended.
        if (to >= files.size())
            files.append(std::move(moved));
        else
            files.insert(to, std::move(moved));
    }
    writeFiles(std::move(files), {}, {});
}

void ConversionGroup::cancelObservations(const MediaFile& file)
{
    // take() also drops the entry and returns an empty list for an unknown file, so a repeated
    // call does nothing.
    const QList<HV::Observable::Observation> observations = _observationTokens.take(&file);
    for (const HV::Observable::Observation& observation : observations)
        observation.cancel();
}

namespace {

// Stops a conversion that has not ended, so that nothing keeps converting a
// file that left its group.
void cancelIfActive(const std::shared_ptr<Conversion>& conversion)
{
    if (conversion && conversion->state() != Conversion::State::finished)
        conversion->cancel();
}

} // namespace

void ConversionGroup::removeFile(const MediaFile& file)
{
    removeFiles({&file});
}

void ConversionGroup::removeFiles(const QList<const MediaFile*>& files)
{
    // Each file named takes its first place in the group not taken yet;
    // the others stay.
    QHash<const MediaFile*, qsizetype> wanted;
    // Counts how often each file is named. In a group A B A, naming A once leaves B A, and naming
    // it twice leaves B.
    for (const MediaFile* file : files)
        ++wanted[file];
    MediaFiles remaining;
    QHash<const MediaFile*, std::shared_ptr<MediaFile>> found;
    MediaFiles removedPlaces;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const auto entry = wanted.find(file.get());
        if (entry == wanted.end() || *entry == 0) {
            remaining.append(file);
            continue;
        }
        --*entry;
        found.insert(file.get(), file);
        removedPlaces.append(file);
    }
    // Only this group's files are detached and stopped, in the order named.
    QSet<const MediaFile*> stopped;
    for (const MediaFile* named : files) {
        // A file named but not in the group was never put into found, so the lookup gives null and
        // it is passed over.
        const std::shared_ptr<MediaFile> file = found.value(named);
        if (!file || stopped.contains(named))
            continue;
        stopped.insert(named);
        // The observation goes first, so that the cancelling below is not reported back to this
        // group through it. The conversion is held in a local because the file gives up its own
        // reference before the cancel.
        cancelObservations(*file);
        const std::shared_ptr<Conversion> conversion = file->conversion();
        file->setConversion(nullptr);
        cancelIfActive(conversion);
    }
    if (!removedPlaces.isEmpty())
        writeFiles(std::move(remaining), {}, removedPlaces);
    assignDefaultPresetIfNeeded();
}

void ConversionGroup::removeAllFiles()
{
    // A file with two places is listed twice, which is what removeFiles() needs to take out both.
    QList<const MediaFile*> files;
    for (const std::shared_ptr<MediaFile>& file : m_files)
        files.append(file.get());
    removeFiles(files);
}

void ConversionGroup::sortByName()
{
    writeFiles(HV::Collection::sorted(
                   m_files, [](const std::shared_ptr<MediaFile>& file) { return file->url().fileName(); },
                   HV::String::CompareOptions(HV::String::CompareOption::caseInsensitive)
                       | HV::String::CompareOption::diacriticInsensitive),
               {}, {});
}

// Drops the files whose conversion is finished, including those that finished with an error.
// Waiting and running files stay in their order.
void ConversionGroup::clear()
{
    MediaFiles kept;
    MediaFiles cleared;
    for (const std::shared_ptr<MediaFile>& file : m_files) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (conversion && conversion->state() == Conversion::State::finished) {
            cancelObservations(*file);
            cleared.append(file);
        } else {
            kept.append(file);
        }
    }
    writeFiles(std::move(kept), {}, cleared);
}

void ConversionGroup::clearConversion(const MediaFile& file)
{
    const std::shared_ptr<Conversion> conversion = file.conversion();
    if (!conversion || conversion->state() != Conversion::State::finished || file.group() != this)
        return;
    const MediaFiles files = m_files;
    for (const std::shared_ptr<MediaFile>& candidate : files) {
        // A stitched conversion is shared by several files, so all that hold it are released
        // together. start() passes over files that still have a conversion, so this lets them be
        // converted again.
        if (candidate->conversion() == conversion)
            candidate->setConversion(nullptr);
    }
}
