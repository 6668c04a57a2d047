/*
 * Supplies the fixed lists, the copy check and the persistence behind DNxHD and DNxHR output.
 * Profile, bitrate and frame size are members of this class, while the frame rate sits in
 * VideoFormat; saving writes all four under this class's keys, and loading passes them through the
 * setters. Bitrate and Profile turn themselves into maps and back, and throw CodingError on a
 * field of the wrong type.
 */
#include "TalvoKit/Formats/DNXHDFormat.h"

#include "TalvoKit/Values/CodingError.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const PersistenceKey<VideoFormat::Framerate> framerateKey(QStringLiteral("ZQDNXHDFramerate"));
const PersistenceKey<DNXHDFormat::Bitrate> bitrateKey(QStringLiteral("ZQDNXHDBitrate"));
const PersistenceKey<DNXHDFormat::Profile> profileKey(QStringLiteral("ZQProfile"));
const PersistenceKey<Resolution> resolutionKey(QStringLiteral("ZQResolution"));

} // namespace

const QList<DNXHDFormat::Bitrate>& DNXHDFormat::Bitrate::allowedBitrates()
{
    // The lambda runs once, on the first call, and later calls share the same list. The sort keeps
    // it ascending however the numbers are arranged above.
    static const QList<Bitrate> list = [] {
        QList<int> values{36,  42,  45,  60,  63,  75,  80,  84,  90,  100, 110, 115, 120,
                          145, 175, 180, 185, 220, 240, 290, 350, 365, 390, 440, 730, 880};
        std::sort(values.begin(), values.end());
        QList<Bitrate> bitrates;
        for (int value : values)
            bitrates.append(Bitrate{value});
        return bitrates;
    }();
    return list;
}

DNXHDFormat::Bitrate DNXHDFormat::Bitrate::decoded(const QVariantMap& fields)
{
    const QVariant value = fields.value(QStringLiteral("value"));
    // A missing key yields an invalid QVariant, so this one test catches both an absent and a
    // mistyped field. Only a 64-bit integer passes; a double or a text does not.
    if (value.typeId() != QMetaType::LongLong)
        throw CodingError(CodingError::Kind::typeMismatch, {QStringLiteral("value")}, QStringLiteral("Expected an integer."));
    return Bitrate{int(value.toLongLong())};
}

const QList<DNXHDFormat::Profile>& DNXHDFormat::Profile::availableProfiles()
{
    // The order matters: the constructor picks its default, HQ, by index 2. The profile also fixes
    // the pixel format, which is 10-bit for HQX and 444.
    static const QList<Profile> list{
        {QStringLiteral("LB"), QStringLiteral("dnxhr_lb"), QStringLiteral("yuv422p")},
        {QStringLiteral("SQ"), QStringLiteral("dnxhr_sq"), QStringLiteral("yuv422p")},
        {QStringLiteral("HQ"), QStringLiteral("dnxhr_hq"), QStringLiteral("yuv422p")},
        {QStringLiteral("HQX"), QStringLiteral("dnxhr_hqx"), QStringLiteral("yuv422p10le")},
        {QStringLiteral("444"), QStringLiteral("dnxhr_444"), QStringLiteral("yuv444p10le")},
    };
    return list;
}

QVariantMap DNXHDFormat::Profile::encoded() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("profileValue"), profileValue},
            {QStringLiteral("colorSpace"), colorSpace}};
}

DNXHDFormat::Profile DNXHDFormat::Profile::decoded(const QVariantMap& fields)
{
    Profile profile;
    // Each pair ties a key to the member it fills, so all three fields get the same check. The
    // first bad field throws, with its key in the error, and the partly filled profile is never
    // returned.
    for (const auto& [key, field] : {std::pair{QStringLiteral("name"), &profile.name},
                                     std::pair{QStringLiteral("profileValue"), &profile.profileValue},
                                     std::pair{QStringLiteral("colorSpace"), &profile.colorSpace}}) {
        const QVariant value = fields.value(key);
        if (value.typeId() != QMetaType::QString)
            throw CodingError(CodingError::Kind::typeMismatch, {key}, QStringLiteral("Expected a text."));
        *field = value.toString();
    }
    return profile;
}

QList<Resolution> DNXHDFormat::dnxhdResolutions()
{
    return {Resolution(960, 720), Resolution(1280, 720), Resolution(1440, 1080), Resolution(1920, 1080)};
}

QString DNXHDFormat::resolutionLabel(const Resolution& resolution)
{
    return QString::number(resolution.width()) + QLatin1Char('x') + QString::number(resolution.height());
}

DNXHDFormat::DNXHDFormat() : m_profile(Profile::availableProfiles().at(2))
{
    // Gives a new object a frame rate when the base class has left it unset.
    if (!framerate())
        setFramerate(Framerate::dnxhdFramerates().first());
}

bool DNXHDFormat::canBeCopied(const VideoTrack& track, const VideoArgumentsContext& context) const
{
    // VideoFormat's own copy check is not called; the tests here decide alone. The prefix match
    // lets through names with a profile added, which is examined last.
    if (!track.format().startsWith(QLatin1String("dnxhd")))
        return false;
    if (track.resolution() != m_resolution)
        return false;
    // Zero or less counts as an unstated bitrate and does not prevent copying; a bitrate equal to
    // the output's passes too.
    if (track.bitrate() > 0 && track.bitrate() > effectiveBitrate(context))
        return false;
    // The probe names a DNxHR source's profile: "dnxhd (DNXHR HQ)".
    static const QRegularExpression profilePattern(QStringLiteral("\\(DNXHR ([^)]+)\\)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = profilePattern.match(track.format());
    // For "dnxhd (DNXHR HQX)" the captured text is "HQX", which is compared in full, so it fails
    // against a chosen HQ. A name without that part skips this test.
    if (match.hasMatch() && match.captured(1).compare(m_profile.name, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

std::optional<QString> DNXHDFormat::framerateArguments() const
{
    // An unset rate still yields an argument, about 23.976 frames per second.
    if (!framerate())
        return QStringLiteral("24000/1001");
    return framerate()->ffmpegArgumentValue;
}

PersistedDictionary DNXHDFormat::dictionaryRepresentation() const
{
    PersistedDictionary dictionary = VideoFormat::dictionaryRepresentation();
    // An unset rate is saved as the first one in the list, so the stored value is always a
    // concrete rate.
    PersistedValue::write(dictionary, framerateKey, framerate().value_or(Framerate::dnxhdFramerates().first()));
    PersistedValue::write(dictionary, bitrateKey, m_forcedBitrate);
    PersistedValue::write(dictionary, profileKey, m_profile);
    PersistedValue::write(dictionary, resolutionKey, m_resolution);
    return dictionary;
}

void DNXHDFormat::load(const PersistedDictionary& dictionary)
{
    VideoFormat::load(dictionary);
    // A key that yields nothing leaves the current value alone, here and for the three settings
    // below, instead of resetting it to a default.
    if (const std::optional<Framerate> value = PersistedValue::read(dictionary, framerateKey))
        setFramerate(value);
    if (const std::optional<Bitrate> value = PersistedValue::read(dictionary, bitrateKey))
        setForcedBitrate(*value);
    if (const std::optional<Profile> value = PersistedValue::read(dictionary, profileKey))
        setProfile(*value);
    if (const std::optional<Resolution> value = PersistedValue::read(dictionary, resolutionKey))
        setResolution(*value);
}
