#pragma once

#include <QString>
#include <QStringList>

// Whether the platform's hardware encoders can be used. Linux has none that
// the formats name ("h264_videotoolbox", "hevc_videotoolbox",
// "prores_videotoolbox", "aac_at"): every answer is "not available", and
// the formats fall back to their software encoders.
namespace HardwareEncoderCheck {

// True when the named platform encoder is usable in this process.
bool isAvailable(const QString& encoder);

// Whether the hardware HEVC compressor accepts constant-quality control;
// asked once, kept for the process.
bool hevcEncoderAcceptsConstantQuality();

// Makes the named encoders count as available while it lives, so that the
// platform encoder paths can be exercised where the platform has none.
// Main thread; not nested.
class ScopedAvailability final
{
public:
    explicit ScopedAvailability(QStringList encoders, bool hevcConstantQuality = false);
    ~ScopedAvailability();
    ScopedAvailability(const ScopedAvailability&) = delete;
    ScopedAvailability& operator=(const ScopedAvailability&) = delete;
};

} // namespace HardwareEncoderCheck
