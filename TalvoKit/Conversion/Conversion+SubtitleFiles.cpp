/*
 * Asks the user about subtitle files and cues that the built task leaves out, and brings the
 * videos in line with the answers. questions() turns the recorded losses into requests, and
 * _confirmSubtitleFileLosses() puts them one after another. Once all are agreed to, the files left
 * out are taken from the videos and the task is rebuilt. Since the rebuild can record new losses,
 * this repeats until none is unanswered or a round concerned cues alone.
 */
#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"

#include <QPointer>

namespace {

// The arguments fill the %@ places in order, so a changed sentence must keep the order of its
// list. The key is read as UTF-8.
QString localized(const char* key, const QVariantList& arguments)
{
    return Localized(QString::fromUtf8(key), arguments, HV::Bundle::talvoKit());
}

// The questions about what the task leaves out: the files this user may
// not read in one, every other file and every file's cues in one each.
QList<IncompatibleSetupConfirmationRequest> questions(const QList<SubtitleFileLoss>& losses, const QUrl& video)
{
    QList<IncompatibleSetupConfirmationRequest> asked;
    QList<QUrl> unreadable;
    for (const SubtitleFileLoss& loss : losses) {
        // A file recorded twice, for instance because it was added to two videos, is named once.
        // Losses that are only about cues have no problem set and do not match.
        if (loss.problem == SubtitleFileProblem::unreadable && !unreadable.contains(loss.url))
            unreadable.append(loss.url);
    }
    if (!unreadable.isEmpty()) {
        QStringList names;
        for (const QUrl& url : std::as_const(unreadable))
            names.append(url.fileName());
        const bool one = unreadable.size() == 1;
        asked.append({video,
                      one ? localized("The subtitle file '%@' added to '%@' cannot be read. Do you want Talvo to leave it "
                                      "out and go on?",
                                      {names.constFirst(), video.fileName()})
                          : localized("The subtitle files %@ added to '%@' cannot be read. Do you want Talvo to leave "
                                      "them out and go on?",
                                      {names.join(QStringLiteral(", ")), video.fileName()}),
                      one ? localized("Talvo may not read it. The other subtitles are kept.", {})
                          : localized("Talvo may not read them. The other subtitles are kept.", {}),
                      std::nullopt, unreadable, true});
    }
    // The second pass takes what the first left over, so the question about unreadable files comes
    // first whatever the order of the losses.
    for (const SubtitleFileLoss& loss : losses) {
        if (loss.problem == SubtitleFileProblem::unreadable)
            continue;
        if (loss.problem) {
            // The reason follows the two file names directly in the sentence, so it has to read as
            // its predicate.
            const QString reason = SubtitleFileCheck::reason(*loss.problem, loss.detail);
            IncompatibleSetupConfirmationRequest request{
                video,
                localized("The subtitle file '%@' added to '%@' %@. Do you want Talvo to leave it out and go on?",
                          {loss.url.fileName(), video.fileName(), reason}),
                localized("The other subtitles are kept.", {}), std::nullopt, {loss.url}};
            request.sideFilesReason = reason;
            asked.append(std::move(request));
            continue;
        }
        // A loss without a problem must list at least one cue, since the first one is quoted in
        // both wordings.
        const bool one = loss.cuesLeftOut.size() == 1;
        // The list of files left out stays empty here: the file itself is kept, and the caller
        // sees from this that it has nothing to remove.
        IncompatibleSetupConfirmationRequest request{
            video,
            one ? localized("The subtitle file '%@' added to '%@' holds a cue that ends before it starts (%@). Do you "
                            "want Talvo to leave it out and go on?",
                            {loss.url.fileName(), video.fileName(), loss.cuesLeftOut.constFirst()})
                : localized("The subtitle file '%@' added to '%@' holds %@ cues that end before they start (the first: "
                            "%@). Do you want Talvo to leave them out and go on?",
                            {loss.url.fileName(), video.fileName(), QString::number(loss.cuesLeftOut.size()),
                             loss.cuesLeftOut.constFirst()}),
            localized("Its other cues are kept.", {}), std::nullopt, {}};
        request.cuesFile = loss.url;
        request.cuesLeftOut = loss.cuesLeftOut;
        asked.append(std::move(request));
    }
    return asked;
}

} // namespace

// The videos are taken by value, so the coroutine holds its own list and keeps them alive through
// its waits.
QCoro::Task<bool> Conversion::_confirmSubtitleFileLosses(QList<std::shared_ptr<VideoFile>> videos)
{
    const QPointer<Conversion> self(this);
    const QUrl video = m_files.constFirst()->url();
    // A rebuild without the files left out may leave out more (the
    // temporary folder filled up meanwhile): those are asked about in turn.
    QList<SubtitleFileLoss> answered;
    // For example, a first round asks about a.srt and rebuilds without it; if that rebuild records
    // b.srt, the second round asks about b.srt alone, and a third finds nothing new and returns
    // true.
    for (;;) {
        QList<SubtitleFileLoss> losses;
        for (const SubtitleFileLoss& loss : std::as_const(m_subtitleFileLosses)) {
            if (!answered.contains(loss))
                losses.append(loss);
        }
        if (losses.isEmpty())
            co_return true;
        HVLog("Asking whether to leave out subtitle files or cues that cannot go into the output.");
        QList<QUrl> leftOut;
        for (IncompatibleSetupConfirmationRequest& request : questions(losses, video)) {
            // Taken before the request is moved into the call below, after which its list can no
            // longer be relied on.
            leftOut += request.sideFilesLeftOut;
            auto asking = IncompatibleSetupConfirmationResponseProcessor::shared().requestUserInput(std::move(request));
            const bool goOn = co_await asking;
            // A refusal at any question leaves the videos as they were, because files are removed
            // only after the whole round is agreed to.
            if (!self || !goOn)
                co_return false;
        }
        // Recorded before the rebuild, so that a loss reported again in the same form is not asked
        // about twice.
        answered += losses;
        // Where just cues were agreed to, the task already leaves them out, so no rebuild is
        // needed.
        if (leftOut.isEmpty())
            co_return true;
        for (const std::shared_ptr<VideoFile>& file : std::as_const(videos)) {
            QList<VideoFile::SubtitleSource> subtitles = file->subtitles();
            // Matched by URL across all videos, so a file added to several of them goes from each.
            // The isFile() test comes first because a track has no source file to compare.
            subtitles.removeIf([&](const VideoFile::SubtitleSource& source) {
                return source.isFile() && leftOut.contains(source.sourceFile()->url());
            });
            file->setSubtitles(subtitles);
        }
        try {
            auto rebuilding = _recreateTask(false);
            co_await rebuilding;
        } catch (const HVError&) {
            HVLog("Failed to recreate the task without the subtitle files left out.");
            co_return false;
        }
        // The next round reads m_subtitleFileLosses, so the conversion must still exist after the
        // rebuild.
        if (!self)
            co_return false;
    }
}
