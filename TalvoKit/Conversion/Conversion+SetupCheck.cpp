/*
 * Puts questions to the user before a conversion starts, about parts of its setup that the output
 * cannot honour. start() awaits the result while m_isCheckingSetup is set, and a false ends it
 * before the task is started. The questions come in a fixed order: subtitle files and cues, then
 * subtitle tracks, then crops. A refusal ends the check at once, while consent leads on to the
 * next question, so one start may ask several times.
 */
#include "TalvoKit/Conversion/Conversion.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Media/VideoFile.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QPointer>

// True means go on, which is also the result when there is nothing to ask. False covers both a
// refusal and a conversion destroyed during a question.
QCoro::Task<bool> Conversion::_checkForIncompatibleSetup()
{
    const QPointer<Conversion> self(this);
    if (!m_preset->videoSetup())
        co_return true;
    QList<std::shared_ptr<VideoFile>> videos;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        // A single input that is not a video ends the whole check with true, even if the others
        // are videos.
        auto video = std::dynamic_pointer_cast<VideoFile>(file);
        if (!video)
            co_return true;
        videos.append(std::move(video));
    }
    // The list of files must not be empty here. The later questions name this first file even when
    // the track or crop concerned belongs to another.
    const QUrl firstURL = m_files.constFirst()->url();

    // Subtitle side files and cues that the task leaves out.
    auto confirming = _confirmSubtitleFileLosses(videos);
    // The operands must keep this order: self is tested after the wait, when the conversion may
    // already be gone.
    if (!co_await confirming || !self)
        co_return false;

    // Subtitle tracks that can be neither copied nor converted to text.
    if (!m_customizations.isStitching && m_preset->videoSetup()->copySubtitles) {
        bool incompatible = false;
        for (const std::shared_ptr<VideoFile>& video : std::as_const(videos)) {
            for (const VideoFile::SubtitleSource& source : video->subtitles()) {
                // Side files were dealt with in the step above, and a disabled track raises no
                // question.
                if (!source.isTrack() || !source.sourceTrack()->isEnabled())
                    continue;
                const SubtitleTrack& track = source.sourceTrack()->track();
                const ConversionPreset::VideoSetup container = *m_preset->videoSetup();
                // Without a predicate for the container, the decision rests on the formats below.
                if (container.containerSupportsSubtitleTrack && container.containerSupportsSubtitleTrack(track))
                    continue;
                const std::optional<SubtitleTrack::Format> target = container.containerDefaultSubtitleFormat;
                // A track passes if it already has the target format or is text that can be
                // converted to it. A bitmap track of another format fails, and with no target
                // format even a text track fails unless the predicate accepted it.
                if (target && (track.format() == *target || track.format().isTextual()))
                    continue;
                HVLog(source.debugDescription() + QStringLiteral(" cannot be copied into ") + container.containerName
                      + QStringLiteral(" or converted into ") + (target ? target->rawValue : QStringLiteral("nil")));
                incompatible = true;
                // One such track is enough, as the question is asked once for the whole
                // conversion.
                break;
            }
            if (incompatible)
                break;
        }
        if (incompatible) {
            HVLog("Warning the user about subtitles that cannot be copied.");
            IncompatibleSetupConfirmationRequest request{
                firstURL,
                Localized(QStringLiteral("Some of the subtitle tracks in file '%@' will be skipped. Do you wish to continue?"),
                          {firstURL.fileName()}, HV::Bundle::talvoKit()),
                Localized(QStringLiteral("The subtitle track is in a bitmap format which is not supported by the target "
                                         "container, so it cannot be copied and cannot be converted into a textual form."),
                          HV::Bundle::talvoKit()),
                QStringLiteral("incompatible-subtitles"), {}};
            auto asking = IncompatibleSetupConfirmationResponseProcessor::shared().requestUserInput(std::move(request));
            const bool goOn = co_await asking;
            if (!self || !goOn)
                co_return false;
        }
    }

    // A crop with a copied video stream, or on files joined into one (which
    // keep their whole picture); read after the first answer.
    const std::optional<ConversionPreset::VideoSetup> setup = m_preset->videoSetup();
    // The crops are read at this point and not at the top, so one set or removed while an earlier
    // question was open counts as it now stands.
    const bool cropped = std::any_of(videos.cbegin(), videos.cend(),
                                     [](const std::shared_ptr<VideoFile>& video) { return video->crop().has_value(); });
    // Joining takes at least two files: a single cropped video with isStitching set is not asked
    // about here, unless its stream is copied.
    const bool joined = m_customizations.isStitching && videos.size() > 1;
    // The setup is tested again because it was fetched anew after the waits and may be empty now.
    if (setup && (setup->copiesVideoStream || joined) && cropped) {
        HVLog(setup->copiesVideoStream ? "Warning the user about copy and crop." : "Warning the user about joining and crop.");
        // If the stream is copied and the files are joined as well, the text about copying is the
        // one shown.
        const QString message = setup->copiesVideoStream
            ? Localized(QStringLiteral("The selected preset has video quality set to copy while you've also applied a crop "
                                       "on the file '%@'. This is not a compatible combination."),
                        {firstURL.fileName()}, HV::Bundle::talvoKit())
            : Localized(QStringLiteral("The files joined with '%@' are not cropped: a crop applies to a file converted "
                                       "on its own."),
                        {firstURL.fileName()}, HV::Bundle::talvoKit());
        IncompatibleSetupConfirmationRequest request{
            firstURL,
            message,
            Localized(QStringLiteral("Please refer to help documentation for more information. If you select continue, "
                                     "the crop will be ignored."),
                      HV::Bundle::talvoKit()),
            std::nullopt, {}};
        auto asking = IncompatibleSetupConfirmationResponseProcessor::shared().requestUserInput(std::move(request));
        const bool goOn = co_await asking;
        co_return self && goOn;
    }
    co_return true;
}
