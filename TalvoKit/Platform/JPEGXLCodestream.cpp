#include "TalvoKit/Platform/JPEGXLCodestream.h"

#include "HVCore/System/DeferredLibrary.h"

#include <jxl/decode.h>

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace JPEGXLCodestream {

namespace {

// libjxl's decoder, loaded when the first codestream is checked.
struct LibJXL
{
    static DeferredLibrary& library()
    {
        static DeferredLibrary jxl(QStringLiteral(TALVOKIT_JXL_LIBRARY));
        return jxl;
    }

    HV_DEFERRED_FUNCTION(library(), JxlDecoderCreate);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderDestroy);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderSubscribeEvents);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderSetKeepOrientation);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderSetInput);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderCloseInput);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderProcessInput);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderGetBasicInfo);
    HV_DEFERRED_FUNCTION(library(), JxlDecoderSetImageOutCallback);
};

// The decoded rows go nowhere.
void dropPixels(void*, size_t, size_t, size_t, const void*) {}

} // namespace

std::optional<bool> isWhole(QByteArrayView bytes)
{
    const LibJXL* jxl = deferredEntries<LibJXL>();
    if (!jxl)
        return std::nullopt;
    // A decode holds the whole frame, about 15 bytes a pixel: one at a time.
    static QMutex oneDecode;
    const QMutexLocker locked(&oneDecode);
    const std::unique_ptr<JxlDecoder, decltype(jxl->JxlDecoderDestroy)> decoder(jxl->JxlDecoderCreate(nullptr),
                                                                                jxl->JxlDecoderDestroy);
    if (!decoder || bytes.isEmpty())
        return false;
    // The whole file is the input, and there is no more: a part missing at
    // its end is an error, not a wish for more bytes.
    if (jxl->JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS
        || jxl->JxlDecoderSetKeepOrientation(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS
        || jxl->JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()))
               != JXL_DEC_SUCCESS)
        return false;
    jxl->JxlDecoderCloseInput(decoder.get());
    JxlPixelFormat format{1, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (;;) {
        switch (jxl->JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_SUCCESS:
            return true;
        case JXL_DEC_BASIC_INFO: {
            JxlBasicInfo info;
            if (jxl->JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return false;
            format.num_channels = info.num_color_channels;
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            // Each frame asks again.
            if (jxl->JxlDecoderSetImageOutCallback(decoder.get(), &format, dropPixels, nullptr) != JXL_DEC_SUCCESS)
                return false;
            break;
        case JXL_DEC_FULL_IMAGE:
            break;
        default:
            // An error, bytes asked for beyond the end, or an event not asked for.
            return false;
        }
    }
}

} // namespace JPEGXLCodestream
