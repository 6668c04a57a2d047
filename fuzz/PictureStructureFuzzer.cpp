// Written pictures as the output check reads them back: ISO base media
// boxes, JPEG 2000 codestreams, TIFF directories, BMP headers and GIF
// blocks, each file read as every kind.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Conversion/PictureStructure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* extension : {"heic", "jp2", "jxl", "tif", "bmp", "gif"})
        PictureStructure::isWhole(QString::fromLatin1(extension), bytes);
    return 0;
}
