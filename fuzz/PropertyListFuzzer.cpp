// Property lists from outside, XML and binary: the reader with its shape
// check, the written forms of what it read (read back once more), the
// reader of the OpenStep text form, and the library lock's own reading of a
// lock file.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Settings/PropertyList+OpenStep.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/System/LibraryLock.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    HV::PropertyList::isWithin(bytes, HV::PropertyList::ShapeLimits{4, 100});
    if (const std::optional<QVariant> value = HV::PropertyList::value(bytes)) {
        for (const std::optional<QByteArray>& written :
             {HV::PropertyList::xmlData(*value), HV::PropertyList::binaryData(*value)}) {
            if (written && !HV::PropertyList::value(*written))
                std::abort(); // what the writer wrote must read back
        }
    }
    if (const std::optional<QVariant> value = HV::PropertyList::openStepValue(bytes, HV::PropertyList::ShapeLimits{16, 10000})) {
        if (!HV::PropertyList::isPropertyListValue(*value))
            std::abort(); // the text form holds strings, data, arrays and dictionaries only
    }
    LibraryLock::LockInfo::decoded(bytes);
    return 0;
}
