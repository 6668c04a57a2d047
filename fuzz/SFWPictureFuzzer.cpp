// SFW pictures as the helper rebuilds them into JPEG streams: the start and
// end of the stream, the marker walk and the tables put before the scan.

#include "fuzz/FuzzSupport.h"

#include "TalvoTools/ImageConversion/SFWParser.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    static const SFWParser parser(QUrl::fromLocalFile(QStringLiteral("/tmp/Picture.sfw")));
    try {
        parser.parse(FuzzSupport::bytes(data, size));
    } catch (const SFWParser::SFWParserError&) {
        // A malformed stream, refused with its reason.
    }
    return 0;
}
