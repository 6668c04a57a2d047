/*
 * Creates a format object from its identifier and lists the identifiers it can create. Both jobs
 * read one table that pairs each class's static identifier() with a function making a new object,
 * so a class in the table is both listed and creatable, and a class left out is neither.
 * Format.cpp therefore needs none of the derived classes' headers.
 */
#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Formats/Audio/AC3Format.h"
#include "TalvoKit/Formats/Audio/AIFFFormat.h"
#include "TalvoKit/Formats/Audio/AppleLosslessFormat.h"
#include "TalvoKit/Formats/Audio/FLACFormat.h"
#include "TalvoKit/Formats/Audio/MP2Format.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/PCMALAWFormat.h"
#include "TalvoKit/Formats/Audio/PCMFormat.h"
#include "TalvoKit/Formats/Audio/PCMULAWFormat.h"
#include "TalvoKit/Formats/Audio/WAVFormat.h"
#include "TalvoKit/Formats/Audio/WMAFormat.h"
#include "TalvoKit/Formats/AV1Format.h"
#include "TalvoKit/Formats/DNXHDFormat.h"
#include "TalvoKit/Formats/FLVFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HAPFormat.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/AVIFFormat.h"
#include "TalvoKit/Formats/Image/BMPFormat.h"
#include "TalvoKit/Formats/Image/GIFFormat.h"
#include "TalvoKit/Formats/Image/HEICFormat.h"
#include "TalvoKit/Formats/Image/JPEG2000Format.h"
#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"
#include "TalvoKit/Formats/Image/PNGFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/Image/TIFFFormat.h"
#include "TalvoKit/Formats/Image/WebPFormat.h"
#include "TalvoKit/Formats/MJPEGFormat.h"
#include "TalvoKit/Formats/MPEG1Format.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/TheoraFormat.h"
#include "TalvoKit/Formats/VobFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"
#include "TalvoKit/Formats/WMVFormat.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

using Maker = std::function<std::unique_ptr<Format>()>;

// T must derive from Format and have a static identifier() and a default constructor. The
// identifier is read from the class, so filling the table creates no formats. The returned
// std::unique_ptr<T> converts to the base type, and deleting through that pointer works because
// Format's destructor is virtual.
template<typename T>
std::pair<QString, Maker> entry()
{
    return {T::identifier(), [] { return std::make_unique<T>(); }};
}

const std::vector<std::pair<QString, Maker>>& makers()
{
    // Built on the first call and reused afterwards. A new concrete class needs its include and
    // its entry here, with an identifier no other entry has, since the search stops at the first
    // match. The order is also that of allFormatIdentifiers().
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

std::unique_ptr<Format> Format::makeFormat(const QString& identifier)
{
    // The comparison is exact, including case: "com.halvard.mp3" gives an MP3Format. The caller
    // owns the new object, has to check for null, and calls load() itself to bring back saved
    // settings.
    for (const auto& [name, make] : makers())
        if (name == identifier)
            return make();
    return nullptr;
}

QStringList Format::allFormatIdentifiers()
{
    QStringList identifiers;
    // Only the names are used; no format is constructed.
    for (const auto& [name, make] : makers())
        identifiers.append(name);
    return identifiers;
}
