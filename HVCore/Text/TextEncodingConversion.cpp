/*
 * Converts whole buffers through a fresh ICU converter per call, set to stop at errors. Both
 * directions follow the same path: check the size, open the converter, convert into a roomy
 * buffer, retry once if it was too small, then trim. Empty input succeeds with an empty result
 * before any converter is opened.
 */
#include "HVCore/Text/TextEncodingConversion.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <limits>
#include <memory>

namespace HV::Internal {

namespace {

// Lets unique_ptr close the converter on every return path, including the failed ones.
struct ConverterCloser final
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first unmapped or illegal sequence.
Converter strictConverter(const char* encodingName)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(encodingName, &status));
    if (U_FAILURE(status) || !converter)
        return nullptr;
    // ICU substitutes a replacement by default. The stop callbacks, one for each direction, turn
    // such input into an error status instead.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// ICU takes 32-bit lengths. A quarter of the maximum leaves room for the buffers below, which
// reserve up to four times the input size.
constexpr qsizetype largestIcuLength = std::numeric_limits<int32_t>::max() / 4;

} // namespace

std::optional<QString> decodeStrictly(QByteArrayView bytes, const char* encodingName)
{
    if (bytes.isEmpty())
        return QString();
    if (bytes.size() > largestIcuLength)
        return std::nullopt;
    const Converter converter = strictConverter(encodingName);
    if (!converter)
        return std::nullopt;
    QString result(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(result.data()), int32_t(result.size()),
                      bytes.data(), int32_t(bytes.size()), &status);
    // On overflow ICU still reports the full length needed. The status must be cleared before the
    // retry, because ICU calls do nothing when handed a failed status.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        status = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(result.data()),
                               int32_t(result.size()), bytes.data(), int32_t(bytes.size()), &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    // Drops the uninitialized tail of the buffer, which was sized by estimate.
    result.truncate(length);
    return result;
}

std::optional<QByteArray> encodeStrictly(QStringView text, const char* encodingName)
{
    if (text.isEmpty())
        return QByteArray();
    if (text.size() > largestIcuLength)
        return std::nullopt;
    const Converter converter = strictConverter(encodingName);
    if (!converter)
        return std::nullopt;
    // Four bytes per UTF-16 unit is a first estimate; the overflow branch handles encodings that
    // need more.
    QByteArray result(text.size() * 4, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(converter.get(), result.data(), int32_t(result.size()),
                                     reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()),
                                     &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        status = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        length = ucnv_fromUChars(converter.get(), result.data(), int32_t(result.size()),
                                 reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), &status);
    }
    if (U_FAILURE(status))
        return std::nullopt;
    result.truncate(length);
    return result;
}

} // namespace HV::Internal
