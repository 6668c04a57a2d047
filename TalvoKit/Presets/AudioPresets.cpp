/*
 * Defines the names, initial formats and resets of the concrete audio presets.
 * AudioPreset::audioFormat() calls createAudioFormat() on first read, and several lossless classes
 * set sample bits, frequency and channels on the new format before returning it. Their reset()
 * first runs the base reset, which loads an empty dictionary into the format, and then applies the
 * same values again. The numbers in createAudioFormat() and reset() of a class therefore have to
 * be changed together.
 */
#include "TalvoKit/Presets/AudioPresets.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/Audio/AIFFFormat.h"
#include "TalvoKit/Formats/Audio/AppleLosslessFormat.h"
#include "TalvoKit/Formats/Audio/FLACFormat.h"
#include "TalvoKit/Formats/Audio/MP2Format.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMALAWFormat.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/Audio/PCMULAWFormat.h"
#include "TalvoKit/Formats/Audio/WAVFormat.h"
#include "TalvoKit/Formats/Audio/WMAFormat.h"
#include "TalvoKit/Formats/VobFormat.h"

#include "HVCore/Localization/Localized.h"

namespace {

// Applies the start settings of a lossless preset to its new format; each
// setting is written only when it differs.
template<typename F>
void applyStartSettings(F& format, std::optional<int> sampleBits, std::optional<int> frequency,
                        std::optional<AudioFormat::Channels> channels = std::nullopt)
{
    // An empty optional leaves that setting untouched, which differs from passing zero. WAVPreset,
    // for example, passes 24 and nullopt, so the sample bits are set and the frequency stays as
    // the format has it.
    if (channels)
        format.setChannels(*channels);
    if (frequency)
        format.setFrequency(*frequency);
    if (sampleBits)
        format.setSampleBits(*sampleBits);
}

} // namespace

QString AIFFPreset::staticDefaultName()
{
    return QStringLiteral("AIFF");
}

// Counterpart of TALVO_PRESET_CLASS in the class body; each class that uses the one in the header
// has the other here.
TALVO_PRESET_CLASS_DEFINITION(AIFFPreset)

std::unique_ptr<AudioFormat> AIFFPreset::createAudioFormat()
{
    auto format = std::make_unique<AIFFFormat>();
    // Applied while the format is still local, so listeners of audioFormatChanged see it with 24
    // bits and 44100 Hz already set.
    applyStartSettings(*format, 24, 44100);
    return format;
}

void AIFFPreset::reset()
{
    // Has to come first: the base reset loads an empty dictionary into the format, and the start
    // settings must be written after that to last.
    LosslessAudioPreset::reset();
    // setAudioFormat() may have installed a format of another class. The pointer cast then gives
    // null and the format keeps what the base reset left, without AIFF values forced on it.
    if (auto* format = dynamic_cast<AIFFFormat*>(&audioFormat()))
        applyStartSettings(*format, 24, 44100);
}

QString AppleLosslessPreset::staticDefaultName()
{
    return QStringLiteral("Apple Lossless");
}

TALVO_PRESET_CLASS_DEFINITION(AppleLosslessPreset)

std::unique_ptr<AudioFormat> AppleLosslessPreset::createAudioFormat()
{
    auto format = std::make_unique<AppleLosslessFormat>();
    // 16 bits here, against 24 for AIFF and CAF; reset() below repeats the same pair.
    applyStartSettings(*format, 16, 44100);
    return format;
}

void AppleLosslessPreset::reset()
{
    LosslessAudioPreset::reset();
    if (auto* format = dynamic_cast<AppleLosslessFormat*>(&audioFormat()))
        applyStartSettings(*format, 16, 44100);
}

QString CAFPreset::staticDefaultName()
{
    return QStringLiteral("CAF");
}

TALVO_PRESET_CLASS_DEFINITION(CAFPreset)

std::unique_ptr<AudioFormat> CAFPreset::createAudioFormat()
{
    // CAF has no format class of its own here and uses plain PCM. At 24 bits and 44100 Hz that is
    // 24 × 44100 = 1,058,400 bits per second for each channel.
    auto format = std::make_unique<PCMFormat>();
    applyStartSettings(*format, 24, 44100);
    return format;
}

void CAFPreset::reset()
{
    LosslessAudioPreset::reset();
    // Matches PCMFormat and classes derived from it, so this test is on the format class, not on
    // the CAF container.
    if (auto* format = dynamic_cast<PCMFormat*>(&audioFormat()))
        applyStartSettings(*format, 24, 44100);
}

QString FLACPreset::staticDefaultName()
{
    return QStringLiteral("FLAC");
}

TALVO_PRESET_CLASS_DEFINITION(FLACPreset)

