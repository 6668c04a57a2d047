/*
 * Builds the FLAC arguments from sample size, output rate and compression level, and adds the
 * level to the settings stored by the lossless base class.
 */
#include "TalvoKit/Formats/Audio/FLACFormat.h"

namespace {

const PersistenceKey<int> compressionLevelKey(QStringLiteral("ZQCompressionLevel"));

} // namespace

QStringList FLACFormat::encoderArguments(const AudioArgumentsContext& context) const
{
    // The encoder takes 16-bit or 32-bit samples, so 24 bits are carried in s32.
    const int size = (sampleBits() == 24 || sampleBits() == 32) ? 32 : sampleBits();
    int rate = 44100;
    if (frequency()) {
        // A rate set on the format wins over the source. A first track reporting 0 Hz counts as
        // unknown and leaves 44100 in place.
        rate = *frequency();
    } else if (!context.inputFiles.isEmpty() && !context.inputFiles.first()->audioTracks().isEmpty()
               && context.inputFiles.first()->audioTracks().first().frequency() != 0) {
        rate = context.inputFiles.first()->audioTracks().first().frequency();
    }
    QStringList arguments;
    // FFmpeg treats 32-bit FLAC as experimental and refuses it without this option.
    if (sampleBits() == 32)
        arguments << QStringLiteral("-strict") << QStringLiteral("experimental");
    // With 24 bits and 48000 Hz the filter reads aformat=s32:48000.
    arguments << QStringLiteral("-af")
              << QStringLiteral("aformat=s%1:%2").arg(QString::number(size), QString::number(rate));
    if (m_compressionLevel)
        arguments << QStringLiteral("-compression_level") << QString::number(*m_compressionLevel);
    return arguments;
}

PersistedDictionary FLACFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = LosslessAudioFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, compressionLevelKey, m_compressionLevel);
    return dictionary;
}

void FLACFormat::load(const PersistedDictionary& dictionary)
{
    LosslessAudioFormat::load(dictionary);
    // A missing key clears the level, and the encoder then uses its own default.
    setCompressionLevel(PersistedValue::read(dictionary, compressionLevelKey));
}
