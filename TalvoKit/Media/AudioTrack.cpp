/*
 * Turns an FFmpeg probe line into a track value. parse() reads the line in two parts: the text
 * after "Audio: " gives format, sample rate, bitrate and channels, and the head in front of the
 * first colon of TrackParsing::rest() gives track number and language. fromLine() is the same
 * parse with a fallback language fetched on the main thread. Each parsed track gets a new random
 * id, which takes part in comparison, so two parses of one line give unequal tracks.
 */
#include "TalvoKit/Media/AudioTrack.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Media/TrackParsing.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Concurrency/BlockThreading.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QRegularExpression>

#include <utility>

namespace {

using HV::String::containsCaseInsensitive;
using HV::StringProtocol::integerValue;

// An ordered list, not a hash: "eac3" contains "ac3" and stands ahead of it, so a search for the
// first contained key finds the longer name. Keep that order when adding codecs.
const QList<QPair<QString, QString>>& codecDisplayNames()
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("aac"), QStringLiteral("AAC")},       {QStringLiteral("mp"), QStringLiteral("MP")},
        {QStringLiteral("eac3"), QStringLiteral("E-AC3")},    {QStringLiteral("vorbis"), QStringLiteral("Vorbis")},
        {QStringLiteral("ac3"), QStringLiteral("AC-3")},      {QStringLiteral("flac"), QStringLiteral("FLAC")},
        {QStringLiteral("opus"), QStringLiteral("Opus")},     {QStringLiteral("pcm_"), QStringLiteral("PCM")},
    };
    return names;
}

// The channel count an item names, or none when it names no layout.
std::optional<int> channelCount(const QString& item)
{
    // A count written out ("13 channels") is read as it stands before the
    // layout names are looked at, so "13 channels" is 13 and not 3.
    static const QRegularExpression countPattern(QStringLiteral("(?P<channels>\\d+) channels"));
    // A count of 0 or one beyond the range of int is not taken; the item then falls through to the
    // layout names.
    if (const QRegularExpressionMatch match = countPattern.match(item); match.hasMatch()) {
        if (const qint64 count = integerValue(match.captured(u"channels")); count > 0 && std::in_range<int>(count))
            return int(count);
    }
    if (containsCaseInsensitive(item, u"stereo"))
        return 2;
    if (containsCaseInsensitive(item, u"quad"))
        return 4;
    if (containsCaseInsensitive(item, u"5.1"))
        return 6;
    if (containsCaseInsensitive(item, u"6.1"))
        return 7;
    if (containsCaseInsensitive(item, u"7.1"))
        return 8;
    return std::nullopt;
}

} // namespace

QString AudioTrack::rawValue(Disposition disposition)
{
    // The switch has no default case, so compilers can warn when a new enumerator lacks a name;
    // only a value outside the enumeration gets to the empty string.
    switch (disposition) {
    case Disposition::defaultTrack:
        return QStringLiteral("default");
    case Disposition::audioDescription:
        return QStringLiteral("visual_impaired");
    case Disposition::dubbed:
        return QStringLiteral("dub");
    case Disposition::original:
        return QStringLiteral("original");
    case Disposition::comment:
        return QStringLiteral("comment");
    case Disposition::lyrics:
        return QStringLiteral("lyrics");
    }
    return {};
}

