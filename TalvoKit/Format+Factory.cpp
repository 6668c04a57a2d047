/*
 * Maps format identifiers to functions that create the formats. Both lookups by identifier and the
 * listing of identifiers walk the same table, so a format missing from it can be neither created
 * by name nor listed. The table is built once, on first use, and is only read afterwards.
 */
#include "TalvoKit/AACFormat.h"
#include "TalvoKit/AC3Format.h"
#include "TalvoKit/AIFFFormat.h"
#include "TalvoKit/AV1Format.h"
#include "TalvoKit/AVIFFormat.h"
#include "TalvoKit/AppleLosslessFormat.h"
#include "TalvoKit/BMPFormat.h"
#include "TalvoKit/DNXHDFormat.h"
#include "TalvoKit/FLACFormat.h"
#include "TalvoKit/FLVFormat.h"
#include "TalvoKit/GIFFormat.h"
#include "TalvoKit/H264Format.h"
#include "TalvoKit/HAPFormat.h"
#include "TalvoKit/HEICFormat.h"
#include "TalvoKit/HEVCFormat.h"
#include "TalvoKit/JPEG2000Format.h"
#include "TalvoKit/JPEGFormat.h"
#include "TalvoKit/JPEGXLFormat.h"
#include "TalvoKit/MJPEGFormat.h"
#include "TalvoKit/MP2Format.h"
#include "TalvoKit/MP3Format.h"
#include "TalvoKit/MPEG1Format.h"
#include "TalvoKit/MPEG2Format.h"
#include "TalvoKit/MPEG4Format.h"
#include "TalvoKit/PCMALAWFormat.h"
#include "TalvoKit/PCMFormat.h"
#include "TalvoKit/PCMULAWFormat.h"
#include "TalvoKit/PNGFormat.h"
#include "TalvoKit/ProResFormat.h"
#include "TalvoKit/RAWFormat.h"
#include "TalvoKit/TIFFFormat.h"
#include "TalvoKit/TheoraFormat.h"
#include "TalvoKit/VPXFormat.h"
#include "TalvoKit/VobFormat.h"
#include "TalvoKit/WAVFormat.h"
#include "TalvoKit/WMAFormat.h"
#include "TalvoKit/WMVFormat.h"
#include "TalvoKit/WebPFormat.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using Maker = std::function<std::unique_ptr<Format>()>;

// Pairs a format's own identifier with a function that default-constructs it. T therefore needs a
// static identifier(), a default constructor and Format as an accessible base; a type that lacks
// one of these fails to compile here.
template<typename T>
std::pair<QString, Maker> entry()
{
    return {T::identifier(), [] { return std::make_unique<T>(); }};
}

const std::vector<std::pair<QString, Maker>>& makers()
{
    // A local static is initialised on the first call, even with several threads calling, and does
    // not depend on the order in which globals of other source files are set up.
    static const std::vector<std::pair<QString, Maker>> list{
        entry<NoAudioFormat>(),  entry<AIFFFormat>(),     entry<AppleLosslessFormat>(), entry<FLACFormat>(),
        entry<PCMFormat>(),      entry<PCMALAWFormat>(),  entry<PCMULAWFormat>(),       entry<WAVFormat>(),
        entry<AACFormat>(),      entry<AC3Format>(),      entry<MP2Format>(),           entry<MP3Format>(),
        entry<VobFormat>(),      entry<WMAFormat>(),      entry<AVIFFormat>(),          entry<BMPFormat>(),
        entry<GIFFormat>(),      entry<HEICFormat>(),     entry<JPEGFormat>(),          entry<JPEG2000Format>(),
        entry<JPEGXLFormat>(),   entry<PNGFormat>(),      entry<TIFFFormat>(),          entry<WebPFormat>(),
        entry<HAPFormat>(),      entry<MJPEGFormat>(),    entry<RAWFormat>(),           entry<DNXHDFormat>(),
        entry<FLVFormat>(),      entry<MPEG1Format>(),    entry<MPEG4Format>(),         entry<WMVFormat>(),
        entry<AV1Format>(),      entry<H264Format>(),     entry<HEVCFormat>(),          entry<MPEG2Format>(),
        entry<ProResFormat>(),   entry<TheoraFormat>(),   entry<VPXFormat>(),
    };
    return list;
}

} // namespace

// Compares the identifier exactly, case included, and returns a new object on each call, owned by
// the caller. An unknown identifier gives null, so the result must be checked before use.
std::unique_ptr<Format> Format::makeFormat(const QString& identifier)
{
    for (const auto& [name, make] : makers())
        if (name == identifier)
            return make();
    return nullptr;
}

// The identifiers come in table order, so rearranging the table rearranges this list.
QStringList Format::allFormatIdentifiers()
{
    QStringList identifiers;
    for (const auto& [name, make] : makers())
        identifiers.append(name);
    return identifiers;
}
