/*
 * Answers whether a codec's compressor accepts a property by setting it on a temporary session; a
 * session that cannot be made and a refused property both end as false, told apart only by the
 * log.
 */
#include "TalvoKit/Platform/VTCompressionSession+Compatibility.h"

#include "TalvoKit/Platform/CompressionSession.h"

#include "HVCore/Logging/HVLog.h"

#include <memory>

namespace HV::VTCompressionSession {

namespace {

std::unique_ptr<CompressionSession::Session> session(quint32 codec)
{
    CompressionSession::Creation creation = CompressionSession::create(200, 200, codec);
    // Both parts must hold: noError with a null session also ends in the log line and nullptr.
    if (creation.status == CompressionSession::noError && creation.session)
        return std::move(creation.session);
    HVLog([&] {
        return QStringLiteral("Could not create session for format %1: %2").arg(codec).arg(creation.status);
    });
    return nullptr; // a session that came back with an error is released here
}

} // namespace

bool supportsProperty(const QString& property, const QVariant& value, quint32 codec)
{
    const std::unique_ptr<CompressionSession::Session> compressionSession = session(codec);
    if (!compressionSession)
        return false;
    const int status = compressionSession->setProperty(property, value);
    HVLog([&] { return QStringLiteral("kVTPropertyNotSupportedErr = %1").arg(CompressionSession::propertyNotSupported); });
    HVLog([&] { return QStringLiteral("Checking property %1 on format %2: %3").arg(property).arg(codec).arg(status); });
    return status == CompressionSession::noError;
}

bool canHardwareAcceleratedHEVCEncoderUseConstantQuality()
{
    // The static keeps the first answer, so later calls neither make a session nor log again, and
    // an early false stays until the process ends.
    static const bool answer = supportsProperty(maxAllowedFrameQPProperty, 35, hevcCodec);
    return answer;
}

} // namespace HV::VTCompressionSession
