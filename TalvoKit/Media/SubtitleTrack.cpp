/*
 * Turns FFmpeg's probe lines into subtitle track values and answers what can be done with each
 * codec. Parsing takes the stream number, language, codec name and dispositions from the text. The
 * codec name is kept as it was read, and every question about it goes through one table, with a
 * fallback row for names not listed. A new codec therefore needs a row there, not changes in the
 * methods.
 */
#include "TalvoKit/Media/SubtitleTrack.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct FormatFacts final
{
    const char* rawValue;
    bool isTextual;
    // Independent of isTextual: PGS is picture-based and can still be exported.
    bool canBeExported;
    const char* pathExtension;
    // "copy" passes the stream through unchanged; any other value names the encoder to use.
    const char* exportEncoder;
    bool containsFormatting;
    const char* displayName;
};

// The known codecs; every other name is picture-based, not exportable,
// "data" and "copy". An exported track is written with its extension's
// muxer: closed captions become SubRip, since no muxer writes them as they
// are.
constexpr FormatFacts formatTable[] = {
    {"ass", true, true, "ass", "copy", true, "ASS"},
    {"eia_608", true, true, "srt", "srt", false, "CEA-608"},
    {"mov_text", true, true, "srt", "srt", false, "MP4 Timed Text"},
    {"srt", true, true, "srt", "copy", false, "SubRip"},
    {"subrip", true, true, "srt", "copy", false, "SubRip"},
    {"dvd_subtitle", false, false, "idx", "copy", false, "VobSub"},
    {"hdmv_pgs_subtitle", false, true, "sup", "copy", false, "PGS"},
    {"ttml", false, false, "data", "copy", true, "TTML"},
};
// A null displayName tells displayName() to show the codec name itself.
constexpr FormatFacts otherFormat = {"", false, false, "data", "copy", false, nullptr};

// The match is exact and respects letter case, so "SRT" gets the fallback row. The reference
// points into constant data and stays valid.
const FormatFacts& facts(const QString& rawValue)
{
    for (const FormatFacts& entry : formatTable) {
        if (rawValue == QLatin1String(entry.rawValue))
            return entry;
    }
    return otherFormat;
}

} // namespace

QString SubtitleTrack::rawValue(Disposition disposition)
{
    switch (disposition) {
    case Disposition::defaultTrack:
        return QStringLiteral("default");
    case Disposition::hearingImpaired:
        return QStringLiteral("hearing_impaired");
    case Disposition::closedCaptions:
        return QStringLiteral("captions");
    case Disposition::forced:
        return QStringLiteral("forced");
    }
    return {};
}

