/*
 * Turns one FFmpeg probe line into a video track value and answers questions about it. fromLine()
 * splits the text after "Video: " into items, collects size, rates and aspect ratio in one pass,
 * and only then derives the displayed size and the number of frames, which depend on several
 * items. Numbers are clamped or zeroed when they do not fit, so an odd line gives a poor track and
 * not an overflow. Each parsed or constructed track gets an id of its own, which copies share.
 */
#include "TalvoKit/Media/VideoTrack.h"

#include "TalvoKit/Media/MediaText.h"
#include "TalvoKit/Media/TrackParsing.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Text/StringExtensions.h"
#include "HVCore/Text/StringProtocol+Numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

using HV::String::hasCaseInsensitiveSuffix;
using HV::StringProtocol::doubleValue;
using HV::StringProtocol::integerValue;

// Matched as prefixes by humanReadableFormat(), so a new name that begins with another one must
// stand before it.
const QList<QPair<QString, QString>>& codecDisplayNames()
{
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("hevc"), QStringLiteral("HEVC (H.265)")}, {QStringLiteral("theora"), QStringLiteral("Theora")},
        {QStringLiteral("mjpeg"), QStringLiteral("MJPEG")},       {QStringLiteral("vvc"), QStringLiteral("VVC")},
        {QStringLiteral("h264"), QStringLiteral("H.264")},        {QStringLiteral("gif"), QStringLiteral("GIF")},
        {QStringLiteral("prores"), QStringLiteral("ProRes")},     {QStringLiteral("wmv"), QStringLiteral("WMV")},
        {QStringLiteral("mpeg4"), QStringLiteral("MPEG-4")},      {QStringLiteral("mpeg2video"), QStringLiteral("MPEG-2")},
        {QStringLiteral("av1"), QStringLiteral("AV1")},
    };
    return names;
}

// Clamps to the range of int, so that an oversized number in a probe line cannot wrap to a
// negative one.
int toInt(qint64 value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(value);
}

// Truncated toward zero; 0 where the value has no 64-bit integer.
qint64 truncatedInteger(double value)
{
    // The bounds lie just inside the 64-bit range of about 9.22e18; casting a double beyond it is
    // undefined.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        return 0;
    return qint64(std::trunc(value));
}

} // namespace

VideoTrack::VideoTrack(const Values& values)
    : m_bitrate(values.bitrate), m_colorspace(values.colorspace), m_dar(values.dar), m_format(values.format),
      m_framesPerSecond(values.framesPerSecond), m_humanReadableFormat(values.humanReadableFormat),
      m_numberOfFrames(values.numberOfFrames), m_resolution(values.resolution), m_trackNumber(values.trackNumber),
      m_id(QUuid::createUuid()), m_isInterlaced(values.isInterlaced)
{
}

