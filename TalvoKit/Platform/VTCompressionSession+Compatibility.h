#pragma once

#include <QString>
#include <QVariant>

// Whether a quality property of the hardware video compressor is accepted:
// tried on a small throw-away session. On this system no hardware
// compressor exists, so every check answers false after its log line.
namespace HV::VTCompressionSession {

// The four-character code of HEVC ('hvc1').
inline constexpr quint32 hevcCodec = 0x68766331;
// The property that limits the quantizer of every frame.
inline const QString maxAllowedFrameQPProperty = QStringLiteral("kVTCompressionPropertyKey_MaxAllowedFrameQP");

// True exactly when setting the property to the value on a 200 by 200
// session of the codec succeeds; false when no session can be made.
bool supportsProperty(const QString& property, const QVariant& value, quint32 codec);

// Whether hardware HEVC encoding may use constant quality: the check of the
// maximum frame quantizer 35 on HEVC, made once per process.
bool canHardwareAcceleratedHEVCEncoderUseConstantQuality();

} // namespace HV::VTCompressionSession