std::optional<SubtitleTrack::Disposition> SubtitleTrack::disposition(const QString& rawValue)
{
    // Searching through rawValue() keeps the names in one place, so both directions agree.
    for (Disposition candidate : allDispositions()) {
        if (SubtitleTrack::rawValue(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

QList<SubtitleTrack::Disposition> SubtitleTrack::allDispositions()
{
    // disposition() finds only what is listed here, so a new enumerator has to be added to this
    // list too.
    return {Disposition::defaultTrack, Disposition::hearingImpaired, Disposition::closedCaptions, Disposition::forced};
}

QString SubtitleTrack::label(Disposition disposition)
{
    switch (disposition) {
    case Disposition::defaultTrack:
        return Localized(QStringLiteral("Default"), HV::Bundle::talvoKit());
    case Disposition::hearingImpaired:
        return Localized(QStringLiteral("Hearing Impaired"), HV::Bundle::talvoKit());
    case Disposition::closedCaptions:
        return Localized(QStringLiteral("Closed Captions"), HV::Bundle::talvoKit());
    case Disposition::forced:
        return Localized(QStringLiteral("Forced"), HV::Bundle::talvoKit());
    }
    return {};
}

std::optional<SubtitleTrack::Format> SubtitleTrack::Format::fromURL(const QUrl& url)
{
    // Only the part after the last dot counts: "Movie.en.SRT" gives "srt".
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    // This is the "srt" spelling. Formats compare by name, so it is not equal to a probed
    // "subrip", although both rows of the table show "SubRip".
    if (extension == u"srt")
        return subrip();
    if (extension == u"ass")
        return ass();
    if (extension == u"ttml")
        return ttml();
    return std::nullopt;
}

bool SubtitleTrack::Format::isTextual() const { return facts(rawValue).isTextual; }
bool SubtitleTrack::Format::canBeExported() const { return facts(rawValue).canBeExported; }
QString SubtitleTrack::Format::pathExtension() const { return QString::fromLatin1(facts(rawValue).pathExtension); }
QString SubtitleTrack::Format::exportEncoder() const { return QString::fromLatin1(facts(rawValue).exportEncoder); }

QString SubtitleTrack::Format::displayName() const
{
    const char* name = facts(rawValue).displayName;
    return name ? QString::fromLatin1(name) : rawValue;
}
bool SubtitleTrack::Format::containsFormatting() const { return facts(rawValue).containsFormatting; }

bool SubtitleTrack::Format::canBeConverted(const Format& target) const
{
    // A picture format converts only to itself, so "dvd_subtitle" to "srt" is refused, while "srt"
    // to "mov_text" is accepted.
    return *this == target || !isBitmap();
}

QString SubtitleTrack::Format::description() const
{
    return QStringLiteral("Format(rawValue: \"") + rawValue + QStringLiteral("\")");
}

// Each construction draws a new id and equality includes it, so parsing one line twice gives two
// unequal tracks. A copy keeps the id and stays equal until one of the two is changed.
SubtitleTrack::SubtitleTrack(Format format, int trackNumber, std::optional<Language> language)
    : m_format(std::move(format)), m_language(std::move(language)), m_trackNumber(trackNumber),
      m_id(QUuid::createUuid())
{
}

std::optional<SubtitleTrack> SubtitleTrack::fromLine(const QString& line)
{
    // "Stream #0:2(eng): Subtitle: subrip" gives id 2, language "eng" and format "subrip". The
    // optional bracket skips a hexadecimal stream id such as "[0x1200]", and the literal "#0:"
    // turns away streams of other inputs.
    static const QRegularExpression pattern(
        QStringLiteral("Stream #0:(?P<id>\\d+)(\\[\\d+x[a-f\\d]+\\])?(\\((?P<language>[\\w,]+)\\))?: Subtitle: "
                       "(?P<format>\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) {
        HVLog([&] { return QStringLiteral("Not matching regex - ") + line; });
        return std::nullopt;
    }

    std::optional<Language> language;
    // An absent group is captured as an empty string. A missing, unknown or explicitly unspecified
    // code leaves the track without a language, so callers have one case to test.
    if (const QString code = match.captured(u"language"); !code.isEmpty()) {
        const QHash<QString, Language>& map = Language::allLanguagesCodeMap();
        if (const auto found = map.constFind(code); found != map.constEnd() && !(*found == Language::unspecified()))
            language = *found;
    }
    SubtitleTrack track(Format(match.captured(u"format")),
                        int(HV::StringProtocol::integerValue(match.captured(u"id"))), language);
    // Each flag is looked for on its own, so a track can carry several. The probe line writes
    // "hearing impaired" with a space, which is why rawValue() cannot serve as the search text.
    if (line.contains(QStringLiteral("(default)")))
        track.m_dispositions.insert(Disposition::defaultTrack);
    if (line.contains(QStringLiteral("(hearing impaired)")))
        track.m_dispositions.insert(Disposition::hearingImpaired);
    if (line.contains(QStringLiteral("(captions)")))
        track.m_dispositions.insert(Disposition::closedCaptions);
    if (line.contains(QStringLiteral("(forced)")))
        track.m_dispositions.insert(Disposition::forced);
    return track;
}

QString SubtitleTrack::description() const
{
    return u'\'' + m_trackName.value_or(QStringLiteral("Track")) + QStringLiteral("': track number ")
           + QString::number(m_trackNumber) + QStringLiteral(" of format ") + m_format.description();
}

// Uses only values that no setter changes. Equal tracks hash alike, and a new title or language
// leaves the hash as it was.
size_t qHash(const SubtitleTrack& track, size_t seed)
{
    return qHashMulti(seed, track.id(), track.format(), track.trackNumber());
}
