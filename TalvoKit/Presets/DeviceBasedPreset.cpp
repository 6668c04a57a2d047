/*
 * Derives the video and audio formats of an MP4 preset from a device record that holds limits such
 * as level, quality, resolution and surround support. Setting a device rebuilds both formats
 * through the create functions, which read m_device, so the member must be up to date before they
 * run. Saving stores the record as a nested property list next to the base class's entries.
 * Restoring takes that record, or else the class's default device, and then lets the base class
 * read the rest.
 */
#include "TalvoKit/Presets/DeviceBasedPreset.h"

#include "TalvoKit/Formats/Audio/AACFormat.h"

#include "HVCore/Settings/PropertyList.h"

// The key texts and the nested resolution map must stay in step with decoded, which rejects a
// record that lacks one of them.
QVariantMap DeviceBasedPreset::Device::encodedFields() const
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("level"), level},
            {QStringLiteral("profile"), KitEnums::rawValue(profile)},
            {QStringLiteral("constantQuality"), constantQuality},
            {QStringLiteral("resolution"),
             QVariantMap{{QStringLiteral("height"), resolution.height()}, {QStringLiteral("width"), resolution.width()}}},
            {QStringLiteral("supportsSurroundSound"), supportsSurroundSound}};
}

// Accepts a record only as a whole: a missing or mistyped field gives none and a text in error,
// which is left untouched on success. Fields with other names are ignored.
std::optional<DeviceBasedPreset::Device> DeviceBasedPreset::Device::decoded(const QVariantMap& fields, QString& error)
{
    using PersistedValue::Detail::primitiveFrom;
    const auto name = primitiveFrom<QString>(fields.value(QStringLiteral("name")));
    const auto level = primitiveFrom<qint64>(fields.value(QStringLiteral("level")));
    const auto profileText = primitiveFrom<QString>(fields.value(QStringLiteral("profile")));
    const auto constantQuality = primitiveFrom<qint64>(fields.value(QStringLiteral("constantQuality")));
    const QVariant resolutionValue = fields.value(QStringLiteral("resolution"));
    const auto surround = primitiveFrom<bool>(fields.value(QStringLiteral("supportsSurroundSound")));
    // The resolution's type is tested here because toMap on another type would just give an empty
    // map.
    if (!name || !level || !profileText || !constantQuality || resolutionValue.typeId() != QMetaType::QVariantMap
        || !surround) {
        error = QStringLiteral("a device needs name, level, profile, constantQuality, resolution and "
                               "supportsSurroundSound");
        return std::nullopt;
    }
    // A profile text that matches no known profile rejects the record instead of falling back to a
    // default.
    const std::optional<H264Format::Profile> profile = KitEnums::fromRawValue<H264Format::Profile>(*profileText);
    if (!profile) {
        error = QStringLiteral("unknown profile ") + *profileText;
        return std::nullopt;
    }
    const QVariantMap resolution = resolutionValue.toMap();
    const auto height = primitiveFrom<qint64>(resolution.value(QStringLiteral("height")));
    const auto width = primitiveFrom<qint64>(resolution.value(QStringLiteral("width")));
    if (!height || !width) {
        error = QStringLiteral("a resolution needs height and width");
        return std::nullopt;
    }
    // Resolution takes the width first, while the record lists the height first; a full HD device
    // is Resolution(1920, 1080).
    return Device{*name, int(*level), *profile, int(*constantQuality), Resolution(*width, *height), *surround};
}

namespace {

DeviceBasedPreset::Device appleTV()
{
    return {QStringLiteral("AppleTV 4K"), 51, H264Format::Profile::main, 50, Resolution(3840, 2160), true};
}

} // namespace

const DeviceBasedPreset::Device& AppleTVPreset::staticDefaultDevice()
{
    // Built on the first call, so the Plex and Roku devices can copy it whatever the order in
    // which they are asked for. The returned reference stays valid for the rest of the program's
    // run.
    static const Device device = appleTV();
    return device;
}

const DeviceBasedPreset::Device& iPadPreset::staticDefaultDevice()
{
    static const Device device{QStringLiteral("iPad (2015 or later)"), 51, H264Format::Profile::main, 50,
                               Resolution(1920, 1080), false};
    return device;
}

const DeviceBasedPreset::Device& iPhonePreset::staticDefaultDevice()
{
    static const Device device{QStringLiteral("iPhone (XS or later)"), 51, H264Format::Profile::main, 50,
                               Resolution(3840, 2160), false};
    return device;
}

const DeviceBasedPreset::Device& PlexPreset::staticDefaultDevice()
{
    static const Device device = [] {
        // A changed copy: Plex shares the Apple TV's limits, so an edit to appleTV() changes Plex
        // and Roku as well.
        Device plex = AppleTVPreset::staticDefaultDevice();
        plex.name = QStringLiteral("Plex");
        return plex;
    }();
    return device;
}

const DeviceBasedPreset::Device& RokuPreset::staticDefaultDevice()
{
    static const Device device = [] {
        Device roku = AppleTVPreset::staticDefaultDevice();
        roku.name = QStringLiteral("Roku TV");
        return roku;
    }();
    return device;
}

// The preset's default name need not equal its device's name: "AppleTV" here against "AppleTV 4K"
// for the device. setDevice therefore tests for both.
QString AppleTVPreset::staticDefaultName()
{
    return QStringLiteral("AppleTV");
}
QString iPadPreset::staticDefaultName()
{
    return QStringLiteral("iPad");
}
QString iPhonePreset::staticDefaultName()
{
    return QStringLiteral("iPhone");
}
QString PlexPreset::staticDefaultName()
{
    return QStringLiteral("Plex");
}
QString RokuPreset::staticDefaultName()
{
    return QStringLiteral("Roku TV");
}

