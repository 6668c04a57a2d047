#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// Reads a 16-bit PCM WAV file whole (the audio FFmpeg extracts for speech
// recognition). Throws an HVError naming the file when it cannot be read or
// is not such a file.
class WAVFileReader final
{
public:
    explicit WAVFileReader(const QUrl& url);

    int sampleRate() const { return m_sampleRate; }
    int channelCount() const { return m_channelCount; }
    // Sample frames; a data chunk cut short counts what is there.
    qint64 length() const { return m_channelCount > 0 ? m_samples.size() / m_channelCount : 0; }
    double duration() const { return m_sampleRate > 0 ? double(length()) / m_sampleRate : 0; }
    // Interleaved samples.
    const QList<qint16>& samples() const { return m_samples; }

private:
    int m_sampleRate = 0;
    int m_channelCount = 0;
    QList<qint16> m_samples;
};
