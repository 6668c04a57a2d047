/*
 * Streams 16-bit samples to disk behind a header whose lengths are known only at the end. The
 * constructor opens the file and writes a header for zero frames, append() converts samples to the
 * file type's byte order and counts frames, and finish() writes the header again from that count
 * before committing. Each file step passes through check(), which turns a reported cause into an
 * exception, so a failure stops the sequence.
 */
#include "TalvoTools/TextAndSpeech/PCMAudioFileWriter.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

// The template argument sets the field's width: appendBigEndian<quint32>(header, 18) adds the four
// bytes 00 00 00 12.
template<typename Integer>
void appendBigEndian(QByteArray& bytes, Integer value)
{
    char buffer[sizeof(Integer)];
    qToBigEndian(value, buffer);
    bytes.append(buffer, qsizetype(sizeof(Integer)));
}

template<typename Integer>
void appendLittleEndian(QByteArray& bytes, Integer value)
{
    char buffer[sizeof(Integer)];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, qsizetype(sizeof(Integer)));
}

// The sample rate as the 80-bit IEEE extended number of an AIFF COMM chunk.
void appendExtended(QByteArray& bytes, double value)
{
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent); // value = mantissa × 2^exponent, 0.5 ≤ mantissa < 1
    // The format stores its leading 1 bit explicitly, and a mantissa of at least 0.5 sets the top
    // bit here. 44100 gives exponent 16, stored as 16398 (0x400E), and bits AC44 followed by
    // zeros.
    const auto bits = quint64(std::ldexp(mantissa, 64));
    appendBigEndian<quint16>(bytes, value == 0 ? 0 : quint16(exponent - 1 + 16383));
    appendBigEndian<quint32>(bytes, quint32(bits >> 32));
    appendBigEndian<quint32>(bytes, quint32(bits));
}

constexpr qint64 aiffHeaderSize = 54; // FORM(12) + COMM(8 + 18) + SSND(8 + 8)
constexpr qint64 wavHeaderSize = 44;

} // namespace

PCMAudioFileWriter::FileType PCMAudioFileWriter::fileType(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).suffix().compare(QStringLiteral("wav"), Qt::CaseInsensitive) == 0
               ? FileType::wav
               : FileType::aiff;
}

// At least one channel, since append() and writeHeader() divide by the count.
PCMAudioFileWriter::PCMAudioFileWriter(const QUrl& url, int sampleRate, int channelCount)
    : m_url(url), m_type(fileType(url)), m_sampleRate(sampleRate), m_channelCount(std::max(channelCount, 1)),
      m_file(url.toLocalFile())
{
    check(m_file.open());
    writeHeader();
}

void PCMAudioFileWriter::append(std::span<const qint16> samples)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(samples.size() * 2));
    for (const qint16 sample : samples) {
        // The cast keeps the bit pattern: -2 becomes FF FE in AIFF and FE FF in WAV.
        if (m_type == FileType::aiff)
            appendBigEndian<quint16>(bytes, quint16(sample));
        else
            appendLittleEndian<quint16>(bytes, quint16(sample));
    }
    check(m_file.write(bytes));
    // Whole frames only: five stereo samples would count as two frames.
    m_frameCount += qint64(samples.size()) / m_channelCount;
}

void PCMAudioFileWriter::finish()
{
    writeHeader();
    check(m_file.commit());
}

void PCMAudioFileWriter::check(const std::optional<QString>& cause) const
{
    if (cause)
        throw HVError(QStringLiteral("The file “") + m_url.toLocalFile() + QStringLiteral("” couldn’t be written: ")
                      + *cause + QLatin1Char('.'));
}

void PCMAudioFileWriter::writeHeader()
{
    // Sizes past what the chunk fields hold are capped: the file stays
    // readable up to that length.
    const qint64 dataSize = std::min<qint64>(m_frameCount * m_channelCount * 2,
                                             std::numeric_limits<quint32>::max() - aiffHeaderSize);
    QByteArray header;
    if (m_type == FileType::aiff) {
        header.append("FORM");
        // Leaves out the chunk's own 8-byte start: 1000 stereo frames are 4000 data bytes, so
        // 4046. The cap on dataSize keeps this sum within 32 bits.
        appendBigEndian<quint32>(header, quint32(aiffHeaderSize - 8 + dataSize));
        header.append("AIFF");
        header.append("COMM");
        appendBigEndian<quint32>(header, 18);
        appendBigEndian<quint16>(header, quint16(m_channelCount));
        // Taken from the capped size rather than m_frameCount, so it agrees with the SSND length.
        appendBigEndian<quint32>(header, quint32(dataSize / 2 / m_channelCount));
        appendBigEndian<quint16>(header, 16);
        appendExtended(header, m_sampleRate);
        header.append("SSND");
        // The 8 covers the offset and block size fields.
        appendBigEndian<quint32>(header, quint32(8 + dataSize));
        appendBigEndian<quint32>(header, 0); // offset
        appendBigEndian<quint32>(header, 0); // block size
    } else {
        header.append("RIFF");
        appendLittleEndian<quint32>(header, quint32(wavHeaderSize - 8 + dataSize));
        header.append("WAVE");
        header.append("fmt ");
        appendLittleEndian<quint32>(header, 16);
        appendLittleEndian<quint16>(header, 1); // PCM
        appendLittleEndian<quint16>(header, quint16(m_channelCount));
        appendLittleEndian<quint32>(header, quint32(m_sampleRate));
        // Bytes per second: 44100 Hz stereo gives 176400.
        appendLittleEndian<quint32>(header, quint32(m_sampleRate * m_channelCount * 2));
        appendLittleEndian<quint16>(header, quint16(m_channelCount * 2));
        appendLittleEndian<quint16>(header, 16);
        header.append("data");
        appendLittleEndian<quint32>(header, quint32(dataSize));
    }
    // At the start of the file, whether it is being begun or completed.
    check(m_file.writeAt(0, header));
}
