// Clock texts and numbers as outside programs write them: TimeUtilities'
// reading and the lenient number scanner, with the clock text of what was
// read.

#include "fuzz/FuzzSupport.h"

#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const double seconds = TimeUtilities::time(text);
    TimeUtilities::timeString(seconds, true, true, 1000);
    TimeUtilities::round(seconds, TimeUtilities::RoundingDirection::nearest, 5);
    const double number = HV::StringProtocol::doubleValue(text);
    TimeUtilities::timeString(number, false, true, 30);
    TimeUtilities::localizedTimeString(number);
    HV::StringProtocol::integerValue(text);
    HV::StringProtocol::wholeIntegerValue(text);
    HV::StringProtocol::hexValue(text);
    HV::String::octalValue(text);
    HV::String::fourCharCodeValue(text);
    return 0;
}
