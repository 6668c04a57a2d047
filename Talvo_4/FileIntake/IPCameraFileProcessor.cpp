/*
 * Makes the one shared processor on first use and never deletes it.
 */
#include "Talvo_4/FileIntake/IPCameraFileProcessor.h"

IPCameraFileProcessor& IPCameraFileProcessor::shared()
{
    static auto* const processor = new IPCameraFileProcessor();
    return *processor;
}
