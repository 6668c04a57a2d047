/*
 * Provides the root behaviour of all formats and the fixed facts about containers and qualities.
 * The virtual methods end the chain that derived classes build on: identity has no answer at this
 * level, while persistence starts from an empty dictionary. The container functions keep no state;
 * each maps a container to a name, an extension or a subtitle rule, and label() falls back on
 * pathExtension(). QualityRanges then turns a quality level into one of its four ranges.
 */
#include "TalvoKit/Formats/Format.h"

#include "HVCore/Logging/HVFatalError.h"

Format::Format() = default;
Format::~Format() = default;

// Virtual but not pure, so a derived class that lacks an override still compiles and fails only
// when it is asked.
QString Format::formatIdentifier() const
{
    HVFatalError(QString());
}

QString Format::name() const
{
    HVFatalError(QStringLiteral("Must be overridden."));
}

PersistedDictionary Format::dictionaryRepresentation() const
{
    return {};
}

// Does nothing, yet has to exist so that a derived load() can call its parent unconditionally.
void Format::load(const PersistedDictionary&)
{
}

const std::vector<KitEnumTraits<Format::Container>::Case>& KitEnumTraits<Format::Container>::cases()
{
    using enum Format::Container;
    // The label texts stay empty because the traits' customLabel() takes the name from
    // Format::label(). The numbers repeat the enum's and must stay in step with it.
    static const std::vector<Case> list{
        {none, -1, ""},         {mov, 0, ""},   {mkv, 1, ""},        {mp4, 2, ""},
        {mpeg, 3, ""},          {flv, 4, ""},   {avi, 5, ""},        {vob, 6, ""},
        {wmv, 7, ""},           {ogg, 8, ""},   {webM, 9, ""},       {mp4Mobile, 10, ""},
        {mp4PSP, 11, ""},       {iphoneRingtone, 12, ""},            {gif, 13, ""},
        {iso, 14, ""},          {apng, 15, ""}, {mxf, 16, ""},       {mpegTS, 17, ""},
        {webP, 18, ""},         {avif, 19, ""},
    };
    return list;
}

QString Format::label(Container container)
{
    // The named cases are those where the upper-case extension would mislead: mp4Mobile would read
    // "MP4" and mpegTS "TS". The default turns mkv into "MKV". Only the ringtone's name is looked
    // up for translation.
    switch (container) {
    case Container::none:
        return QString();
    case Container::mp4Mobile:
        return QStringLiteral("M4V");
    case Container::mpegTS:
        return QStringLiteral("MPEG TS");
    case Container::iphoneRingtone:
        return Localized(QStringLiteral("iPhone Ringtone"), KitEnums::kitBundle());
    default:
        return pathExtension(container).toUpper();
    }
}

std::optional<QString> Format::ffmpegFormatName(Container container)
{
    switch (container) {
    case Container::mov:
        return QStringLiteral("mov");
    case Container::mkv:
        return QStringLiteral("matroska");
    case Container::mp4:
        return QStringLiteral("mp4");
    case Container::mpeg:
        return QStringLiteral("mpeg");
    case Container::flv:
        return QStringLiteral("flv");
    case Container::avi:
        return QStringLiteral("avi");
    // A VOB file and a disc image share one muxer name, though their extensions differ.
    case Container::vob:
    case Container::iso:
        return QStringLiteral("dvd");
    case Container::mp4Mobile:
        return QStringLiteral("ipod");
    case Container::mp4PSP:
        return QStringLiteral("psp");
    case Container::mxf:
        return QStringLiteral("mxf");
    case Container::mpegTS:
        return QStringLiteral("mpegts");
    // Containers such as webM, ogg and gif have no name here, so callers must handle the empty
    // result.
    default:
        return std::nullopt;
    }
}

QString Format::pathExtension(Container container)
{
    // Without a default case, a compiler can warn when a new container is not handled; the return
    // after the switch covers a value outside the enum.
    switch (container) {
    case Container::none:
        return QString();
    case Container::mov:
        return QStringLiteral("mov");
    case Container::mkv:
        return QStringLiteral("mkv");
    case Container::mp4:
    case Container::mp4Mobile:
    case Container::mp4PSP:
        return QStringLiteral("mp4");
    case Container::mpeg:
        return QStringLiteral("mpeg");
    case Container::flv:
        return QStringLiteral("flv");
    case Container::avi:
        return QStringLiteral("avi");
    case Container::vob:
        return QStringLiteral("vob");
    case Container::wmv:
        return QStringLiteral("wmv");
    case Container::ogg:
        return QStringLiteral("ogg");
    case Container::webM:
        return QStringLiteral("webm");
    case Container::iphoneRingtone:
        return QStringLiteral("m4r");
    case Container::gif:
        return QStringLiteral("gif");
    case Container::iso:
        return QStringLiteral("iso");
    // Animated PNG files use the ordinary PNG extension, so this extension alone does not tell
    // which kind it is.
    case Container::apng:
        return QStringLiteral("png");
    case Container::mxf:
        return QStringLiteral("mxf");
    case Container::mpegTS:
        return QStringLiteral("ts");
    case Container::webP:
        return QStringLiteral("webp");
    case Container::avif:
        return QStringLiteral("avif");
    }
    return QString();
}

std::optional<SubtitleTrack::Format> Format::defaultSubtitleFormat(Container container)
{
    switch (container) {
    case Container::mov:
    case Container::mp4:
    case Container::mp4Mobile:
    case Container::mp4PSP:
    case Container::mxf:
        return SubtitleTrack::Format::movText();
    case Container::mkv:
        return SubtitleTrack::Format::ass();
    // No value means that no subtitle format is preselected, as for avi or webM.
    default:
        return std::nullopt;
    }
}

bool Format::supportsSubtitleTrack(Container container, const SubtitleTrack& track)
{
    const QString& codec = track.format().rawValue;
    switch (container) {
    case Container::mp4:
    case Container::mp4Mobile:
    case Container::mp4PSP:
        // An exact match: "mov_text" passes, while "subrip" cannot go in unchanged.
        return codec == QLatin1String("mov_text");
    case Container::mkv:
    case Container::mxf:
        // The rule is an exclusion, so "ass" and "subrip" pass, and so does a codec name not known
        // here; "none" and names starting with it are refused.
        return codec != QLatin1String("mov_text") && !codec.startsWith(QLatin1String("none"));
    case Container::mov:
        // QuickTime also takes "eia_608" closed captions, which the MP4 family above refuses.
        return codec == QLatin1String("mov_text") || codec == QLatin1String("eia_608");
    default:
        return false;
    }
}

QString Format::label(Quality quality)
{
    return KitEnums::label(quality);
}

bool Format::isAdvanced(Quality quality)
{
    return quality == Quality::custom || quality == Quality::copy;
}

ClosedRange QualityRanges::range(Format::Quality quality) const
{
    switch (quality) {
    case Format::Quality::low:
        return low;
    case Format::Quality::medium:
    case Format::Quality::custom:
        return medium;
    case Format::Quality::high:
        return high;
    case Format::Quality::ultra:
        return ultra;
    case Format::Quality::copy:
        // Leaves the switch for the fatal call below, since a copied stream is not encoded and has
        // no range to choose from.
        break;
    }
    HVFatalError(QStringLiteral("Range not available for custom or copy quality. copy"));
}
