#pragma once

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Presets/MP4Preset.h"

// H.264 video in an MP4 file tuned for one playback device. Every assignment
// of the device rebuilds both formats from it, so the formats always match
// the device. The five concrete classes each name their device.
class DeviceBasedPreset : public MP4Preset
{
    Q_OBJECT

public:
    struct Device final
    {
        QString name;
        int level = 51;
        H264Format::Profile profile = H264Format::Profile::main;
        int constantQuality = 50;
        Resolution resolution;
        bool supportsSurroundSound = false;

        QString id() const { return name; }
        QString label() const { return name; }
        bool operator==(const Device&) const = default;

        // Stored as a keyed archive: "name", "level", "profile" (raw text),
        // "constantQuality", "resolution" ("height", "width") and
        // "supportsSurroundSound"; all six are required.
        QVariantMap encodedFields() const;
        static std::optional<Device> decoded(const QVariantMap& fields, QString& error);
        static QString codableTypeName() { return QStringLiteral("Device"); }
    };

    const Device& device() const { return m_device; }
    // Every assignment, also of an equal device, rebuilds the formats; the
    // name follows the device while it is the default or the old device's.
    void setDevice(const Device& device);
    // The class's device; abstract in this class.
    virtual const Device& defaultDevice() const;
    QList<Device> supportedDevices() const { return {defaultDevice()}; }

    std::optional<Resolution> sizeRestriction() const override { return m_device.resolution; }
    QList<Format::Container> supportedContainers() const override { return {Format::Container::mp4Mobile}; }
    bool supportsSubtitleMuxing() override { return true; }
    PersistedDictionary dictionaryRepresentation() override;
    void reset() override;

Q_SIGNALS:
    void deviceChanged();

protected:
    // Device, H.264, then QuickTime metadata off.
    DeviceBasedPreset(QString identifier, QString name, const Device& device);
    bool restore(const PersistedDictionary& dictionary) override;
    std::unique_ptr<AudioFormat> createAudioFormat() override;
    std::unique_ptr<VideoFormat> createVideoFormat() override;

private:
    Device m_device;
};

#define TALVO_DEVICE_PRESET(Class, TypeIdentifierText)                                                         \
    class Class final : public DeviceBasedPreset                                                               \
    {                                                                                                          \
        TALVO_PRESET_CLASS(#Class, TypeIdentifierText)                                                         \
    public:                                                                                                    \
        static const Device& staticDefaultDevice();                                                            \
        Class(QString identifier, QString name)                                                                \
            : DeviceBasedPreset(std::move(identifier), std::move(name), staticDefaultDevice())                 \
        {                                                                                                      \
        }                                                                                                      \
        const Device& defaultDevice() const override { return staticDefaultDevice(); }                         \
    };

TALVO_DEVICE_PRESET(AppleTVPreset, "com.halvard.apple.tv")
TALVO_DEVICE_PRESET(iPadPreset, "com.halvard.ipad")
TALVO_DEVICE_PRESET(iPhonePreset, "com.halvard.iphone")
TALVO_DEVICE_PRESET(PlexPreset, "com.halvard.plex")
TALVO_DEVICE_PRESET(RokuPreset, "com.halvard.roku.tv")

namespace DeviceBasedPresetKeys {
// Binary property-list data of the device (its keyed archive).
inline const PersistenceKey<QByteArray> product{QStringLiteral("Product")};
inline const PersistenceKey<bool> disableQuickTimeMetadata{QStringLiteral("DisableQuickTimeMetadata")};
inline const PersistenceKey<QString> productName{QStringLiteral("ZQProductName")};
} // namespace DeviceBasedPresetKeys
