/*
 * Holds an audio and a video codec choice as format identifiers and turns them into live format
 * objects on demand. The two sorted tables supply the choices and also act as the lookup for saved
 * dictionaries, where formatClass maps a stored identifier or an older class name to a table
 * entry. The class setters and the create functions build their objects through makeFormat, which
 * checks the codec family. Restoring settles both identifiers before the base class reads its
 * part, because createAudioFormat and createVideoFormat depend on them.
 */
#include "TalvoKit/Presets/CustomVideoPreset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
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
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/Image/RAWFormat.h"
#include "TalvoKit/Formats/MJPEGFormat.h"
#include "TalvoKit/Formats/MPEG1Format.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Formats/ProResFormat.h"
#include "TalvoKit/Formats/TheoraFormat.h"
#include "TalvoKit/Formats/VobFormat.h"
#include "TalvoKit/Formats/VPXFormat.h"
#include "TalvoKit/Formats/WMVFormat.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <algorithm>

namespace {

// Saving writes under these keys and restoring passes their raw text to formatClass. With a
// changed text, dictionaries that hold only identifiers would no longer restore.
const PersistenceKey<QString> audioIdentifierKey{QStringLiteral("AudioFormatTypeIdentifier")};
const PersistenceKey<QString> videoIdentifierKey{QStringLiteral("VideoFormatTypeIdentifier")};

// Labels are compared without regard to case, and the stable sort keeps the written order for
// labels that compare equal. A localized label is placed by its translated text, so its position
// can differ between languages.
QList<CustomVideoPreset::AvailableFormat> sortedByLabel(QList<CustomVideoPreset::AvailableFormat> formats)
{
    std::stable_sort(formats.begin(), formats.end(), [](const auto& left, const auto& right) {
        return QString::compare(left.label, right.label, Qt::CaseInsensitive) < 0;
    });
    return formats;
}

// Gives one line for the log, such as "[key1: value1, key2: value2]", or "[]" for an empty
// dictionary.
QString describe(const PersistedDictionary& dictionary)
{
    QStringList entries;
    for (auto entry = dictionary.constBegin(); entry != dictionary.constEnd(); ++entry)
        entries.append(entry.key() + QStringLiteral(": ") + entry.value().toString());
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Builds a format by identifier and hands it over only if it belongs to the family F. The result
// is null both when no format was made and when the format is of another family, so callers need
// just one check.
template<typename F>
std::unique_ptr<F> makeFormat(const QString& identifier)
{
    std::unique_ptr<Format> format = Format::makeFormat(identifier);
    if (auto* typed = dynamic_cast<F*>(format.get())) {
        // Ownership moves only after the cast has succeeded. On a failed cast the first pointer
        // still owns the object and deletes it on return.
        format.release();
        return std::unique_ptr<F>(typed);
    }
    return nullptr;
}

} // namespace

// Of the containers a custom preset offers, mkv, mov, mp4, mp4Mobile and mxf pass, while avi, flv,
// mpeg, mpegTS, webM and wmv do not. mp4PSP passes too, though the custom preset does not offer
// it.
bool containerSupportsSubtitleMuxing(Format::Container container)
{
    using enum Format::Container;
    return container == mov || container == mkv || container == mp4 || container == mp4Mobile || container == mp4PSP
           || container == mxf;
}

const QList<CustomVideoPreset::AvailableFormat>& CustomVideoPreset::availableAudioFormats()
{
    // Built on the first call and then kept, so the localized label stays in the language of that
    // moment. The third text of an entry is matched against saved dictionaries by formatClass, so
    // renaming a C++ class must not change it.
    static const QList<AvailableFormat> list = sortedByLabel({
        {QStringLiteral("AAC"), AACFormat::identifier(), QStringLiteral("AACFormat")},
        {QStringLiteral("AC3"), AC3Format::identifier(), QStringLiteral("AC3Format")},
        {QStringLiteral("AIFF"), AIFFFormat::identifier(), QStringLiteral("AIFFFormat")},
        {QStringLiteral("Apple Lossless"), AppleLosslessFormat::identifier(), QStringLiteral("AppleLosslessFormat")},
        {QStringLiteral("FLAC"), FLACFormat::identifier(), QStringLiteral("FLACFormat")},
        {QStringLiteral("MP2"), MP2Format::identifier(), QStringLiteral("MP2Format")},
        {QStringLiteral("MP3"), MP3Format::identifier(), QStringLiteral("MP3Format")},
        {Localized(QStringLiteral("No Audio"), HV::Bundle::talvoKit()), NoAudioFormat::identifier(),
         QStringLiteral("NoAudioFormat")},
        {QStringLiteral("PCM"), PCMFormat::identifier(), QStringLiteral("PCMFormat")},
        {QStringLiteral("PCM-ALAW"), PCMALAWFormat::identifier(), QStringLiteral("PCMALAWFormat")},
        {QStringLiteral("PCM-ULAW"), PCMULAWFormat::identifier(), QStringLiteral("PCMULAWFormat")},
        {QStringLiteral("Vorbis"), VobFormat::identifier(), QStringLiteral("VobFormat")},
        {QStringLiteral("WAV"), WAVFormat::identifier(), QStringLiteral("WAVFormat")},
        {QStringLiteral("WMA"), WMAFormat::identifier(), QStringLiteral("WMAFormat")},
    });
    return list;
}

const QList<CustomVideoPreset::AvailableFormat>& CustomVideoPreset::availableVideoFormats()
{
    // Restoring searches this list, not the whole set of formats: a video class without an entry
    // here cannot be restored from a dictionary, even if makeFormat could build it.
    static const QList<AvailableFormat> list = sortedByLabel({
        {QStringLiteral("AV1"), AV1Format::identifier(), QStringLiteral("AV1Format")},
        {QStringLiteral("DNxHD"), DNXHDFormat::identifier(), QStringLiteral("DNXHDFormat")},
        {QStringLiteral("FLV"), FLVFormat::identifier(), QStringLiteral("FLVFormat")},
        {QStringLiteral("H.264"), H264Format::identifier(), QStringLiteral("H264Format")},
        {QStringLiteral("HEVC"), HEVCFormat::identifier(), QStringLiteral("HEVCFormat")},
        {QStringLiteral("Motion JPEG"), MJPEGFormat::identifier(), QStringLiteral("MJPEGFormat")},
        {QStringLiteral("MPEG-1"), MPEG1Format::identifier(), QStringLiteral("MPEG1Format")},
        {QStringLiteral("MPEG-2"), MPEG2Format::identifier(), QStringLiteral("MPEG2Format")},
        {QStringLiteral("MPEG-4"), MPEG4Format::identifier(), QStringLiteral("MPEG4Format")},
        {QStringLiteral("ProRes"), ProResFormat::identifier(), QStringLiteral("ProResFormat")},
        {QStringLiteral("Raw"), RAWFormat::identifier(), QStringLiteral("RAWFormat")},
        {QStringLiteral("Theora"), TheoraFormat::identifier(), QStringLiteral("TheoraFormat")},
        {QStringLiteral("VPX"), VPXFormat::identifier(), QStringLiteral("VPXFormat")},
        {QStringLiteral("WMV"), WMVFormat::identifier(), QStringLiteral("WMVFormat")},
    });
    return list;
}

QString CustomVideoPreset::staticDefaultName()
{
    return Localized(QStringLiteral("Custom Preset"), HV::Bundle::talvoKit());
}

TALVO_PRESET_CLASS_DEFINITION(CustomVideoPreset)

std::unique_ptr<Preset> CustomVideoPreset::makeNew()
{
    return std::make_unique<CustomVideoPreset>(newUUIDText(), QString());
}

CustomVideoPreset::CustomVideoPreset(QString identifier, QString name)
    : VideoPreset(std::move(identifier), std::move(name)), m_audioFormatClass(AACFormat::identifier()),
      m_videoFormatClass(H264Format::identifier())
{
    setContainer(Format::Container::mp4);
}

// Switches the codec in a fixed order: build the new format, record the class, load the old
// settings, then replace the format.
void CustomVideoPreset::setAudioFormatClass(const QString& formatIdentifier)
{
    // The format is built first so that a bad identifier changes nothing and emits nothing. A
    // video identifier, such as that of H264Format, is turned away here as well, because the cast
    // to AudioFormat fails.
    std::unique_ptr<AudioFormat> format = makeFormat<AudioFormat>(formatIdentifier);
    if (!format)
        return;
    // The signal marks a change of class only; choosing the held class again still replaces the
    // format below. Directly connected slots run before the new format is in place.
    if (m_audioFormatClass != formatIdentifier) {
        m_audioFormatClass = formatIdentifier;
        Q_EMIT audioFormatClassChanged();
    }
    // The old format has to be read before setAudioFormat replaces it, or its settings could not
    // be carried over.
    format->load(audioFormat().dictionaryRepresentation());
    setAudioFormat(std::move(format));
}

// Works like setAudioFormatClass, with the cast to VideoFormat as the family check. The audio
// class and format are left alone.
void CustomVideoPreset::setVideoFormatClass(const QString& formatIdentifier)
{
    std::unique_ptr<VideoFormat> format = makeFormat<VideoFormat>(formatIdentifier);
    if (!format)
        return;
    if (m_videoFormatClass != formatIdentifier) {
        m_videoFormatClass = formatIdentifier;
        Q_EMIT videoFormatClassChanged();
    }
    format->load(videoFormat().dictionaryRepresentation());
    setVideoFormat(std::move(format));
}

// Makes a format with the class's own initial settings; unlike the setter, it carries nothing over
// from a current format.
std::unique_ptr<AudioFormat> CustomVideoPreset::createAudioFormat()
{
    if (std::unique_ptr<AudioFormat> format = makeFormat<AudioFormat>(m_audioFormatClass))
        return format;
    // An identifier that yields no audio format ends in AAC, so the caller never gets null.
    // m_audioFormatClass keeps the unresolved identifier.
    return std::make_unique<AACFormat>();
}

std::unique_ptr<VideoFormat> CustomVideoPreset::createVideoFormat()
{
    if (std::unique_ptr<VideoFormat> format = makeFormat<VideoFormat>(m_videoFormatClass))
        return format;
    return std::make_unique<H264Format>();
}

QList<Format::Container> CustomVideoPreset::supportedContainers() const
{
    using enum Format::Container;
    return {avi, flv, mkv, mov, mp4, mp4Mobile, mpeg, mpegTS, mxf, webM, wmv};
}

bool CustomVideoPreset::supportsSubtitleMuxing()
{
    // The answer follows the container set at the time of the call: true for mp4, false after a
    // change to avi.
    return containerSupportsSubtitleMuxing(container());
}

// Adds the two class identifiers to what the base class saves. They are what restore needs first,
// since a dictionary that names no known class is rejected.
PersistedDictionary CustomVideoPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = VideoPreset::dictionaryRepresentation();
    PersistedValue::write(dictionary, audioIdentifierKey, m_audioFormatClass);
    PersistedValue::write(dictionary, videoIdentifierKey, m_videoFormatClass);
    return dictionary;
}

