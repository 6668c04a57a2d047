/*
 * Turns raw numbers into track kinds and kinds into labels, and hands out the one processor, made
 * on first use and never deleted.
 */
#include "TalvoKit/Conversion/CorruptedTrackWarningProcessor.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

std::optional<CorruptedTrackType> CorruptedTrackType::fromRawValue(int rawValue)
{
    switch (rawValue) {
    case 0:
        return audio();
    case 1:
        return subtitle();
    default:
        return std::nullopt;
    }
}

QList<CorruptedTrackType> CorruptedTrackType::allCases()
{
    return {audio(), subtitle()};
}

QString CorruptedTrackType::label() const
{
    // Whatever is not audio is labelled as subtitles, so a further kind would need its own case
    // here.
    return Localized(m_value == Value::audio ? QStringLiteral("Audio") : QStringLiteral("Subtitles"),
                     HV::Bundle::talvoKit());
}

CorruptedTrackWarningProcessor& CorruptedTrackWarningProcessor::shared()
{
    static auto* const processor = new CorruptedTrackWarningProcessor();
    return *processor;
}
