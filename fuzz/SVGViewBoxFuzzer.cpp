// The size of an SVG picture read from its viewBox.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Media/PictureFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    PictureFile::viewBoxResolution(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
