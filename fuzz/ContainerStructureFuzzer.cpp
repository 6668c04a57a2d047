// Written movies and sounds as the output check reads them back: ISO base
// media boxes with their sample tables and fragments, and Matroska's EBML
// elements with their clusters, cues and seek entries, each file read as
// both.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Conversion/ContainerStructure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ContainerStructure::readMovie(bytes);
    ContainerStructure::readMatroska(bytes);
    return 0;
}
