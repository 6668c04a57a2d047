/*
 * Creates the shared processor on first use; never deleted, it outlives static destruction.
 */
#include "TalvoKit/Conversion/AudioTracksDisabledWarningProcesser.h"

AudioTracksDisabledWarningProcesser& AudioTracksDisabledWarningProcesser::shared()
{
    static auto* const processor = new AudioTracksDisabledWarningProcesser();
    return *processor;
}
