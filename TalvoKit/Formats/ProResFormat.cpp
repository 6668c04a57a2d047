/*
 * Chooses between the platform's ProRes encoder and FFmpeg's software one, and fits the arguments
 * and the alpha layout to that choice. encoderArguments() and alphaPixelFormat() both ask codec(),
 * so the three agree on the encoder. The profile is the one setting persisted here.
 */
#include "TalvoKit/Formats/ProResFormat.h"

#include "TalvoKit/Platform/HardwareEncoderCheck.h"
#include "TalvoKit/Values/LowPowerSetting.h"

namespace {

const PersistenceKey<ProResFormat::Profile> profileKey(QStringLiteral("ZQVideoProfile"));

} // namespace

QString ProResFormat::codec(const VideoArgumentsContext&) const
{
    return HardwareEncoderCheck::isAvailable(hardwareEncoder()) ? hardwareEncoder() : QStringLiteral("prores_ks");
}

QStringList ProResFormat::encoderArguments(const VideoArgumentsContext& context) const
{
    QStringList arguments;
    // The low-power and software-fallback options exist only on the
    // platform encoder.
    if (codec(context) == hardwareEncoder()) {
        if (LowPowerSetting::isOn(LowPowerSetting::Store::kit))
            arguments << QStringLiteral("-power_efficient") << QStringLiteral("1");
        // Lets VideoToolbox fall back to software encoding where no hardware encoder can be used.
        arguments << QStringLiteral("-allow_sw") << QStringLiteral("1");
    }
    // none has the value -1 and stands for no choice, so the option is left out and the encoder
    // decides; hq writes "-profile:v 3".
    if (m_profile != Profile::none)
        arguments << QStringLiteral("-profile:v") << QString::number(int(m_profile));
    return arguments;
}

QString ProResFormat::alphaPixelFormat(const VideoArgumentsContext& context) const
{
    return codec(context) == hardwareEncoder() ? QStringLiteral("yuva444p12le") : QStringLiteral("yuva444p10le");
}

PersistedDictionary ProResFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VariableBitrateVideoFormat::dictionaryRepresentation();
    PersistedValue::write(dictionary, profileKey, m_profile);
    return dictionary;
}

void ProResFormat::load(const PersistedDictionary& dictionary)
{
    VariableBitrateVideoFormat::load(dictionary);
    setProfile(PersistedValue::read(dictionary, profileKey).value_or(Profile::none));
}
