#pragma once

#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/Language.h"
#include "TalvoKit/Values/Resolution.h"
#include "TalvoKit/Values/TimeRange.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AudioSideFile;
class SubtitleSideFile;

// What the media files ask of the side-file detection and the text-encoding
// service, which install themselves with the setters. Without them (a
// program that uses the media files alone) each hook finds nothing and reads
// text as UTF-8. Main thread.
class SideFileServices final
{
public:
    SideFileServices() = delete;

    // Subtitle files next to the video that belong to it
    // (SubtitleFileDetector::detectSubtitles()).
    using SubtitleDetector = std::function<QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>>(QUrl videoURL)>;
    // An audio file next to the video that belongs to it
    // (ExternalAudioFileDetector::detectExternalAudio()).
    using ExternalAudioDetector = std::function<QCoro::Task<std::shared_ptr<AudioSideFile>>(QUrl videoURL)>;
    // The text encoding (IANA name) to read the file with, asking the user
    // when needed (EncodingManager::encodingForFile()); none when unsettled.
    using EncodingResolver =
        std::function<QCoro::Task<std::optional<QString>>(QUrl fileURL, std::optional<QString> defaultEncoding)>;
    // The language of a subtitle file (SubtitleFileDetector::detectLanguage()).
    using LanguageDetector = std::function<QCoro::Task<std::optional<Language>>(QUrl fileURL, QString encoding)>;

    static QCoro::Task<QList<std::shared_ptr<SubtitleSideFile>>> detectSubtitles(QUrl videoURL);
    static QCoro::Task<std::shared_ptr<AudioSideFile>> detectExternalAudio(QUrl videoURL);
    static QCoro::Task<std::optional<QString>> encodingForFile(QUrl fileURL, std::optional<QString> defaultEncoding);
    static QCoro::Task<std::optional<Language>> detectLanguage(QUrl fileURL, QString encoding);

    // Each setter installs its hook and hands back the one it replaced.
    static SubtitleDetector setSubtitleDetector(SubtitleDetector detector);
    static ExternalAudioDetector setExternalAudioDetector(ExternalAudioDetector detector);
    static EncodingResolver setEncodingResolver(EncodingResolver resolver);
    static LanguageDetector setLanguageDetector(LanguageDetector detector);
};
