/*
 * Answers the media files' questions about side files and text encodings through functions
 * installed at run time. The setters write these functions into one process-wide record, and each
 * question reads its own entry when called. If the entry is set, its task is awaited; otherwise a
 * built-in answer is given. A function therefore has to be installed before the first question
 * that needs it.
 */
#include "TalvoKit/Media/SideFileServices.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include <QFile>
#include <QStringDecoder>

#include <utility>

namespace {

struct Hooks final
{
    SideFileServices::SubtitleDetector subtitles;
    SideFileServices::ExternalAudioDetector externalAudio;
    SideFileServices::EncodingResolver encoding;
    SideFileServices::LanguageDetector language;
};

Hooks& hooks()
{
    // Built on the first call, so a setter may run even during the static initialisation of
    // another source file. Later reads and writes take no lock.
    static Hooks instance;
    return instance;
}

} // namespace

QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>> SideFileServices::detectSubtitles(QUrl videoURL)
{
    if (hooks().subtitles) {
        // The named local keeps the task alive until the await has finished.
        auto running = hooks().subtitles(std::move(videoURL));
        co_return co_await running;
    }
    co_return {};
}

QCoro::Task<std::shared_ptr<AudioSideFile>> SideFileServices::detectExternalAudio(QUrl videoURL)
{
    if (hooks().externalAudio) {
        auto running = hooks().externalAudio(std::move(videoURL));
        co_return co_await running;
    }
    co_return std::shared_ptr<AudioSideFile>();
}

QCoro::Task<std::optional<QString>> SideFileServices::encodingForFile(QUrl fileURL,
                                                                       std::optional<QString> defaultEncoding)
{
    if (hooks().encoding) {
        auto running = hooks().encoding(std::move(fileURL), std::move(defaultEncoding));
        co_return co_await running;
    }
    // Without the encoding manager a file that reads as UTF-8 is UTF-8 and
    // any other is unsettled.
    QFile file(fileURL.toLocalFile());
    // A URL that is not a local file gives an empty path, which fails to open and ends here as
    // unsettled.
    if (!file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    // The error state is known only after decoding. Plain ASCII and an empty file pass as UTF-8,
    // while a Latin-1 "é" (byte E9) followed by a space does not.
    if (decoder.hasError())
        co_return std::nullopt;
    co_return QStringLiteral("UTF-8");
}

QCoro::Task<std::optional<Language>> SideFileServices::detectLanguage(QUrl fileURL, QString encoding)
{
    if (hooks().language) {
        auto running = hooks().language(std::move(fileURL), std::move(encoding));
        co_return co_await running;
    }
    co_return std::nullopt;
}

SideFileServices::SubtitleDetector SideFileServices::setSubtitleDetector(SubtitleDetector detector)
{
    // Passing an empty function brings the built-in answer back, and the returned one can be
    // reinstalled later.
    return std::exchange(hooks().subtitles, std::move(detector));
}
SideFileServices::ExternalAudioDetector SideFileServices::setExternalAudioDetector(ExternalAudioDetector detector)
{
    return std::exchange(hooks().externalAudio, std::move(detector));
}
SideFileServices::EncodingResolver SideFileServices::setEncodingResolver(EncodingResolver resolver)
{
    return std::exchange(hooks().encoding, std::move(resolver));
}
SideFileServices::LanguageDetector SideFileServices::setLanguageDetector(LanguageDetector detector)
{
    return std::exchange(hooks().language, std::move(detector));
}
