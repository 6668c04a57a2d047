// Text files in unknown encodings: the encoding manager's byte-order mark,
// detection and strict decoding (UTF-8 and the encoding the first byte
// chooses from the catalogue), and the core library's UTF-8-or-legacy
// reading and strict ICU conversions.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/TextEncodingConversion.h"
#include "TalvoKit/Recognition/EncodingManager.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    if (size == 0)
        return 0;
    static const QList<StringEncoding> catalogue = EncodingManager::shared().sortedEncodings();
    const StringEncoding chosen = catalogue.value(data[0] % catalogue.size());
    const QByteArray bytes = FuzzSupport::bytes(data + 1, size - 1);
    EncodingManager::byteOrderMarkEncoding(bytes);
    EncodingManager::detectedEncoding(bytes);
    // What the NUL bytes tell is a strict decoding in that encoding.
    if (const std::optional<StringEncoding> patterned = EncodingManager::nulPatternEncoding(bytes)) {
        if (!EncodingManager::decode(bytes, *patterned))
            std::abort();
    }
    // Reading as UTF-8 never fails for what is mostly UTF-8.
    if (EncodingManager::isMostlyUTF8(bytes) && !EncodingManager::decodeForReading(bytes, StringEncoding::utf8()))
        std::abort();
    const std::optional<QString> utf8 = EncodingManager::decode(bytes, StringEncoding::utf8());
    // Strict UTF-8 accepts exactly what Qt's decoder reads without
    // replacing anything.
    if (utf8 && !bytes.startsWith("\xEF\xBB\xBF") && utf8->toUtf8() != bytes)
        std::abort();
    if (const std::optional<QString> text = EncodingManager::decode(bytes, chosen)) {
        if (const std::optional<QByteArray> name = EncodingManager::converterName(chosen))
            HV::Internal::encodeStrictly(*text, name->constData());
    }
    HV::String::fromData(bytes);
    HV::Internal::decodeStrictly(bytes, "windows-1252");
    HV::Internal::decodeStrictly(bytes, "Shift_JIS");
    return 0;
}
