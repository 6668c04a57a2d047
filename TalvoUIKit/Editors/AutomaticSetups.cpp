/*
 * Turns a chosen setup into values on the video format that a preset holds at that moment. Each
 * apply() overload gets the format as the class it needs through expectedFormat() and then hands
 * its own numbers to writeQuality(), except where the MP4 preset tunes itself. The same setup can
 * therefore mean different numbers: goodQuality writes 50 for MP4 and HEVC but 45 for a device.
 * True is answered only after a setup was carried out.
 */
#include "TalvoUIKit/Editors/AutomaticSetups.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"

#include "HVCore/Logging/HVLog.h"

namespace AutomaticSetups {

namespace {

// The quality columns of a row.
void writeQuality(VariableBitrateVideoFormat& format, bool allowsCopying, int constantQuality)
{
    format.setHardwareAccelerationEnabled(true);
    format.setAllowCopyingOfCompatibleTrack(allowsCopying);
    format.setQuality(Format::Quality::custom);
    format.setCustomQualityType(VideoFormat::CustomQualityType::constantQuality);
    format.setConstantQuality(constantQuality);
}

// The cast works on a pointer, so a format of another class gives null instead of an exception.
// Callers must test for null before they write.
template<typename Expected>
Expected* expectedFormat(VideoPreset& preset, Setup setup)
{
    auto* format = dynamic_cast<Expected*>(&preset.videoFormat());
    if (format == nullptr) {
        HVLog([&] {
            return QStringLiteral("Automatic setup '") + title(setup) + QStringLiteral("' left preset '") + preset.name()
                   + QStringLiteral("' unchanged: its video format is a ")
                   + QString::fromLatin1(preset.videoFormat().metaObject()->className());
        });
    }
    return format;
}

} // namespace

QString title(Setup setup)
{
    switch (setup) {
    case Setup::smallFile:
        return QStringLiteral("Small File");
    case Setup::compatibleSmallFile:
        return QStringLiteral("Compatible Small File");
    case Setup::goodQuality:
        return QStringLiteral("Good Quality");
    case Setup::bestQuality:
        return QStringLiteral("Best Quality");
    case Setup::goodBatteryLife:
        return QStringLiteral("Good Battery Life");
    }
    // The switch has no default label, so a compiler can warn when a new enumerator is left out. A
    // value outside the enum gets an empty string.
    return {};
}

// Each of these lists holds just the setups that the matching apply() overload carries out, so a
// change to one side needs the same change on the other.
QList<Setup> mp4Setups()
{
    return {Setup::smallFile, Setup::compatibleSmallFile, Setup::goodQuality, Setup::bestQuality};
}

QList<Setup> deviceSetups()
{
    return {Setup::smallFile, Setup::goodQuality, Setup::goodBatteryLife};
}

QList<Setup> hevcSetups()
{
    return {Setup::smallFile, Setup::goodQuality, Setup::bestQuality};
}

bool apply(MP4Preset& preset, Setup setup)
{
    switch (setup) {
    case Setup::smallFile:
    case Setup::bestQuality:
        // The encoder is set before the format is fetched, because the cast must see the format
        // that goes with the new encoder.
        preset.setEncoder(MP4Preset::Encoder::hevc);
        if (expectedFormat<HEVCFormat>(preset, setup) == nullptr)
            return false;
        if (setup == Setup::smallFile)
            preset.configureForSmallFile();
        else
            preset.configureForHighQuality();
        return true;
    case Setup::compatibleSmallFile:
    case Setup::goodQuality: {
        preset.setEncoder(MP4Preset::Encoder::h264);
        H264Format* format = expectedFormat<H264Format>(preset, setup);
        if (format == nullptr)
            return false;
        // compatibleSmallFile writes no copying and 40; goodQuality writes copying allowed and 50.
        writeQuality(*format, setup == Setup::goodQuality, setup == Setup::goodQuality ? 50 : 40);
        return true;
    }
    case Setup::goodBatteryLife:
        // Not a setup for MP4: the encoder and format stay untouched, and false is answered
        // without a log line.
        break;
    }
    return false;
}

bool apply(DeviceBasedPreset& preset, Setup setup)
{
    // The format is checked before the setup, so a mismatch is logged even for a setup that the
    // switch below would turn down.
    H264Format* format = expectedFormat<H264Format>(preset, setup);
    if (format == nullptr)
        return false;
    switch (setup) {
    case Setup::smallFile:
        writeQuality(*format, false, 35);
        return true;
    case Setup::goodQuality:
        writeQuality(*format, true, 45);
        return true;
    case Setup::goodBatteryLife:
        // Same quality values as smallFile; the profile, level and scaling that follow are what
        // set this case apart.
        writeQuality(*format, false, 35);
        format->setProfile(H264Format::Profile::baseline);
        format->setLevel(32);
        format->setScaling(Scaling::resolution(ResolutionScaling(1280, 720, ResolutionScaling::ScaleOptions::scaleDownToFit,
                                                                 ResolutionScaling::Color::black())));
        return true;
    case Setup::compatibleSmallFile:
    case Setup::bestQuality:
        break;
    }
    return false;
}

bool apply(HEVCPreset& preset, Setup setup)
{
    HEVCFormat* format = expectedFormat<HEVCFormat>(preset, setup);
    if (format == nullptr)
        return false;
    switch (setup) {
    case Setup::smallFile:
        writeQuality(*format, false, 40);
        return true;
    case Setup::goodQuality:
        writeQuality(*format, true, 50);
        return true;
    case Setup::bestQuality:
        writeQuality(*format, true, 70);
        return true;
    case Setup::compatibleSmallFile:
    case Setup::goodBatteryLife:
        break;
    }
    return false;
}

} // namespace AutomaticSetups