// Finds the format identifier for a saved codec in three steps: the stored identifier, the stored
// class name as it stands, and the class name with older prefixes rewritten. Returns none when all
// three fail.
std::optional<QString> CustomVideoPreset::formatClass(const PersistedDictionary& dictionary,
                                                      const QString& identifierKey, const QString& classNameKey,
                                                      Family family)
{
    // Searching one family only means that an audio identifier stored under the video key is not
    // accepted.
    const QList<AvailableFormat>& wanted = family == Family::audio ? availableAudioFormats() : availableVideoFormats();
    auto byIdentifier = [&](const QString& identifier) -> std::optional<QString> {
        for (const AvailableFormat& format : wanted) {
            if (format.formatIdentifier == identifier)
                return format.formatIdentifier;
        }
        return std::nullopt;
    };
    // Table names carry no module, so "AACFormat" is compared as "TalvoKit.AACFormat".
    auto byClassName = [&](const QString& qualifiedName) -> std::optional<QString> {
        for (const AvailableFormat& format : wanted) {
            if (QStringLiteral("TalvoKit.") + format.className == qualifiedName)
                return format.formatIdentifier;
        }
        return std::nullopt;
    };
    // An identifier that is present but not in the table does not end the search; the class name
    // still gets its turn.
    if (std::optional<QString> identifier = PersistedValue::read(dictionary, PersistenceKey<QString>(identifierKey))) {
        if (std::optional<QString> found = byIdentifier(*identifier))
            return found;
    }
    const std::optional<QString> className = PersistedValue::read(dictionary, PersistenceKey<QString>(classNameKey));
    if (!className) {
        HVLog([&] { return QStringLiteral("Neither format identifier or format class name found in ") + describe(dictionary); });
        return std::nullopt;
    }
    if (std::optional<QString> found = byClassName(*className))
        return found;
    QString name = *className;
    // The order matters, as one name can pass through several rules. "Talvo_3.ZQAACFormat" becomes
    // "TalvoKit.ZQAACFormat" by the first rule and "TalvoKit.AACFormat" by the third, which the
    // table then matches. With the third rule placed first, the "ZQ" would remain.
    const QList<std::pair<QString, QString>> prefixes{
        {QStringLiteral("Talvo_3."), QStringLiteral("TalvoKit.")},
        {QStringLiteral("Talvo."), QStringLiteral("TalvoKit.")},
        {QStringLiteral("TalvoKit.ZQ"), QStringLiteral("TalvoKit.")},
        {QStringLiteral("TalvoKit.iPhoneRingtone"), QStringLiteral("TalvoKit.Ringtone")},
    };
    for (const auto& [oldPrefix, newPrefix] : prefixes) {
        if (name.startsWith(oldPrefix)) {
            name.remove(0, oldPrefix.size());
            // The check avoids a doubled module: "Talvo.TalvoKit.AACFormat" is already
            // "TalvoKit.AACFormat" once the old prefix is gone.
            if (!name.startsWith(newPrefix))
                name.prepend(newPrefix);
        }
    }
    return byClassName(name);
}

