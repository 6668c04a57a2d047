#pragma once

#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QHash>
#include <QUrl>

// What one repair question is about: the recording.
struct IPCameraFileRequestPayload final
{
    QUrl url;

    bool operator==(const IPCameraFileRequestPayload&) const = default;
};

inline size_t qHash(const IPCameraFileRequestPayload& payload, size_t seed = 0)
{
    return qHash(payload.url, seed);
}

// The questions whether an IP-camera recording (".264", ".sec") may be
// repaired before it is converted, one at a time. The intake awaits
// `requestUserInput({url})` for each recording and does nothing with the file
// afterwards; the repair sheet answers the current request with
// `continueWith(request.id())` after the repair, on Cancel and after its
// failure alert, whatever the outcome.
class IPCameraFileProcessor final : public ProcessorWithUIResponse<IPCameraFileRequestPayload, void>
{
    Q_OBJECT

public:
    using RequestPayload = IPCameraFileRequestPayload;

    static IPCameraFileProcessor& shared();

private:
    IPCameraFileProcessor() = default;
};
