#pragma once

#include <QUrl>

#include <QCoroTask>

#include <memory>

class AudioSideFile;

// Finds an audio file beside a video that belongs to it by name
// ("<base>.<audio extension>", else the first audio file whose name begins
// with the base name), checks by probing that it holds audio, and gives it
// with its first audio track and duration. Candidates are recognised with
// side-file detection off. Never throws; main thread.
class ExternalAudioFileDetector final
{
public:
    explicit ExternalAudioFileDetector(QUrl videoURL) : m_videoURL(std::move(videoURL)) {}
    const QUrl& videoURL() const { return m_videoURL; }

    QCoro::Task<std::shared_ptr<AudioSideFile>> detectExternalAudio() const;

private:
    static QCoro::Task<std::shared_ptr<AudioSideFile>> audioCheck(QUrl candidate);
    QUrl m_videoURL;
};
