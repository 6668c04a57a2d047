/*
 * Keeps the list of renditions for an HTTP Live Streaming package and converts it to and from its
 * stored form. Each rendition is a shared, signalling object with a checked file name, two
 * bitrates and a resolution. Saving encodes the renditions as dictionaries inside a binary
 * property list, placed as one entry in the preset dictionary. Restoring reverses this and falls
 * back to the five defaults when the entry is missing or does not decode.
 */
#include "TalvoKit/Presets/HLSStreamPreset.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/ValueConversions.h"

#include "HVCore/Settings/PropertyList.h"

using TalvoKit::Internal::decodedInteger;

namespace {

const QString renditionsKey = QStringLiteral("Renditions");

} // namespace

// --- Rendition ---

HLSStreamRendition::HLSStreamRendition() = default;

// The name is checked before it is moved from, as the condition is evaluated first. A refused name
// is replaced without an error here, whereas setFileName() returns false and decoded() throws.
HLSStreamRendition::HLSStreamRendition(QString fileName, Resolution resolution, qint64 bitrate, qint64 audioBitrate)
    : m_audioBitrate(audioBitrate), m_bitrate(bitrate),
      m_fileName(isValidFileName(fileName) ? std::move(fileName) : QStringLiteral("rendition")),
      m_resolution(resolution)
{
}

QList<std::shared_ptr<HLSStreamRendition>> HLSStreamRendition::createDefaultRenditions()
{
    // Each call makes new objects, so two presets never share a default rendition and editing one
    // leaves the other unchanged. Bitrates are in kbit/s, video before audio.
    return {std::make_shared<HLSStreamRendition>(QStringLiteral("1080p"), Resolution(1920, 1080), 5000, 192),
            std::make_shared<HLSStreamRendition>(QStringLiteral("720p"), Resolution(1280, 720), 3000, 128),
            std::make_shared<HLSStreamRendition>(QStringLiteral("480p"), Resolution(720, 480), 1500, 128),
            std::make_shared<HLSStreamRendition>(QStringLiteral("360p"), Resolution(640, 360), 800, 96),
            std::make_shared<HLSStreamRendition>(QStringLiteral("240p"), Resolution(320, 240), 500, 64)};
}