// Resolves both classes into locals before touching the members, so a failed lookup leaves the
// preset's classes as they were. The video lookup is skipped when the audio one has failed.
bool CustomVideoPreset::restore(const PersistedDictionary& dictionary)
{
    const std::optional<QString> audio =
        formatClass(dictionary, audioIdentifierKey.rawValue, QStringLiteral("ZQAudioFormatClass"), Family::audio);
    std::optional<QString> video;
    if (audio)
        video = formatClass(dictionary, videoIdentifierKey.rawValue, QStringLiteral("ZQVideoFormatClass"), Family::video);
    if (!audio || !video) {
        HVLog([&] { return QStringLiteral("No audio or video format class name in ") + describe(dictionary); });
        return false;
    }
    // Assigned before the base restore so that a format created from here on has the restored
    // class. The setters are bypassed: no signal is emitted and no settings are carried over from
    // the formats held before.
    m_audioFormatClass = *audio;
    m_videoFormatClass = *video;
    return VideoPreset::restore(dictionary);
}

void CustomVideoPreset::reset()
{
    // The base reset comes first because the setters below load each new format from the current
    // one. In the reverse order they would read the formats as they were before the reset.
    VideoPreset::reset();
    setAudioFormatClass(AACFormat::identifier());
    setVideoFormatClass(H264Format::identifier());
    setContainer(Format::Container::mp4);
}
