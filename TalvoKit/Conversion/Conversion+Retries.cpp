/*
 * Searches a failed task's flags and output for a known cause and, where it finds one, changes the
 * setup and has the task built again. The two flags that _claimDestination() leaves behind,
 * m_rebuildForSourcePaths and m_renamedDestination, are handled first; after them, fixed texts are
 * looked for in the task's output. The first repair that succeeds ends the search with true. A
 * rebuild that fails with an HVError in steps 0 to 2 goes on to the next check, and false means
 * that nothing was repaired.
 */
#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// Matched as substrings without regard to case, so one marker anywhere in the output is enough.
// The general "Error encoding frame:" also matches lines that carry some other error number.
const QStringList& hardwareFailureMarkers()
{
    static const QStringList markers{
        QStringLiteral("Error encoding frame: -12348"),
        QStringLiteral("cannot create compression session"),
        QStringLiteral("AudioToolbox init error: 1718449215"),
        QStringLiteral("Error encoding frame:"),
        QStringLiteral("Error: cannot prepare encoder: -12902"),
    };
    return markers;
}

const QString muxingQueueMarker = QStringLiteral("Too many packets buffered for output stream");

// The named group is read back by its name "index" in step 3, so the two must stay the same.
const QRegularExpression& invalidDurationExpression()
{
    static const QRegularExpression expression(
        QStringLiteral("Application provided duration: \\d+ in stream (?P<index>\\d+) is invalid"));
    return expression;
}

// An input subtitle file that FFmpeg cannot read: newer releases say
// "Error opening input file <path>", FFmpeg 5 says "<path>: Invalid data
// found when processing input".
const QRegularExpression& externalSubtitleExpression()
{
    // Both forms need an absolute path with a folder in it and the lower-case ending .srt:
    // "/films/a.srt: Invalid data found when processing input" matches, "a.srt: Invalid data found
    // when processing input" does not.
    static const QRegularExpression expression(
        QStringLiteral("Error opening input file /.+/[^/]+\\.srt|/[^\\n]+/[^/\\n]+\\.srt: Invalid data found when "
                       "processing input"));
    return expression;
}

} // namespace

