/*
 * Tries the names formed by swapping the video's extension first, then the folder's entries that
 * begin with its base name, awaiting one check at a time. A check runs through the media file
 * factory, and a processing error there counts as no audio, so an unreadable candidate gives an
 * empty pointer.
 */
#include "TalvoKit/Recognition/ExternalAudioFileDetector.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Recognition/SideFileNames.h"

#include <QFileInfo>

QCoro::Task<std::shared_ptr<AudioSideFile>> ExternalAudioFileDetector::audioCheck(QUrl candidate)
{
    const QFileInfo information(candidate.toLocalFile());
    // A missing or empty file is ruled out here, before a probe process is started for it.
    if (!information.exists() || information.size() <= 0)
        co_return std::shared_ptr<AudioSideFile>();
    std::unique_ptr<MediaFile> file;
    try {
        MediaFileFactory::Options options;
        options.detectSideFiles = false;
        auto recognising = MediaFileFactory::mediaFile(candidate, options);
        file = co_await recognising;
    } catch (const MediaFile::ProcessingError&) {
        co_return std::shared_ptr<AudioSideFile>();
    }
    // Casting a null or non-audio file gives null, so one test covers both.
    const auto* audio = qobject_cast<const AudioFile*>(file.get());
    if (!audio || audio->audioTracks().isEmpty())
        co_return std::shared_ptr<AudioSideFile>();
    co_return std::make_shared<AudioSideFile>(audio->audioTracks().first(), audio->duration(), candidate);
}

QCoro::Task<std::shared_ptr<AudioSideFile>> ExternalAudioFileDetector::detectExternalAudio() const
{
    // The coroutine works on its own copy and does not read the detector again once it has
    // suspended.
    const QUrl videoURL = m_videoURL;
    const auto& extensions = MediaFile::ExtensionFilters::audio();
    for (const QString& extension : SideFileNames::ordered(extensions)) {
        const QUrl candidate = SideFileNames::replacingExtension(videoURL, extension);
        // A video whose own extension is among the audio extensions would otherwise become its own
        // side file.
        if (candidate == videoURL)
            continue;
        auto checking = audioCheck(candidate);
        if (auto source = co_await checking)
            co_return source;
    }

    const auto entries = SideFileNames::folderEntries(videoURL);
    if (!entries)
        co_return std::shared_ptr<AudioSideFile>();
    const QString base = SideFileNames::baseName(videoURL);
    for (const auto& entry : *entries) {
        const QFileInfo information(entry.toLocalFile());
        if (!extensions.contains(information.suffix()) || !SideFileNames::beginsWithBaseName(information.fileName(), base)
            || entry == videoURL)
            continue;
        auto checking = audioCheck(entry);
        auto source = co_await checking;
        co_return source;
    }
    co_return std::shared_ptr<AudioSideFile>();
}
