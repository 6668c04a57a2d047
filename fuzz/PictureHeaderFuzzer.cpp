// The headers of pictures a conversion is asked to read, before libvips
// reads them: the PNG header and the JPEG segments up to the frame, and the
// pixels they claim.

#include "fuzz/FuzzSupport.h"

#include "TalvoTools/ImageConversion/PictureDataCheck.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    QByteArray bytes = FuzzSupport::bytes(data, size);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    if (const std::optional<PictureDataCheck::Claim> claim = PictureDataCheck::claimOf(device)) {
        if (claim->width <= 0 || claim->height <= 0 || claim->leastBytes < 0)
            __builtin_trap();
    }
    return 0;
}