// Returns true when the conversion has a rebuilt task to run, false when its failure stands. It
// starts nothing itself.
QCoro::Task<bool> Conversion::_checkForKnownFailureIssuesAndRecreateTask()
{
    // The conversion may be destroyed while a co_await is pending, so self is tested after a wait
    // before any member is touched again. Where true is returned straight after the wait, no
    // member is used and no test is needed.
    const QPointer<Conversion> self(this);
    // Read once, before anything is rebuilt: every later step judges the output of the task that
    // failed, even after an earlier repair was tried in vain.
    const QString output = m_task->collectedOutput(Spawnery::OutputSet::all, Spawnery::OutputFormattingOptions::all);

    // 0. The held sources found no room for their links: the task reads
    // them by their own paths.
    if (std::exchange(m_rebuildForSourcePaths, false)) {
        // The flag was cleared as it was read, so one request leads to one rebuild;
        // _claimDestination() has to set it again for another.
        try {
            auto recreating = _recreateTask(true);
            co_await recreating;
            co_return true;
        } catch (const HVError& error) {
            HVLog(QStringLiteral("Failed to recreate task for the sources' own paths: ") + error.errorDescription());
        }
        if (!self)
            co_return false;
    }

    // 0. Another program took the output's name before it was made: the
    // conversion writes under the next free one.
    if (const std::optional<QUrl> renamed = std::exchange(m_renamedDestination, std::nullopt)) {
        // The new name is set before the rebuild, so that the task is built for it and not for the
        // name that was taken.
        setDestinationURL(*renamed);
        try {
            auto recreating = _recreateTask(true);
            co_await recreating;
            co_return true;
        } catch (const HVError& error) {
            HVLog(QStringLiteral("Failed to recreate task for a new output name: ") + error.errorDescription());
        }
        if (!self)
            co_return false;
    }

    // 1. A failing hardware encoder: encode in software.
    const bool hardwareFailure = std::any_of(hardwareFailureMarkers().cbegin(), hardwareFailureMarkers().cend(),
                                             [&](const QString& marker) {
                                                 return output.contains(marker, Qt::CaseInsensitive);
                                             });
    if (!m_customizations.hardwareAccelerationEnabled && m_preset->usesHardwareEncoding() && hardwareFailure) {
        // The customizations are changed on a copy and handed to setCustomizations() before the
        // rebuild. A failed rebuild does not put the old ones back, so the checks below work with
        // the changed ones.
        GroupCustomizations changed = m_customizations;
        changed.hardwareAccelerationEnabled = false;
        setCustomizations(changed);
        try {
            auto recreating = _recreateTask(true);
            co_await recreating;
            co_return true;
        } catch (const HVError&) {
            HVLog("Failed to recreate task with HW acceleration disabled.");
        }
        if (!self)
            co_return false;
    }

    // 2. An overflowing muxing queue: a larger one, within FFmpeg's int
    // range and never below the builder's own default.
    if (!m_customizations.maximumMuxingQueueSize && output.contains(muxingQueueMarker, Qt::CaseInsensitive)) {
        // The queue size is derived from the summed bytes of all inputs, held in 64 bits because a
        // few large videos exceed the 32-bit range.
        qint64 total = 0;
        for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files))
            total += HV::URL::fileSize(file->url());
        // A total of 0 gives no measure, so a fixed size stands in for it.
        qint64 size = total == 0 ? 999999 : total;
        // Inputs of 3,000,000,000 bytes together are cut to 2,147,483,647, and a tiny file is
        // raised to one more than the builder's default, so the retry differs from a run with that
        // default. The result is above zero, which keeps this step from being taken again while
        // the customization stays set.
        size = std::clamp<qint64>(size, builderDefaultMaximumMuxingQueueSize + 1, std::numeric_limits<qint32>::max());
        GroupCustomizations changed = m_customizations;
        changed.maximumMuxingQueueSize = size;
        setCustomizations(changed);
        try {
            auto recreating = _recreateTask(true);
            co_await recreating;
            co_return true;
        } catch (const HVError&) {
            HVLog("Failed to recreate task with larger maximum muxing queue size.");
        }
        if (!self)
            co_return false;
    }

    // 3. A stream with an invalid duration: offer to drop that track.
    if (m_files.size() == 1) {
        // The message names a stream but no file, so the index is clear only when there is a
        // single input.
        if (const auto video = std::dynamic_pointer_cast<VideoFile>(m_files.constFirst())) {
            const QRegularExpressionMatch match = invalidDurationExpression().match(output);
            bool parsed = false;
            // The 0 is a mere filler: parsed stays false without a match, or when the digits
            // exceed an int, so stream 0 is not offered by mistake. "in stream 3 is invalid" gives
            // index 3 with parsed true.
            const int index = match.hasMatch() ? match.captured(QStringLiteral("index")).toInt(&parsed) : 0;
            if (parsed) {
                auto requesting = _requestDisablingTrack(video, index);
                const bool retried = co_await requesting;
                if (!self)
                    co_return false;
                // Without a retry the search goes on to the subtitle files, as the output may
                // match there too.
                if (retried)
                    co_return true;
            }
        }
    }

    // 4. An unreadable external subtitle file: offer to drop the files.
    QList<std::shared_ptr<SubtitleSideFile>> externalFiles;
    // Set together with each entry of externalFiles, so it is not null once that list has an
    // entry. Past the check for a single input it is that one video.
    std::shared_ptr<VideoFile> holder;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const auto video = std::dynamic_pointer_cast<VideoFile>(file);
        if (!video)
            continue;
        for (const VideoFile::SubtitleSource& source : video->subtitles()) {
            if (source.isFile()) {
                externalFiles.append(source.sourceFile());
                holder = video;
            }
        }
    }
    if (m_files.size() != 1)
        co_return false;
    if (externalFiles.isEmpty() || !externalSubtitleExpression().match(output).hasMatch())
        co_return false;

    const QUrl url = m_files.constFirst()->url();
    const bool single = externalFiles.size() == 1;
    const QString message = single
        ? QStringLiteral("The external subtitle file added to %@ is either in incorrect format or has been opened with "
                         "incorrect encoding. Do you want Talvo to remove the subtitle track and try again?")
        : QStringLiteral("One of the external subtitle files added to %@ is either in incorrect format or has been "
                         "opened with incorrect encoding. Do you want Talvo to remove the subtitle tracks and try again?");
    IncompatibleSetupConfirmationRequest request{
        url, Localized(message, {url.fileName()}, HV::Bundle::talvoKit()),
        Localized(QStringLiteral("Default encoding can be set in Settings > Subtitles & Audio."), HV::Bundle::talvoKit()),
        std::nullopt, {}};
    for (const std::shared_ptr<SubtitleSideFile>& file : std::as_const(externalFiles))
        request.sideFilesLeftOut.append(file->url());
    // The request is moved away here, so its list of files has to be complete before this line.
    auto asking = IncompatibleSetupConfirmationResponseProcessor::shared().requestUserInput(std::move(request));
    const bool agreed = co_await asking;
    if (!self || !agreed)
        co_return false;

    // The list is read again after the answer, so changes made to it while the question was open
    // are kept.
    QList<VideoFile::SubtitleSource> subtitles = holder->subtitles();
    if (single) {
        const std::shared_ptr<SubtitleSideFile> removed = externalFiles.constFirst();
        // Compared by object and not by path: just the file the question was about goes, and if it
        // has been removed meanwhile, nothing happens.
        subtitles.removeIf([&](const VideoFile::SubtitleSource& source) {
            return source.isFile() && source.sourceFile() == removed;
        });
    } else {
        // With several files the question speaks of them all, so all file sources go; tracks
        // inside the video stay.
        subtitles.removeIf([](const VideoFile::SubtitleSource& source) { return source.isFile(); });
    }
    holder->setSubtitles(subtitles);
    try {
        auto recreating = _recreateTask(true);
        co_await recreating;
    } catch (const HVError&) {
        HVLog("Failed to recreate task after removing external subtitle file.");
        co_return false;
    }
    co_return true;
}
