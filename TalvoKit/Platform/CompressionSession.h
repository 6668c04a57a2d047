#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// The hardware video compressor of this system, as far as the kit asks it
// about quality properties. Linux offers no platform compressor (the
// formats encode with FFmpeg's software encoders), so making a session
// always fails with couldNotFindVideoEncoder. Tests may install a session
// maker of their own to exercise the callers' paths.
namespace CompressionSession {

// Status codes of the platform's compression interface.
inline constexpr int noError = 0;
inline constexpr int propertyNotSupported = -12900;
inline constexpr int couldNotFindVideoEncoder = -12908;

// A throw-away session: it accepts or refuses property settings.
class Session
{
public:
    virtual ~Session() = default;
    // The status of setting the property to the value.
    virtual int setProperty(const QString& property, const QVariant& value) = 0;
};

struct Creation final
{
    int status = couldNotFindVideoEncoder;
    std::unique_ptr<Session> session; // may be set even when status is not 0
};

// A session of the size for the four-character codec.
Creation create(int width, int height, quint32 codec);

using Maker = std::function<Creation(int width, int height, quint32 codec)>;
// Replaces the session maker; an empty maker restores the system's.
void setMaker(Maker maker);

} // namespace CompressionSession
