// JSON from outside through JSONHelper: bytes in any Unicode form, and JSON
// dug out of callback text; what it read is written back.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Network/JSONHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    if (const std::optional<QVariant> value = JSONHelper::object<QVariant>(bytes))
        JSONHelper::jsonString(*value);
    JSONHelper::object<QStringList>(bytes);
    JSONHelper::dictionaryFromCallback(QString::fromUtf8(bytes));
    return 0;
}
