/*
 * Hashes a request over the same three fields its equality compares, chaining the seed through
 * each, and creates the shared processor on first use.
 */
#include "TalvoKit/Conversion/ProcessingErrorsResponseProcessor.h"

size_t qHash(const ProcessingErrorDisplayRequest& request, size_t seed)
{
    for (const MediaFile::ProcessingError& error : request.errors)
        seed = qHash(error, seed);
    seed = qHash(request.otherFailures, seed);
    return qHash(request.id, seed);
}

ProcessingErrorsResponseProcessor& ProcessingErrorsResponseProcessor::shared()
{
    static auto* const processor = new ProcessingErrorsResponseProcessor();
    return *processor;
}