TALVO_PRESET_CLASS_DEFINITION(AppleTVPreset)
TALVO_PRESET_CLASS_DEFINITION(iPadPreset)
TALVO_PRESET_CLASS_DEFINITION(iPhonePreset)
TALVO_PRESET_CLASS_DEFINITION(PlexPreset)
TALVO_PRESET_CLASS_DEFINITION(RokuPreset)

DeviceBasedPreset::DeviceBasedPreset(QString identifier, QString name, const Device& device)
    : MP4Preset(std::move(identifier), std::move(name)), m_device(device)
{
    setAllowQuickTimeMetadata(false);
}

// Concrete classes must override this, as restore and reset call it. The constructor takes the
// device as an argument instead, because a virtual call made there would end up here and not in
// the derived class.
const DeviceBasedPreset::Device& DeviceBasedPreset::defaultDevice() const
{
    abstractOperation("defaultDevice");
}

void DeviceBasedPreset::setDevice(const Device& device)
{
    // A copy, since m_device is overwritten below and the name rule still needs the old device's
    // name.
    const Device previous = m_device;
    if (m_device != device) {
        m_device = device;
        Q_EMIT deviceChanged();
    }
    // A name the user chose is kept. With "iPad (2015 or later)" as the old device, a preset of
    // that name takes the new device's name, while one called "Holiday" stays as it is.
    if ((name() == previous.name || name() == defaultName()) && name() != device.name)
        setName(device.name);
    // Both formats start afresh here, so settings made on the previous ones are dropped. This must
    // follow the assignment of m_device, which the create functions read.
    setVideoFormat(createVideoFormat());
    setAudioFormat(createAudioFormat());
}

// Adjusts the format the base class makes. A format other than H.264 is returned without the
// device's limits.
std::unique_ptr<VideoFormat> DeviceBasedPreset::createVideoFormat()
{
    std::unique_ptr<VideoFormat> format = MP4Preset::createVideoFormat();
    auto* h264 = dynamic_cast<H264Format*>(format.get());
    if (!h264)
        return format;
    h264->setDoesNotAllowCustomSize(true);
    h264->setScaling(Scaling::resolution(ResolutionScaling(m_device.resolution.width(), m_device.resolution.height(),
                                                           ResolutionScaling::ScaleOptions::scaleDownToFit,
                                                           ResolutionScaling::Color::black())));
    h264->setConstantQuality(m_device.constantQuality);
    h264->setLevel(m_device.level);
    h264->setAllowCopyingOfOtherCompatibleTracks(true);
    return format;
}

// Starts from a new AACFormat and not from the base class's choice. Stereo is forced only for
// devices without surround sound, here the iPad and iPhone, and only if the quality is neither
// custom nor copy.
std::unique_ptr<AudioFormat> DeviceBasedPreset::createAudioFormat()
{
    auto format = std::make_unique<AACFormat>();
    if (format->quality() != Format::Quality::custom && format->quality() != Format::Quality::copy
        && !m_device.supportsSurroundSound)
        format->setChannels(AudioFormat::Channels::stereo);
    format->setAllowCopyingOfHEAACTracks(false);
    return format;
}

PersistedDictionary DeviceBasedPreset::dictionaryRepresentation()
{
    PersistedDictionary dictionary = MP4Preset::dictionaryRepresentation();
    // The archive nests the resolution, so it is written as a property list
    // of its own rather than as flat coded fields.
    PersistedValue::write(dictionary, DeviceBasedPresetKeys::product, HV::PropertyList::binaryData(m_device.encodedFields()));
    // Marks the dictionary for restore, which tests whether this key exists and does not read its
    // value there.
    PersistedValue::write(dictionary, DeviceBasedPresetKeys::disableQuickTimeMetadata, true);
    return dictionary;
}

bool DeviceBasedPreset::restore(const PersistedDictionary& dictionary)
{
    // An undecodable "Product" is dropped without a log line.
    std::optional<Device> stored;
    if (std::optional<QByteArray> product = PersistedValue::read(dictionary, DeviceBasedPresetKeys::product)) {
        const std::optional<QVariant> fields = HV::PropertyList::value(*product);
        QString error;
        if (fields && fields->typeId() == QMetaType::QVariantMap)
            stored = Device::decoded(fields->toMap(), error);
    }
    // Set before the base restore so that a format created from there on sees the restored device.
    // The plain assignment emits no signal and rebuilds nothing.
    m_device = stored.value_or(defaultDevice());
    if (!MP4Preset::restore(dictionary))
        return false;
    // Handles dictionaries that name the product but hold no usable record. The only candidate is
    // the default device, which m_device already equals, so a match emits no deviceChanged; it
    // rebuilds both formats after the base restore and may update the name. An unknown product
    // name leaves the restored formats in place.
    if (!stored) {
        if (std::optional<QString> productName = PersistedValue::read(dictionary, DeviceBasedPresetKeys::productName)) {
            for (const Device& device : supportedDevices()) {
                if (device.name == *productName) {
                    setDevice(device);
                    break;
                }
            }
        }
    }
    // Without the key, only an Apple TV preset has the metadata switched off; the other device
    // presets keep what the base restore left.
    if (!dictionary.contains(DeviceBasedPresetKeys::disableQuickTimeMetadata.rawValue)
        && dynamic_cast<AppleTVPreset*>(this))
        setAllowQuickTimeMetadata(false);
    return true;
}

void DeviceBasedPreset::reset()
{
    MP4Preset::reset();
    // The encoder is set before the device because createVideoFormat applies the device's limits
    // only to an H.264 format.
    setEncoder(Encoder::h264);
    setDevice(defaultDevice());
    setAllowQuickTimeMetadata(false);
}
