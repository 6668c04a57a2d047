#pragma once

#include "HVCore/Application/ProcessorWithUIResponse.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include <optional>

// The question "in which encoding is this subtitle file?": the interface
// shows the current request with a preview of the file and answers with the
// chosen encoding, or with none when the user cancels.
class SubtitlesEncodingResponseProcessor final
    : public ProcessorWithUIResponse<EncodingManager::SelectionRequest, std::optional<StringEncoding>>
{
    Q_OBJECT

public:
    // The one processor of the process, made on first use on the main thread.
    static SubtitlesEncodingResponseProcessor& shared();

private:
    SubtitlesEncodingResponseProcessor() = default;
};
