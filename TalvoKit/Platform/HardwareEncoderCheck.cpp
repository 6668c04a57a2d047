#include "TalvoKit/Platform/HardwareEncoderCheck.h"

#include "TalvoKit/Platform/VTCompressionSession+Compatibility.h"

#include <optional>

namespace {

struct Override final
{
    QStringList encoders;
    bool hevcConstantQuality = false;
};

std::optional<Override>& currentOverride()
{
    static std::optional<Override> value;
    return value;
}

} // namespace

namespace HardwareEncoderCheck {

bool isAvailable(const QString& encoder)
{
    if (const std::optional<Override>& value = currentOverride())
        return value->encoders.contains(encoder);
    return false;
}

bool hevcEncoderAcceptsConstantQuality()
{
    if (const std::optional<Override>& value = currentOverride())
        return value->hevcConstantQuality;
    // The property check on a throw-away session; this system has no
    // hardware compressor, so it answers false after its log line.
    return HV::VTCompressionSession::canHardwareAcceleratedHEVCEncoderUseConstantQuality();
}

ScopedAvailability::ScopedAvailability(QStringList encoders, bool hevcConstantQuality)
{
    currentOverride() = Override{std::move(encoders), hevcConstantQuality};
}

ScopedAvailability::~ScopedAvailability()
{
    currentOverride().reset();
}

} // namespace HardwareEncoderCheck