std::optional<VideoTrack> VideoTrack::fromLine(const QString& line, double seconds)
{
    VideoTrack track;
    track.m_id = QUuid::createUuid();
    if (line.contains(QStringLiteral("(attached pic)")))
        return std::nullopt;

    const QStringList pieces = line.split(QStringLiteral("Video: "));
    if (pieces.size() < 2) {
        HVLog([&] { return QStringLiteral("Failed to create video track from line ") + line; });
        return std::nullopt;
    }
    // Blanks after commas inside brackets split too: "yuv420p(tv, bt709)" ends up in two items.
    // Colour and field order are therefore matched against longer text further down, not against
    // single items.
    const QStringList items = pieces.at(1).split(QStringLiteral(", "));
    track.m_format = items.first();

    static const QRegularExpression sizePattern(QStringLiteral("^\\d+x\\d+"));
    double fps = 0;
    double bestTimeBaseRate = 0;
    int bitrate = 0;
    double aspectRatio = 1.0;
    int width = 0;
    int height = 0;
    for (const QString& item : items) {
        if (hasCaseInsensitiveSuffix(item, u"fps")) {
            // A rate of 1 is passed over, which leaves the choice to the time base rates.
            if (integerValue(item) != 1)
                fps = doubleValue(item);
            continue;
        }
        if (hasCaseInsensitiveSuffix(item, u"kb/s"))
            bitrate = toInt(integerValue(item));
        if (hasCaseInsensitiveSuffix(item, u"tbr") || hasCaseInsensitiveSuffix(item, u"tbn")) {
            if (const double rate = doubleValue(item); rate > bestTimeBaseRate) {
                bestTimeBaseRate = rate;
                continue;
            }
        }
        // The anchor matters: the codec item may hold a tag such as "(avc1 / 0x31637661)", which
        // would otherwise read as a size.
        if (sizePattern.match(item).hasMatch()) {
            const QStringList dimensions = item.split(u'x');
            width = toInt(integerValue(dimensions.at(0)));
            height = toInt(integerValue(dimensions.at(1)));
        }
        // The ratio sits in the same item as the size, as in "1920x1080 [SAR 1:1 DAR 16:9]", so
        // this must run after a size match as well.
        if (const qsizetype darIndex = item.indexOf(QStringLiteral("DAR")); darIndex >= 0) {
            const QStringList ratio = item.mid(darIndex + 3).trimmed().split(u':');
            if (ratio.size() >= 2) {
                const double numerator = doubleValue(ratio.at(0));
                const double denominator = doubleValue(ratio.at(1));
                if (denominator != 0)
                    aspectRatio = numerator / denominator;
            }
        }
    }
    track.m_bitrate = bitrate;
    track.m_dar = aspectRatio;
    // The time base only stands in when no item gave a usable frame rate.
    track.m_framesPerSecond = fps != 0 ? fps : bestTimeBaseRate;

    // Stretches the width of video with non-square pixels. For 1440x1080 with DAR 16:9, 1.333 is
    // more than 0.01 away from 1.778, so the width becomes 1.778 * 1080 = 1920. For 1366x768 the
    // two differ by less than 0.001 and the size stays. The height check comes first because it
    // guards the division.
    if (height > 0 && aspectRatio != 0 && aspectRatio != 1.0
        && std::fabs(double(width) / double(height) - aspectRatio) > 0.01) {
        const int correctedWidth = toInt(truncatedInteger(aspectRatio * double(height)));
        track.m_resolution = Resolution(correctedWidth, height);
        track.m_originalResolution = Resolution(width, height);
        HVLog([&] {
            return QStringLiteral("Changing width and height (%1 x %2) because of aspect ratio ")
                       .arg(correctedWidth)
                       .arg(height)
                   + MediaText::decimal(aspectRatio) + u'.';
        });
    } else {
        track.m_resolution = Resolution(width, height);
    }

    const QString rest = TrackParsing::rest(line);
    // "1(eng)" stands before the first colon of "1(eng): Video: ...", giving track number 1.
    track.m_trackNumber = toInt(integerValue(rest.section(u':', 0, 0)));

    // Takes the bracketed part along, so the value can be "yuv420p(tv, bt709)". Formats outside
    // these families, such as "gray", leave the colour space empty.
    static const QRegularExpression colorspacePattern(QStringLiteral("(yuv\\w+|rgba?|a?rgb|bgra?)(\\([^\\)]+\\))?"));
    if (const QRegularExpressionMatch match = colorspacePattern.match(rest); match.hasMatch())
        track.m_colorspace = match.captured(0);

    static const QRegularExpression fieldOrderPattern(QStringLiteral("\\b(top|bottom)( coded)? first\\b"));
    track.m_isInterlaced = fieldOrderPattern.match(pieces.at(1)).hasMatch();

    // Needs the final frame rate, and drops a partial frame: 10.5 seconds at 25 fps give 262
    // frames.
    track.m_numberOfFrames = truncatedInteger(seconds * track.m_framesPerSecond);
    track.m_humanReadableFormat = TrackParsing::humanReadableFormat(track.m_format, codecDisplayNames());

    HVLog([&] {
        return QStringLiteral("Modifying video track to have %1 frames (seconds: ").arg(track.m_numberOfFrames)
               + MediaText::decimal(seconds) + u')';
    });
    HVLog([&] { return QStringLiteral("Got ") + track.description() + QStringLiteral(" from ") + line; });
    if (track.m_framesPerSecond == 0)
        HVLog("WARNING: Video track has 0.0 FPS.");
    return track;
}

std::optional<VideoTrack> VideoTrack::largest(const QList<VideoTrack>& tracks)
{
    if (tracks.isEmpty())
        return std::nullopt;
    // Multiplied as doubles, since the product of two large int sizes could overflow.
    const auto area = [](const VideoTrack& track) {
        return double(track.m_resolution.width()) * double(track.m_resolution.height());
    };
    const VideoTrack* candidate = &tracks.first();
    for (const VideoTrack& track : tracks) {
        // Both comparisons are strict, which is what keeps the earlier track on a full tie.
        if (area(track) > area(*candidate)
            || (area(track) == area(*candidate) && track.m_framesPerSecond > candidate->m_framesPerSecond))
            candidate = &track;
    }
    return *candidate;
}

bool VideoTrack::hasAlphaChannel() const
{
    if (!m_colorspace)
        return false;
    // Compared as prefixes because the value may go on with a bracketed part or a variant:
    // "yuva420p" has alpha, "yuv420p" does not.
    for (const char* prefix : {"argb", "bgra", "rgba", "yuva"}) {
        if (m_colorspace->startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

double VideoTrack::seconds() const
{
    // Computed from whole frames, so it can fall short of the probed duration: 262 frames at 25
    // fps give 10.48 seconds, not 10.5. A rate of 0 gives 0 instead of a division by zero.
    return m_framesPerSecond == 0 ? 0 : double(m_numberOfFrames) / m_framesPerSecond;
}

void VideoTrack::swapWidthAndHeight()
{
    // Only the displayed size turns; the aspect ratio and the original size keep their values.
    m_resolution = Resolution(m_resolution.height(), m_resolution.width());
}

QString VideoTrack::description() const
{
    return m_format + QStringLiteral(": track number ") + QString::number(m_trackNumber) + QStringLiteral(", ")
           + QString::number(m_resolution.width()) + u'x' + QString::number(m_resolution.height()) + QStringLiteral(", ")
           + MediaText::decimal(m_framesPerSecond) + QStringLiteral(" fps (") + QString::number(m_numberOfFrames)
           + QStringLiteral(" frames), colorspace: ") + m_colorspace.value_or(QStringLiteral("nil"));
}

size_t qHash(const VideoTrack& track, size_t seed)
{
    // Uses only fields that operator== compares too, so equal tracks hash alike.
    return qHashMulti(seed, track.id(), track.format(), track.trackNumber(), track.bitrate(),
                      track.resolution().width(), track.resolution().height());
}
