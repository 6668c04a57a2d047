/*
 * Encodes a four-byte RGBA image with libvips behind one exported C function. hvcoreui_vips_encode
 * starts libvips, wraps the caller's pixels, tags them as sRGB, lets save pick the encoder for the
 * requested format and copies the result into a QByteArray. Failures come back as false, with text
 * taken from the error buffer of libvips.
 */
#include "HVCoreUI/Images/VipsEncodingEntry.h"

#include <QFile>

#include <vips/vips.h>

#include <mutex>
#include <type_traits>

using HV::Image::VipsEncodingEntry::Format;
using HV::Image::VipsEncodingEntry::Request;

namespace {

bool startVips()
{
    // A failed start is remembered as well: later calls return false without trying again.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] { started = VIPS_INIT("HVCoreUI") == 0; });
    return started;
}

QString takeVipsError()
{
    const QString text = QString::fromUtf8(vips_error_buffer()).trimmed();
    // libvips appends to this buffer, so text left in it would turn up in the next error.
    vips_error_clear();
    return text;
}

int save(VipsImage* pixels, const Request& request, void** buffer, size_t* length)
{
    switch (request.format) {
    case Format::interlacedPNG:
        return vips_pngsave_buffer(pixels, buffer, length, "interlace", TRUE, nullptr);
    case Format::gif:
        return vips_gifsave_buffer(pixels, buffer, length, "dither", request.dither, nullptr);
    case Format::jpeg2000: {
        const int status = vips_jp2ksave(pixels, QFile::encodeName(request.temporaryPath).constData(), nullptr);
        QFile file(request.temporaryPath);
        if (status == 0 && file.open(QIODevice::ReadOnly)) {
            // Copied with GLib so that the caller can release it with g_free, like the buffers of
            // the other two encoders.
            const QByteArray data = file.readAll();
            *length = size_t(data.size());
            *buffer = g_memdup2(data.constData(), data.size());
        }
        // Runs whether or not the save succeeded, so that a failed one does not leave a partial
        // file.
        file.remove();
        return status == 0 && *buffer != nullptr ? 0 : -1;
    }
    }
    return -1;
}

} // namespace

// Unmangled and exported, so that it can be looked up by the name in the entry's header.
extern "C" __attribute__((visibility("default"))) bool hvcoreui_vips_encode(const QImage& image, const Request& request,
                                                                            QByteArray* data, QString* error)
{
    if (!startVips()) {
        *error = QStringLiteral("libvips did not start: ") + takeVipsError();
        return false;
    }
    // Rows of four-byte pixels have no padding, so the bits are one block.
    VipsImage* wrapped = vips_image_new_from_memory(image.constBits(), size_t(image.sizeInBytes()), image.width(),
                                                    image.height(), 4, VIPS_FORMAT_UCHAR);
    VipsImage* tagged = nullptr;
    void* buffer = nullptr;
    size_t length = 0;
    bool saved = false;
    // The wrapper points at the caller's pixels without copying them, so both images are released
    // before the function returns.
    if (wrapped != nullptr && vips_copy(wrapped, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0)
        saved = save(tagged, request, &buffer, &length) == 0;
    if (saved && buffer != nullptr)
        *data = QByteArray(static_cast<const char*>(buffer), qsizetype(length));
    else
        *error = takeVipsError();
    g_free(buffer);
    if (tagged != nullptr)
        g_object_unref(tagged);
    if (wrapped != nullptr)
        g_object_unref(wrapped);
    return saved && buffer != nullptr;
}

// The encoders call it through the pointer type of the entry's header.
static_assert(std::is_same_v<decltype(&hvcoreui_vips_encode), HV::Image::VipsEncodingEntry::Function>);
