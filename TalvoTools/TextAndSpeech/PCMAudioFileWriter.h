#pragma once

#include "HVCore/Foundation/AtomicFileWriter.h"

#include <QString>
#include <QUrl>

#include <span>

// Writes 16-bit signed PCM into an AIFF file (big-endian, COMM and SSND
// chunks) or, for a destination ending in ".wav", a WAV file. The samples go
// into a temporary file beside the destination, which replaces the
// destination only at finish(): a writer dropped before that leaves nothing
// behind. Failures throw an HVError naming the destination and the cause in
// words ("No space left on device").
class PCMAudioFileWriter final
{
public:
    enum class FileType { aiff, wav };

    // The type of a destination by its extension: WAV for "wav" (any case),
    // AIFF otherwise.
    static FileType fileType(const QUrl& url);

    // Opens the temporary file and writes the header.
    PCMAudioFileWriter(const QUrl& url, int sampleRate, int channelCount);

    // Interleaved samples, a multiple of the channel count.
    void append(std::span<const qint16> samples);
    // Completes the header and moves the file into place.
    void finish();

    FileType type() const { return m_type; }
    qint64 frameCount() const { return m_frameCount; }

private:
    // Throws for a failed step's cause; nothing for none.
    void check(const std::optional<QString>& cause) const;
    void writeHeader();

    QUrl m_url;
    FileType m_type;
    int m_sampleRate;
    int m_channelCount;
    qint64 m_frameCount = 0;
    HV::FileSaving::AtomicFileWriter m_file;
};