std::optional<AudioTrack::Disposition> AudioTrack::disposition(const QString& rawValue)
{
    // Only values listed in allDispositions() can be found, so a new enumerator has to be added
    // there as well. The comparison is exact and case-sensitive.
    for (Disposition candidate : allDispositions()) {
        if (AudioTrack::rawValue(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

QList<AudioTrack::Disposition> AudioTrack::allDispositions()
{
    return {Disposition::defaultTrack, Disposition::audioDescription, Disposition::dubbed,
            Disposition::original,     Disposition::comment,          Disposition::lyrics};
}

QString AudioTrack::label(Disposition disposition)
{
    switch (disposition) {
    case Disposition::defaultTrack:
        return Localized(QStringLiteral("Default"), HV::Bundle::talvoKit());
    case Disposition::audioDescription:
        return Localized(QStringLiteral("Audio Description"), HV::Bundle::talvoKit());
    case Disposition::dubbed:
        return Localized(QStringLiteral("Dubbed"), HV::Bundle::talvoKit());
    case Disposition::original:
        return Localized(QStringLiteral("Original"), HV::Bundle::talvoKit());
    case Disposition::comment:
        return Localized(QStringLiteral("Commentary"), HV::Bundle::talvoKit());
    case Disposition::lyrics:
        return Localized(QStringLiteral("Lyrics"), HV::Bundle::talvoKit());
    }
    return {};
}

// The id is new on each call, so two tracks made from the same values are not equal, while a copy
// of a track keeps its id. Dispositions and title start empty.
AudioTrack::AudioTrack(const Values& values)
    : m_bitrate(values.bitrate), m_format(values.format), m_frequency(values.frequency),
      m_language(values.language), m_humanReadableFormat(values.humanReadableFormat),
      m_numberOfChannels(values.numberOfChannels), m_trackNumber(values.trackNumber), m_id(QUuid::createUuid())
{
}

QCoro::Task<std::optional<AudioTrack>> AudioTrack::fromLine(QString line)
{
    // The setting is read only when parse() asks for it, so a line with a known language code, or
    // with none, does not go to the main thread for it.
    co_return parse(line, [] {
        return HV::DispatchQueue::onMain([] { return TalvoKitSettings::kit().defaultAudioLanguage(); });
    });
}

std::optional<AudioTrack> AudioTrack::parse(const QString& line,
                                            const std::function<std::optional<Language>()>& defaultLanguage)
{
    AudioTrack track;
    track.m_id = QUuid::createUuid();

    const QStringList pieces = line.split(QStringLiteral("Audio: "));
    if (pieces.size() < 2) {
        HVLog([&] { return QStringLiteral("Failed to create audio track from line ") + line; });
        return std::nullopt;
    }
    const QStringList items = pieces.at(1).split(QStringLiteral(", "));
    track.m_format = items.first();

    // For bitrate and frequency 0 means not given; one channel is assumed when no item names a
    // layout, which also covers "mono".
    int bitrate = 0;
    int frequency = 0;
    int channels = 1;
    // For "aac (LC), 44100 Hz, stereo, fltp, 128 kb/s" this gives 44100, then 2, then 128; the
    // other items match nothing. If two items fit the same field, the later one wins.
    for (const QString& item : items) {
        if (HV::String::hasCaseInsensitiveSuffix(item, u"Hz"))
            frequency = int(integerValue(item));
        else if (containsCaseInsensitive(item, u"kb/s"))
            bitrate = int(integerValue(item));
        else if (const std::optional<int> count = channelCount(item))
            channels = *count;
    }
    track.m_bitrate = bitrate;
    track.m_frequency = frequency;
    track.m_numberOfChannels = channels;

    const QString rest = TrackParsing::rest(line);
    const QString head = rest.section(u':', 0, 0);
    // A head "1(eng)" splits into "1" and "eng)", and dropping the last character leaves "eng" for
    // the table.
    if (head.contains(u'(')) {
        const QStringList headPieces = head.split(u'(');
        const QString code = HV::String::deletingLastCharacter(headPieces.at(1));
        // The fallback serves an unknown code only; a head without parentheses leaves the language
        // unset. An empty function also gives none.
        const QHash<QString, Language>& map = Language::allLanguagesCodeMap();
        if (const auto found = map.constFind(code); found != map.constEnd())
            track.m_language = *found;
        else
            track.m_language = defaultLanguage ? defaultLanguage() : std::nullopt;
        track.m_trackNumber = int(integerValue(headPieces.at(0)));
    } else if (head.contains(u'[')) {
        track.m_trackNumber = int(integerValue(head.section(u'[', 0, 0)));
    } else {
        track.m_trackNumber = int(integerValue(head));
    }
    track.m_trackName = std::nullopt;

    track.m_humanReadableFormat = TrackParsing::humanReadableFormat(track.m_format, codecDisplayNames());
    // The default mark is the one disposition taken from the line; the others stay unset until
    // setDispositions().
    if (rest.endsWith(QStringLiteral("(default)")))
        track.m_dispositions.insert(Disposition::defaultTrack);

    HVLog([&] { return QStringLiteral("Got ") + track.description() + QStringLiteral(" from ") + line; });
    return track;
}

QString AudioTrack::description() const
{
    const QString title = m_trackName.value_or(QStringLiteral("Track"));
    return u'\'' + title + QStringLiteral("': track number ") + QString::number(m_trackNumber)
           + QStringLiteral(", language: ") + (m_language ? m_language->code() : QStringLiteral("nil"))
           + QStringLiteral(", title: ") + m_trackName.value_or(QStringLiteral("nil")) + QStringLiteral(", ")
           + QString::number(m_numberOfChannels) + QStringLiteral(" channels, ") + QString::number(m_frequency)
           + QStringLiteral(" Hz, ") + QString::number(m_bitrate) + QStringLiteral(" kbit/s of format ") + m_format;
}

size_t qHash(const AudioTrack& track, size_t seed)
{
    // Equal tracks agree in all of these, as operator== compares every member. Language, title and
    // dispositions are left out, so editing them does not change the hash.
    return qHashMulti(seed, track.id(), track.format(), track.trackNumber(), track.bitrate(), track.frequency(),
                      track.numberOfChannels());
}
