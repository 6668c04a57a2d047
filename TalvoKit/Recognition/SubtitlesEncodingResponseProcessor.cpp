#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

SubtitlesEncodingResponseProcessor& SubtitlesEncodingResponseProcessor::shared()
{
    // Lives for the whole run: askers may wait on it until the end.
    static auto* const processor = new SubtitlesEncodingResponseProcessor();
    return *processor;
}
