/*
 * Loads the whole file into memory, checks the 12-byte RIFF header and walks the chunks behind it.
 * The format is taken from "fmt ", the samples from the first "data" chunk, and there the walk
 * ends. A constructor that returns has therefore set a positive rate and channel count; the other
 * ways out throw.
 */
#include "TalvoTools/TextAndSpeech/WAVFileReader.h"

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

WAVFileReader::WAVFileReader(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const auto fail = [&](const QString& reason) {
        return HVError(QStringLiteral("The file “") + path + QStringLiteral("” couldn’t be read: ") + reason);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(file.errorString() + QLatin1Char('.'));
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE")
        throw fail(QStringLiteral("it is not a WAV file."));

    bool hasFormat = false;
    qsizetype position = 12;
    // A tail too short for a chunk's 8-byte header ends the walk. Chunks of other kinds are
    // skipped by their size.
    while (position + 8 <= data.size()) {
        const QByteArray identifier = data.mid(position, 4);
        const quint32 size = qFromLittleEndian<quint32>(data.constData() + position + 4);
        const qsizetype body = position + 8;
        // The size is only the file's claim, so reads are capped: a claim of 1000 with 300 bytes
        // left gives 300.
        const qsizetype available = std::min<qint64>(size, data.size() - body);
        if (identifier == "fmt ") {
            if (available < 16)
                throw fail(QStringLiteral("its format chunk is cut short."));
            const auto formatTag = qFromLittleEndian<quint16>(data.constData() + body);
            m_channelCount = qFromLittleEndian<quint16>(data.constData() + body + 2);
            // A rate above 2147483647 turns negative here and is refused by the check below.
            m_sampleRate = int(qFromLittleEndian<quint32>(data.constData() + body + 4));
            const auto bitsPerSample = qFromLittleEndian<quint16>(data.constData() + body + 14);
            // 0xFFFE: the extensible form, which FFmpeg writes for some layouts.
            if ((formatTag != 1 && formatTag != 0xFFFE) || bitsPerSample != 16 || m_channelCount < 1 || m_sampleRate < 1)
                throw fail(QStringLiteral("it does not hold 16-bit PCM."));
            hasFormat = true;
        } else if (identifier == "data") {
            if (!hasFormat)
                throw fail(QStringLiteral("its data come before its format."));
            // An odd last byte is dropped: 7 bytes give 3 samples.
            const qsizetype count = available / 2;
            m_samples.resize(count);
            for (qsizetype index = 0; index < count; ++index)
                m_samples[index] = qFromLittleEndian<qint16>(data.constData() + body + 2 * index);
            return;
        }
        // Chunks are padded to an even size.
        position = body + qsizetype(size) + (size & 1);
    }
    throw fail(hasFormat ? QStringLiteral("it has no audio data.") : QStringLiteral("it has no format chunk."));
}
