/*
 * Supplies the one process-wide processor, built on first use and never deleted.
 */
#include "TalvoKit/AudioTracksDisabledWarningProcesser.h"

AudioTracksDisabledWarningProcesser& AudioTracksDisabledWarningProcesser::shared()
{
    static auto* const processor = new AudioTracksDisabledWarningProcesser();
    return *processor;
}
