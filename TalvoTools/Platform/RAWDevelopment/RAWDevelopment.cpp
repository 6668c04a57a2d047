/*
 * Develops a camera RAW file into a libvips image in memory and exports that function through a
 * table found by its symbol name. LibRaw opens, unpacks and processes the file in turn, and its
 * finished bitmap is copied out before its handles are released.
 */
#include "TalvoTools/Platform/RAWDevelopmentEntry.h"

#include <QByteArray>
#include <QFile>

#include <libraw/libraw.h>

#include <memory>

using RAWDevelopmentEntry::Functions;

namespace {

VipsImage* develop(const QString& path)
{
    const std::unique_ptr<libraw_data_t, void (*)(libraw_data_t*)> raw(libraw_init(0), libraw_close);
    if (!raw)
        return nullptr;
    raw->params.output_bps = 16;
    raw->params.use_camera_wb = 1;
    const QByteArray file = QFile::encodeName(path);
    // Each stage needs the one before it, so the first failure ends the chain; the smart pointer
    // closes the handle on every return.
    if (libraw_open_file(raw.get(), file.constData()) != LIBRAW_SUCCESS || libraw_unpack(raw.get()) != LIBRAW_SUCCESS
        || libraw_dcraw_process(raw.get()) != LIBRAW_SUCCESS)
        return nullptr;
    int status = LIBRAW_SUCCESS;
    const std::unique_ptr<libraw_processed_image_t, void (*)(libraw_processed_image_t*)> developed(
        libraw_dcraw_make_mem_image(raw.get(), &status), libraw_dcraw_clear_mem);
    // The copy below knows samples of one or two bytes only.
    if (!developed || status != LIBRAW_SUCCESS || developed->type != LIBRAW_IMAGE_BITMAP
        || (developed->bits != 8 && developed->bits != 16) || developed->colors < 1)
        return nullptr;
    const bool sixteenBit = developed->bits == 16;
    // Copied before LibRaw's buffer goes (an image over the buffer would
    // read it after it is freed).
    VipsImage* copied = vips_image_new_from_memory_copy(developed->data, developed->data_size, developed->width,
                                                        developed->height, developed->colors,
                                                        sixteenBit ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    return copied;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const Functions* talvotools_raw_development()
{
    // Static, so that the returned pointer stays valid after the call.
    static const Functions functions{develop};
    return &functions;
}
