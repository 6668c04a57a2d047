/*
 * Supplies FFmpeg's HAP encoder with its variant, chunk count and compressor, and saves and
 * restores these three settings. The chunk count starts at half the processor count and is raised
 * to at least 1 only when the arguments are written, so the stored value may be 0.
 */
#include "TalvoKit/Formats/HAPFormat.h"

#include <QThread>

#include <algorithm>

namespace {

const PersistenceKey<int> chunksKey(QStringLiteral("ZQChunks"));
const PersistenceKey<HAPFormat::Format> subformatKey(QStringLiteral("ZQSubformat"));
const PersistenceKey<bool> useCompressorKey(QStringLiteral("ZQUseCompressor"));

} // namespace

HAPFormat::HAPFormat() : m_chunks(halfTheProcessors())
{
}

int HAPFormat::halfTheProcessors()
{
    // Integer division: 12 threads give 6 chunks, and a single thread gives 0, which
    // encoderArguments() turns into 1.
    return QThread::idealThreadCount() / 2;
}

int HAPFormat::maxChunks()
{
    return std::min(QThread::idealThreadCount(), 64);
}

// These spellings differ from the saved raw values ("hap_alpha" here, "hapAlpha" in a dictionary),
// so the two must not be interchanged. hapQ leaves the switch and shares the final return.
QString HAPFormat::ffmpegValue(Format format)
{
    switch (format) {
    case Format::hap:
        return QStringLiteral("hap");
    case Format::hapAlpha:
        return QStringLiteral("hap_alpha");
    case Format::hapQ:
        break;
    }
    return QStringLiteral("hap_q");
}

QStringList HAPFormat::encoderArguments(const VideoArgumentsContext&) const
{
    return {QStringLiteral("-format"), ffmpegValue(m_format), QStringLiteral("-chunks"),
            QString::number(std::max(1, m_chunks)), QStringLiteral("-compressor"),
            m_useCompressor ? QStringLiteral("snappy") : QStringLiteral("none")};
}

std::optional<QString> HAPFormat::pixelFormat(const VideoArgumentsContext&) const
{
    // The alpha variant needs a pixel format that carries transparency; the others leave the
    // choice open.
    if (m_format == Format::hapAlpha)
        return QStringLiteral("rgba");
    return std::nullopt;
}

PersistedDictionary HAPFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, chunksKey, m_chunks);
    PersistedValue::write(dictionary, subformatKey, m_format);
    PersistedValue::write(dictionary, useCompressorKey, m_useCompressor);
    return dictionary;
}

void HAPFormat::load(const PersistedDictionary& dictionary)
{
    VideoFormat::load(dictionary);
    // The fallback depends on the machine that loads the preset, while a saved count is taken over
    // unchanged, even where there are fewer processors.
    setChunks(PersistedValue::read(dictionary, chunksKey).value_or(halfTheProcessors()));
    setFormat(PersistedValue::read(dictionary, subformatKey).value_or(Format::hapQ));
    setUseCompressor(PersistedValue::read(dictionary, useCompressorKey).value_or(true));
}
