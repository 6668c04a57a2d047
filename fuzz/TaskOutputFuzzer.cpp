// ffmpeg's standard error during a conversion, as the process runner reads
// it: line by line into progress, and each line's known failure.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Text/StringExtensions.h"
#include "Spawnery/TaskOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TaskOutput output;
    for (const QString& line : HV::String::lines(text)) {
        output.progress(line);
        TaskOutput::customErrorMessage(line);
        TaskOutput::duration(line);
    }
    output.fileInformation();
    return 0;
}