// Examples: "1080p" and "low quality" pass, while "a/b", ".hidden", "50%" and a name with a line
// break are refused.
bool HLSStreamRendition::isValidFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'.') || name == QStringLiteral(".."))
        return false;
    for (const QChar character : name) {
        if (character == u'/' || character == u'\\' || character == u'%' || character.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

void HLSStreamRendition::setAudioBitrate(qint64 bitrate)
{
    // Setting the current value again emits nothing, so a slot that writes the same value back
    // does not cause a signal loop. The other setters follow the same rule.
    if (m_audioBitrate == bitrate)
        return;
    m_audioBitrate = bitrate;
    Q_EMIT changed();
}

void HLSStreamRendition::setBitrate(qint64 bitrate)
{
    if (m_bitrate == bitrate)
        return;
    m_bitrate = bitrate;
    Q_EMIT changed();
}

bool HLSStreamRendition::setFileName(const QString& name)
{
    if (!isValidFileName(name))
        return false;
    // An unchanged valid name still returns true: the result tells whether the name is acceptable,
    // not whether it changed.
    if (m_fileName != name) {
        m_fileName = name;
        Q_EMIT changed();
    }
    return true;
}

void HLSStreamRendition::setResolution(Resolution resolution)
{
    // setWidth() and setHeight() end here too, each passing the other dimension unchanged, so one
    // call gives at most one signal.
    if (m_resolution == resolution)
        return;
    m_resolution = resolution;
    Q_EMIT changed();
}

// The keys must match those read in decoded(), otherwise stored presets fall back to the default
// renditions.
QVariantMap HLSStreamRendition::encoded() const
{
    return {{QStringLiteral("audioBitrate"), m_audioBitrate},
            {QStringLiteral("bitrate"), m_bitrate},
            {QStringLiteral("fileName"), m_fileName},
            {QStringLiteral("resolution"), m_resolution.encoded()}};
}

std::shared_ptr<HLSStreamRendition> HLSStreamRendition::decoded(const QVariantMap& fields)
{
    const qint64 audioBitrate = decodedInteger(fields, QStringLiteral("audioBitrate"));
    const qint64 bitrate = decodedInteger(fields, QStringLiteral("bitrate"));
    const QVariant name = fields.value(QStringLiteral("fileName"));
    // A missing key also yields a variant that is no string, so it has to be ruled out first to be
    // reported as keyNotFound rather than typeMismatch.
    if (!fields.contains(QStringLiteral("fileName")))
        throw CodingError(CodingError::Kind::keyNotFound, {QStringLiteral("fileName")},
                          QStringLiteral("No value associated with key \"fileName\"."));
    if (name.typeId() != QMetaType::QString)
        throw CodingError(CodingError::Kind::typeMismatch, {QStringLiteral("fileName")},
                          QStringLiteral("Expected to decode String but found another value instead."));
    // Stored names pass the same check as typed ones. Without it the constructor would quietly
    // rename the rendition to "rendition".
    if (!isValidFileName(name.toString()))
        throw CodingError(CodingError::Kind::dataCorrupted, {QStringLiteral("fileName")},
                          QStringLiteral("The file name is not one path component."));
    const QVariant resolution = fields.value(QStringLiteral("resolution"));
    // An invalid variant means that the key is absent, a valid one of another type that the value
    // is of the wrong kind.
    if (resolution.typeId() != QMetaType::QVariantMap)
        throw CodingError(resolution.isValid() ? CodingError::Kind::typeMismatch : CodingError::Kind::keyNotFound,
                          {QStringLiteral("resolution")}, QStringLiteral("Expected a dictionary."));
    return std::make_shared<HLSStreamRendition>(name.toString(), Resolution::decoded(resolution.toMap()), bitrate, audioBitrate);
}

// --- Preset ---

HLSStreamPreset::HLSStreamPreset(QString identifier, QString name)
    : SelfBuildingVideoPreset(std::move(identifier), std::move(name)), m_renditions(Rendition::createDefaultRenditions())
{
}

QString HLSStreamPreset::staticDefaultName()
{
    return QStringLiteral("HLS Stream");
}

TALVO_PRESET_CLASS_DEFINITION(HLSStreamPreset)

void HLSStreamPreset::setRenditions(Renditions renditions)
{
    // The lists hold shared pointers, so this compares identity, not content: an equal-looking
    // list of new objects counts as a change. Editing a rendition in place emits its own
    // changed(), not renditionsChanged().
    if (m_renditions == renditions)
        return;
    m_renditions = std::move(renditions);
    Q_EMIT renditionsChanged();
}

QByteArray HLSStreamPreset::encodedRenditions(const Renditions& renditions)
{
    QVariantList list;
    for (const auto& rendition : renditions)
        list.append(rendition->encoded());
    // If the property list cannot be written, an empty byte array is returned instead of an error.
    return HV::PropertyList::binaryData(list).value_or(QByteArray());
}

// Decodes all or nothing. The checks run from the outside in: the value must be a byte array, it
// must hold a property-list array, and each entry must be a dictionary that Rendition::decoded()
// accepts. An array without entries is valid and gives an empty list, not the defaults.
std::optional<HLSStreamPreset::Renditions> HLSStreamPreset::decodedRenditions(const QVariant& stored)
{
    QString error;
    std::optional<Renditions> result;
    if (stored.typeId() != QMetaType::QByteArray) {
        error = stored.isValid() ? QStringLiteral("The value is not data.") : QStringLiteral("No value.");
    } else if (const std::optional<QVariant> value = HV::PropertyList::value(stored.toByteArray());
               !value || value->typeId() != QMetaType::QVariantList) {
        error = QStringLiteral("The data holds no property-list array.");
    } else {
        PersistenceCoding::runDecoding(
            [&] {
                Renditions renditions;
                for (const QVariant& entry : value->toList()) {
                    if (entry.typeId() != QMetaType::QVariantMap)
                        throw CodingError(CodingError::Kind::typeMismatch, {},
                                          QStringLiteral("Expected a dictionary."));
                    renditions.append(Rendition::decoded(entry.toMap()));
                }
                // Assigned only after the whole loop, so if the fourth of five entries throws, the
                // three already decoded are dropped and result stays empty.
                result = std::move(renditions);
            },
            error);
    }
    // An absent value is normal for a preset that never stored renditions, so only a value that is
    // present but unusable is logged.
    if (!result && stored.isValid())
        PersistenceCoding::logDecodingFailure(QStringLiteral("Rendition"), renditionsKey, error);
    return result;
}

std::unique_ptr<AudioFormat> HLSStreamPreset::createAudioFormat()
{
    return std::make_unique<AACFormat>();
}

PersistedDictionary HLSStreamPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = VideoPreset::dictionaryRepresentation();
    dictionary.insert(renditionsKey, encodedRenditions(m_renditions));
    return dictionary;
}

bool HLSStreamPreset::restore(const PersistedDictionary& dictionary)
{
    // Assigned directly, so restoring emits no renditionsChanged(), unlike reset().
    m_renditions = decodedRenditions(dictionary.value(renditionsKey)).value_or(Rendition::createDefaultRenditions());
    return VideoPreset::restore(dictionary);
}

void HLSStreamPreset::reset()
{
    VideoPreset::reset();
    // The defaults are new objects and never equal the current list, so this signals on each
    // reset, even when the values were already the defaults.
    setRenditions(Rendition::createDefaultRenditions());
}