std::unique_ptr<AudioFormat> FLACPreset::createAudioFormat()
{
    // No start settings, so the format's own defaults hold and there is nothing for a reset()
    // override to re-apply.
    auto format = std::make_unique<FLACFormat>();
    return format;
}

QString WAVPreset::staticDefaultName()
{
    return QStringLiteral("WAV");
}

TALVO_PRESET_CLASS_DEFINITION(WAVPreset)

std::unique_ptr<AudioFormat> WAVPreset::createAudioFormat()
{
    auto format = std::make_unique<WAVFormat>();
    applyStartSettings(*format, 24, std::nullopt);
    return format;
}

QString PCMALAWPreset::staticDefaultName()
{
    return QStringLiteral("WAV (PCM-ALAW)");
}

TALVO_PRESET_CLASS_DEFINITION(PCMALAWPreset)

std::unique_ptr<AudioFormat> PCMALAWPreset::createAudioFormat()
{
    auto format = std::make_unique<PCMALAWFormat>();
    // The usual telephone settings: 8 bits × 8000 Hz × 1 channel = 64,000 bits per second. This
    // and the mu-law preset are the ones that also fix the channels.
    applyStartSettings(*format, 8, 8000, AudioFormat::Channels::mono);
    return format;
}

void PCMALAWPreset::reset()
{
    LosslessAudioPreset::reset();
    // Channels are passed again too; otherwise a reset would leave them as the empty dictionary
    // set them.
    if (auto* format = dynamic_cast<PCMALAWFormat*>(&audioFormat()))
        applyStartSettings(*format, 8, 8000, AudioFormat::Channels::mono);
}

QString PCMULAWPreset::staticDefaultName()
{
    return QStringLiteral("WAV (PCM-ULAW)");
}

TALVO_PRESET_CLASS_DEFINITION(PCMULAWPreset)

std::unique_ptr<AudioFormat> PCMULAWPreset::createAudioFormat()
{
    auto format = std::make_unique<PCMULAWFormat>();
    // Same values as the A-law preset; the two differ in the format class, which decides the
    // encoding.
    applyStartSettings(*format, 8, 8000, AudioFormat::Channels::mono);
    return format;
}

void PCMULAWPreset::reset()
{
    LosslessAudioPreset::reset();
    if (auto* format = dynamic_cast<PCMULAWFormat*>(&audioFormat()))
        applyStartSettings(*format, 8, 8000, AudioFormat::Channels::mono);
}

QString AACPreset::staticDefaultName()
{
    return QStringLiteral("AAC");
}

TALVO_PRESET_CLASS_DEFINITION(AACPreset)

std::unique_ptr<AudioFormat> AACPreset::createAudioFormat()
{
    // Also serves M4APreset and AudioBookPreset, which inherit this method, so a setting added
    // here would reach all three.
    auto format = std::make_unique<AACFormat>();
    return format;
}

QString M4APreset::staticDefaultName()
{
    return QStringLiteral("M4A");
}

TALVO_PRESET_CLASS_DEFINITION(M4APreset)

QString AudioBookPreset::staticDefaultName()
{
    // Goes through the localized strings because it is a descriptive phrase; the other names here
    // are fixed format names.
    return Localized(QStringLiteral("Audio Book"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(AudioBookPreset)

QString MP2Preset::staticDefaultName()
{
    return QStringLiteral("MP2");
}

TALVO_PRESET_CLASS_DEFINITION(MP2Preset)

std::unique_ptr<AudioFormat> MP2Preset::createAudioFormat()
{
    auto format = std::make_unique<MP2Format>();
    return format;
}

QString MP3Preset::staticDefaultName()
{
    return QStringLiteral("MP3");
}

TALVO_PRESET_CLASS_DEFINITION(MP3Preset)

std::unique_ptr<AudioFormat> MP3Preset::createAudioFormat()
{
    auto format = std::make_unique<MP3Format>();
    return format;
}

QString VobPreset::staticDefaultName()
{
    return QStringLiteral("Vorbis");
}

TALVO_PRESET_CLASS_DEFINITION(VobPreset)

std::unique_ptr<AudioFormat> VobPreset::createAudioFormat()
{
    // Despite the class name, this preset is presented as Vorbis and writes files with the ogg
    // extension.
    auto format = std::make_unique<VobFormat>();
    return format;
}

QString WMAPreset::staticDefaultName()
{
    return QStringLiteral("WMA");
}

TALVO_PRESET_CLASS_DEFINITION(WMAPreset)

std::unique_ptr<AudioFormat> WMAPreset::createAudioFormat()
{
    auto format = std::make_unique<WMAFormat>();
    return format;
}
