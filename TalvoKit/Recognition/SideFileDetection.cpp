// Hands the media files the real side-file services: the subtitle and
// external-audio detectors, the encoding manager and the language guess.

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/SideFileServices.h"
#include "TalvoKit/Media/SubtitleSource.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Recognition/ExternalAudioFileDetector.h"
#include "TalvoKit/Recognition/SubtitleFileDetector.h"

namespace {

// A default whose name encodingNamed() does not know counts as no default. There is no result when
// no encoding is settled, or when the settled one has no converter name. The arguments are taken
// by value, here and below, so that they live in the coroutine's frame across the co_await.
QCoro::Task<std::optional<QString>> resolveEncoding(QUrl url, std::optional<QString> defaultEncoding)
{
    std::optional<StringEncoding> standard;
    if (defaultEncoding)
        standard = EncodingManager::encodingNamed(*defaultEncoding);
    auto settling = EncodingManager::shared().encodingForFile(url, standard);
    const auto encoding = co_await settling;
    if (!encoding)
        co_return std::nullopt;
    const auto name = EncodingManager::converterName(*encoding);
    co_return name ? std::optional<QString>(QString::fromLatin1(*name)) : std::nullopt;
}

QCoro::Task<std::optional<Language>> detectLanguage(QUrl url, QString encodingName)
{
    // An unknown encoding name falls back to UTF-8, so the text can still be tried.
    const StringEncoding encoding = EncodingManager::encodingNamed(encodingName).value_or(StringEncoding::utf8());
    auto detecting = SubtitleFileDetector::detectLanguage(url, encoding);
    auto language = co_await detecting;
    co_return language;
}

QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>> detectSubtitles(QUrl videoURL)
{
    // The detector is read by its own member coroutine, so it has to stay in this frame until the
    // result has been awaited.
    const SubtitleFileDetector detector(videoURL);
    auto detecting = detector.detectSubtitles();
    auto files = co_await detecting;
    co_return files;
}

QCoro::Task<std::shared_ptr<AudioSideFile>> detectExternalAudio(QUrl videoURL)
{
    const ExternalAudioFileDetector detector(videoURL);
    auto detecting = detector.detectExternalAudio();
    auto file = co_await detecting;
    co_return file;
}

// The lambda runs during static initialisation and is what installs the four services; no other
// call is needed. Without this constant the functions above would not be registered.
const bool installed = [] {
    SideFileServices::setEncodingResolver(resolveEncoding);
    SideFileServices::setLanguageDetector(detectLanguage);
    SideFileServices::setSubtitleDetector(detectSubtitles);
    SideFileServices::setExternalAudioDetector(detectExternalAudio);
    return true;
}();

} // namespace
