/*
 * Answers the conversion kit's questions and notices when there is no window to show them in. The
 * constructor subscribes to seven shared processors and pairs each with a policy, a lambda that
 * turns a request's payload into an answer, an optional line to say and an optional failed file
 * with its reason. A change in a processor's requests leads to its current request being judged at
 * once, while the answer goes back later through the event loop. Lines leave through the said
 * signal and failures through fileFailed. The set of answered ids, shared by all the processors,
 * keeps a request from being answered twice.
 */
#include "Talvo_4/CommandLine/UnattendedAnswers.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"
#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"
#include "TalvoKit/Conversion/ConversionStateObserver.h"
#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>
#include <QMetaObject>

namespace {

// The English sentence itself is the key, and the arguments fill its %@ marks, so their order in
// the list must follow the sentence.
QString text(const char* key, const QVariantList& arguments = {})
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

QString fileName(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

} // namespace

// The processor is captured by reference and must outlive the connection, while the policy is
// copied into it. Having this object as the context ends the connection when the object is
// destroyed.
template<typename Processor, typename Policy>
void UnattendedAnswers::watch(Processor& processor, Policy policy)
{
    // Connected before the first look at the current request, so that no request falls between the
    // two. One seen by both is stopped by its id.
    connect(&processor, &UIResponseProcessor::requestsChanged, this,
            [this, &processor, policy] { answerCurrentRequest(processor, policy); });
    // Requests made before this object existed are answered too.
    answerCurrentRequest(processor, policy);
}

// Handles only the request that is current now; a later one is handled when requestsChanged fires
// for it. The policy runs synchronously, so it may read the payload by reference, but its outcome
// must own whatever it keeps.
template<typename Processor, typename Policy>
void UnattendedAnswers::answerCurrentRequest(Processor& processor, const Policy& policy)
{
    const auto& current = processor.currentRequest();
    // The request can stay current until the queued answer runs, and further changes may be
    // signalled in the meantime. Without the id check each of them would say the line and queue an
    // answer again.
    if (!current || m_answered.contains(current->id()))
        return;
    // Copied because current refers to the processor's own state, which may hold another request,
    // or none, by the time the queued call runs.
    const QUuid id = current->id();
    // Marked before the policy and the signal, so that a slot of said that leads back here finds
    // the request already taken.
    m_answered.insert(id);
    auto outcome = policy(current->payload());
    if (outcome.line) {
        HVLog([&] { return QStringLiteral("Answered without a window: ") + *outcome.line; });
        Q_EMIT said(*outcome.line);
    }
    // Answered from the event loop: the processor is still telling its
    // observers about this request.
    QMetaObject::invokeMethod(
        &processor,
        [this, &processor, id, answer = std::move(outcome.answer), failure = std::move(outcome.failure)]() mutable {
            // The processor gets its answer before the failure is announced, so slots of
            // fileFailed run after the request has been continued.
            processor.continueWith(id, std::move(answer));
            if (failure) {
                HVLog([&] { return QStringLiteral("No answer without a window: ") + failure->second; });
                Q_EMIT fileFailed(failure->first, failure->second);
            }
        },
        Qt::QueuedConnection);
}

UnattendedAnswers::UnattendedAnswers(QObject* parent) : QObject(parent)
{
    // The encoding of a text side file: the one the question preselects.
    watch(SubtitlesEncodingResponseProcessor::shared(), [](const EncodingManager::SelectionRequest& request) {
        using Answer = SubtitlesEncodingResponseProcessor::Answer;
        const auto& offered = request.availableEncodings;
        const auto proposed = std::find_if(offered.cbegin(), offered.cend(), [&](const auto& entry) {
            return entry.encoding == request.defaultEncoding;
        });
        // Only an empty list ends here, which keeps constFirst() below from being called on
        // nothing. If the default is merely absent from the list, the first entry is taken: with A
        // and B offered and C as the default, A is chosen.
        if (proposed == offered.cend() && offered.isEmpty())
            return Outcome<Answer>{std::nullopt, text("%@: no text encoding reads this file; it is left out.",
                                                      {fileName(request.url)}),
                                   std::nullopt};
        const auto& chosen = proposed != offered.cend() ? *proposed : offered.constFirst();
        return Outcome<Answer>{chosen.encoding,
                               text("%@: read as %@, the encoding proposed for it.",
                                    {fileName(request.url), chosen.localizedName}),
                               std::nullopt};
    });

    // A setup the output cannot honour.
    watch(IncompatibleSetupConfirmationResponseProcessor::shared(), [](const IncompatibleSetupConfirmationRequest& request) {
        using Answer = IncompatibleSetupConfirmationResponseProcessor::Answer;
        // The cases below are tried in order and the first that fits decides: side files, then
        // cues, then a question that can be suppressed, then refusal. Only the last two use this
        // text.
        QString question = request.message;
        if (!request.additionalInformation.isEmpty())
            question += QLatin1Char(' ') + request.additionalInformation;
        // Side files that cannot be read are left out: the file converts.
        if (!request.sideFilesLeftOut.isEmpty()) {
            QStringList names;
            for (const QUrl& sideFile : request.sideFilesLeftOut)
                names.append(QLatin1Char('\'') + fileName(sideFile) + QLatin1Char('\''));
            if (request.sideFilesUnreadable)
                return Outcome<Answer>{
                    true,
                    names.size() == 1 ? text("%@ is left out of %@: it cannot be read.", {names.constFirst(), fileName(request.url)})
                                      : text("The subtitle files %@ are left out of %@: they cannot be read.",
                                             {names.join(QStringLiteral(", ")), fileName(request.url)}),
                    std::nullopt};
            // The reason completes the words "it ..." and the sentence adds the full stop: "is
            // empty" gives "it is empty."
            if (!request.sideFilesReason.isEmpty())
                return Outcome<Answer>{true,
                                       text("%@ is left out of %@: it %@.",
                                            {names.join(QStringLiteral(", ")), fileName(request.url),
                                             request.sideFilesReason}),
                                       std::nullopt};
            const QString line = names.size() == 1
                ? text("%@ is left out of %@: it holds no subtitles that can be read, or is not in the text encoding it "
                       "was read as.",
                       {names.constFirst(), fileName(request.url)})
                : text("The subtitle files %@ are left out of %@: one of them holds no subtitles that can be read, or is "
                       "not in the text encoding it was read as.",
                       {names.join(QStringLiteral(", ")), fileName(request.url)});
            return Outcome<Answer>{true, line, std::nullopt};
        }
        // Cues that end before they start are left out: the file converts
        // with the other cues.
        if (!request.cuesLeftOut.isEmpty()) {
            const QString name = QLatin1Char('\'') + fileName(request.cuesFile) + QLatin1Char('\'');
            // The sentence gives the full count but at most three timings. Five cues give "5
            // cues", three timings and an ellipsis; exactly three give no ellipsis, and a single
            // cue has its own sentence without a number.
            const qsizetype count = request.cuesLeftOut.size();
            constexpr qsizetype named = 3;
            QString timings = request.cuesLeftOut.mid(0, named).join(QStringLiteral(", "));
            if (count > named)
                timings += QStringLiteral(", …");
            const QString line = count == 1
                ? text("A cue of %@ is left out of %@: it ends before it starts (%@).",
                       {name, fileName(request.url), timings})
                : text("%@ cues of %@ are left out of %@: they end before they start (%@).",
                       {QString::number(count), name, fileName(request.url), timings});
            return Outcome<Answer>{true, line, std::nullopt};
        }
        // A question that carries a suppression identifier is answered with yes, and the line
        // repeats the question so that the output shows what was accepted.
        if (request.suppressionIdentifier)
            return Outcome<Answer>{true, question + QLatin1Char(' ') + text("Answered: continue."), std::nullopt};
        // Any other question is declined. Its text becomes the file's failure reason and no line
        // is said, so it is not reported twice.
        return Outcome<Answer>{false, std::nullopt, std::pair<QUrl, QString>(request.url, question)};
    });

    // A corrupted track: dropping it would lose it.
    watch(CorruptedTrackWarningProcessor::shared(), [](const CorruptedTrackWarningPayload& payload) {
        using Answer = CorruptedTrackWarningProcessor::Answer;
        QUrl url;
        // The conversion may be gone or have no files, in which case the URL stays empty. With
        // several files the first one stands for the conversion.
        if (payload.conversion && !payload.conversion->files().isEmpty())
            url = payload.conversion->files().constFirst()->url();
        const QString question =
            text("Talvo has detected corrupted track while converting %@. Do you want to disable the track and retry?",
                 {fileName(url)})
            + QLatin1Char(' ') + text("The corrupted track: %@ - %@", {payload.trackType.label(), payload.trackName});
        // A failure needs a file to belong to. Without one the question is said as a plain line,
        // and the answer is no in both cases.
        if (url.isEmpty())
            return Outcome<Answer>{false, question, std::nullopt};
        return Outcome<Answer>{false, std::nullopt, std::pair<QUrl, QString>(url, question)};
    });

    // Notices.
    watch(AudioTracksDisabledWarningProcesser::shared(), [](const AudioTracksDisabledWarningPayload& payload) {
        using Answer = AudioTracksDisabledWarningProcesser::Answer;
        // The cast gives null for a missing group as well as for one of another type; the notice
        // is then still said, with an empty preset name.
        const auto* group = qobject_cast<const ConversionGroup*>(payload.group.data());
        const QString presetName = group && group->preset() ? group->preset()->name() : QString();
        const QString line =
            text("Talvo automatically disabled some audio tracks for %@.",
                 {payload.file ? fileName(payload.file->url()) : QString()})
            + QLatin1Char(' ')
            + text("Preset %@ does not support multiple audio tracks. You can select a different audio track using "
                   "the Audio button on the file.",
                   {presetName});
        return Outcome<Answer>{Answer{}, line, std::nullopt};
    });
    watch(ProcessingErrorsResponseProcessor::shared(), [](const ProcessingErrorDisplayRequest& request) {
        using Answer = ProcessingErrorsResponseProcessor::Answer;
        // Descriptions of the errors come first, then the other failures, joined by spaces into
        // one line. They are only said here: this policy reports no failed file.
        QStringList descriptions;
        for (const MediaFile::ProcessingError& error : request.errors)
            descriptions.append(error.localizedDescription());
        descriptions.append(request.otherFailures);
        return Outcome<Answer>{Answer{}, descriptions.join(QLatin1Char(' ')), std::nullopt};
    });
    // Answered silently, with neither a line nor a failure, as are the state notices below.
    watch(AllDoneResponseProcessor::shared(), [](const AllDoneNotification&) {
        using Answer = AllDoneResponseProcessor::Answer;
        return Outcome<Answer>{Answer{}, std::nullopt, std::nullopt};
    });
    watch(ConversionStateObserver::shared(), [](const ConversionStateNotice&) {
        using Answer = ConversionStateObserver::Answer;
        return Outcome<Answer>{Answer{}, std::nullopt, std::nullopt};
    });
}

UnattendedAnswers::~UnattendedAnswers() = default;
