// The conversion helper's output lines as the kit reads them: every line is
// an error line ("CE: " and a message key, looked up in the application's
// and the kit's string tables), a progress line ("Progress: N%" anywhere
// in it) or nothing.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/StringExtensions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : HV::String::lines(text)) {
        const TalvoToolsConversion::OutputLine parsed = TalvoToolsConversion::parseLine(line);
        if (parsed.customErrorKey) {
            Localized(*parsed.customErrorKey, HVBundle::main());
            Localized(*parsed.customErrorKey, HV::Bundle::talvoKit());
        }
    }
    return 0;
}
