/*
 * Checks the one-click setups that write a group of video settings into a preset, and the banner
 * whose menu offers such setups. The table test runs scramble(), then AutomaticSetups::apply(),
 * then written(), and compares the result with the row's expected values; settings outside the row
 * are saved beforehand and must come back the same. Further tests cover two setups in a row and
 * presets whose format does not fit, where apply() returns false. The banner tests share the
 * process-wide help book of SupportConfiguration, which has to be null again when a test ends.
 */
#include "TalvoUIKit/Editors/AutomaticSetupView.h"
#include "TalvoUIKit/Editors/AutomaticSetups.h"

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"
#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Presets/DeviceBasedPreset.h"
#include "TalvoKit/Presets/VideoCodecPresets.h"

#include "HVCoreUI/HelpBook/HelpButton.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/ConsoleLog.h"
#include "HVCore/tests/LogCapture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using SetupKind = AutomaticSetups::Setup;
using QualityType = VideoFormat::CustomQualityType;

namespace {

// The values a setup writes, as read back from the format.
struct Written final
{
    // Taken from the class of the format object, not from the preset's encoder setting.
    QString encoder;
    bool hardwareAcceleration;
    bool copying;
    int constantQuality;
    // Compares all the columns, so a single EXPECT_EQ checks a whole row.
    bool operator==(const Written&) const = default;
};

// GoogleTest prints a failed comparison through this operator; the first table row reads "hevc hw
// 1 copy 0 CQ 40".
std::ostream& operator<<(std::ostream& stream, const Written& written)
{
    return stream << written.encoder.toStdString() << " hw " << written.hardwareAcceleration << " copy " << written.copying
                  << " CQ " << written.constantQuality;
}

// The format's setup columns; the level and type must be the custom CQ.
Written written(VideoFormat& format)
{
    // Checked here rather than stored, so each caller tests the level and type without a column
    // for them.
    EXPECT_EQ(format.quality(), Format::Quality::custom);
    EXPECT_EQ(format.customQualityType(), QualityType::constantQuality);
    // A cast to a reference throws std::bad_cast for a format without a constant quality, whereas
    // the pointer casts below give null and lead on to the next name.
    auto& variable = dynamic_cast<VariableBitrateVideoFormat&>(format);
    const QString encoder = dynamic_cast<H264Format*>(&format) ? QStringLiteral("h264")
                            : dynamic_cast<HEVCFormat*>(&format) ? QStringLiteral("hevc")
                                                                  : QStringLiteral("other");
    return {encoder, format.isHardwareAccelerationEnabled(), format.allowCopyingOfCompatibleTrack(), variable.constantQuality()};
}

// A format that starts far from every row, so that each column is seen
// being written.
void scramble(VideoFormat& format)
{
    format.setHardwareAccelerationEnabled(false);
    // Copying starts switched on, so the rows that expect false show it being switched off.
    format.setAllowCopyingOfCompatibleTrack(true);
    format.setQuality(Format::Quality::low);
    format.setCustomQualityType(QualityType::bitrate);
    // The rows use values from 35 to 70, so a 3 that is still there afterwards means the quality
    // was not written.
    dynamic_cast<VariableBitrateVideoFormat&>(format).setConstantQuality(3);
}

} // namespace

// Every row of the setups of the MP4, device and HEVC editors, from a
// format that holds none of the row's values (for MP4 from either encoder).
TEST(AutomaticSetups, EveryRowWritesItsTable)
{
    // The expected values are encoder, hardware acceleration, copying and constant quality. The
    // two small-file rows for MP4 differ only in the encoder. The device rows for small file and
    // battery life are equal here and are told apart by profile, level and scaling further down.
    const struct
    {
        const char* preset;
        SetupKind setup;
        Written expected;
    } rows[] = {
        {"mp4", SetupKind::smallFile, {"hevc", true, false, 40}},
        {"mp4", SetupKind::compatibleSmallFile, {"h264", true, false, 40}},
        {"mp4", SetupKind::goodQuality, {"h264", true, true, 50}},
        {"mp4", SetupKind::bestQuality, {"hevc", true, true, 70}},
        {"device", SetupKind::smallFile, {"h264", true, false, 35}},
        {"device", SetupKind::goodQuality, {"h264", true, true, 45}},
        {"device", SetupKind::goodBatteryLife, {"h264", true, false, 35}},
        {"hevc", SetupKind::smallFile, {"hevc", true, false, 40}},
        {"hevc", SetupKind::goodQuality, {"hevc", true, true, 50}},
        {"hevc", SetupKind::bestQuality, {"hevc", true, true, 70}},
    };
    for (const auto& row : rows) {
        const std::string trace = std::string(row.preset) + " " + AutomaticSetups::title(row.setup).toStdString();
        // Names the row in each failure message, since all rows fail at the same source lines.
        SCOPED_TRACE(trace);
        // The conversion to std::string makes this compare characters; two const char pointers
        // would compare addresses.
        if (std::string(row.preset) == "mp4") {
            // The row decides the encoder, not the preset's starting point: "Small File" has to
            // end at HEVC from H.264 too, and the compatible one at H.264 from HEVC too.
            for (MP4Preset::Encoder start : {MP4Preset::Encoder::h264, MP4Preset::Encoder::hevc}) {
                MP4Preset preset(QStringLiteral("t.mp4"), QStringLiteral("MP4"));
                preset.setEncoder(start);
                scramble(preset.videoFormat());
                // Container and audio bitrate are noted before the setup runs, to show that it
                // writes to the video side alone.
                const Format::Container container = preset.container();
                const int audioBitrate = dynamic_cast<LossyAudioFormat&>(preset.audioFormat()).bitrate();
                ASSERT_TRUE(AutomaticSetups::apply(preset, row.setup));
                // The format is fetched again after apply(), because a row that changes the
                // encoder leaves the preset with a format of another class.
                EXPECT_EQ(written(preset.videoFormat()), row.expected);
                EXPECT_EQ(preset.container(), container);
                EXPECT_EQ(dynamic_cast<LossyAudioFormat&>(preset.audioFormat()).bitrate(), audioBitrate);
            }
        } else if (std::string(row.preset) == "device") {
            iPhonePreset preset(QStringLiteral("t.iphone"), QStringLiteral("iPhone"));
            auto& format = dynamic_cast<H264Format&>(preset.videoFormat());
            scramble(format);
            // Noted after scramble(), which does not touch these three, so they are the values a
            // quality setup has to leave as they were.
            const H264Format::Profile profile = format.profile();
            const int level = format.level();
            const std::optional<Scaling> scaling = format.scaling();
            ASSERT_TRUE(AutomaticSetups::apply(preset, row.setup));
            EXPECT_EQ(written(format), row.expected);
            if (row.setup == SetupKind::goodBatteryLife) {
                EXPECT_EQ(format.profile(), H264Format::Profile::baseline);
                EXPECT_EQ(format.level(), 32);
                // Comparing the whole scaling also covers the scale option and the colour, not
                // just 1280 by 720.
                EXPECT_EQ(format.scaling(), Scaling::resolution(ResolutionScaling(
                                                1280, 720, ResolutionScaling::ScaleOptions::scaleDownToFit,
                                                ResolutionScaling::Color::black())));
            } else {
                EXPECT_EQ(format.profile(), profile);
                EXPECT_EQ(format.level(), level);
                EXPECT_EQ(format.scaling(), scaling);
            }
        } else {
            HEVCPreset preset(QStringLiteral("t.hevc"), QStringLiteral("HEVC"));
            preset.setContainer(Format::Container::mkv);
            scramble(preset.videoFormat());
            ASSERT_TRUE(AutomaticSetups::apply(preset, row.setup));
            EXPECT_EQ(written(preset.videoFormat()), row.expected);
            EXPECT_EQ(preset.container(), Format::Container::mkv);
        }
    }
}

// "Good Battery Life", then "Good Quality": the second changes only the
// quality columns.
TEST(AutomaticSetups, GoodQualityAfterGoodBatteryLifeKeepsTheDeviceSettings)
{
    iPhonePreset preset(QStringLiteral("t.iphone"), QStringLiteral("iPhone"));
    ASSERT_TRUE(AutomaticSetups::apply(preset, SetupKind::goodBatteryLife));
    // The first setup leaves copying off and the quality at 35; this one has to move them to on
    // and 45.
    ASSERT_TRUE(AutomaticSetups::apply(preset, SetupKind::goodQuality));
    auto& format = dynamic_cast<H264Format&>(preset.videoFormat());
    EXPECT_EQ(written(format), (Written{"h264", true, true, 45}));
    EXPECT_EQ(format.profile(), H264Format::Profile::baseline);
    EXPECT_EQ(format.level(), 32);
    // Both the optional and the resolution inside it can be missing, so both are tested before the
    // dereferences below.
    ASSERT_TRUE(format.scaling() && format.scaling()->resolutionScaling());
    EXPECT_EQ(format.scaling()->resolutionScaling()->width(), 1280);
    EXPECT_EQ(format.scaling()->resolutionScaling()->height(), 720);
}

// A preset holding a format of another class than its kind's is left
// alone, with a log line.
TEST(AutomaticSetups, AFormatOfAnotherClassIsLeftAlone)
{
    ASSERT_TRUE(ConsoleLog::isActive());
    HEVCPreset hevc(QStringLiteral("t.hevc.odd"), QStringLiteral("Odd HEVC"));
    // The preset takes ownership of a format that its own kind would not create, which gives the
    // mismatch apply() has to detect.
    hevc.setVideoFormat(std::make_unique<H264Format>());
    iPhonePreset device(QStringLiteral("t.iphone.odd"), QStringLiteral("Odd iPhone"));
    device.setVideoFormat(std::make_unique<HEVCFormat>());
    // An HEVC-encoded MP4 preset holding an H.264 format.
    const auto h264Mp4 = std::make_unique<MP4Preset>(QStringLiteral("t.mp4.odd2"), QStringLiteral("Odd MP4 2"));
    // The encoder is set first and the H.264 format put in afterwards, so that the two disagree
    // when apply() runs.
    h264Mp4->setEncoder(MP4Preset::Encoder::hevc);
    h264Mp4->setVideoFormat(std::make_unique<H264Format>());

    // Capturing starts after the presets are built, so the text covers the apply() calls.
    LogCapture log;
    EXPECT_FALSE(AutomaticSetups::apply(hevc, SetupKind::bestQuality));
    EXPECT_FALSE(AutomaticSetups::apply(device, SetupKind::goodBatteryLife));
    EXPECT_FALSE(AutomaticSetups::apply(*h264Mp4, SetupKind::smallFile));
    const QString text = log.text();
    EXPECT_TRUE(text.contains("Automatic setup 'Best Quality' left preset 'Odd HEVC' unchanged: its video format is a H264Format"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("'Good Battery Life' left preset 'Odd iPhone' unchanged")) << text.toStdString();
    EXPECT_TRUE(text.contains("'Small File' left preset 'Odd MP4 2' unchanged")) << text.toStdString();
    // No quality was set on these formats, so medium is their starting level; custom would reveal
    // a setup that wrote something before giving up.
    EXPECT_EQ(hevc.videoFormat().quality(), Format::Quality::medium);
    EXPECT_EQ(device.videoFormat().quality(), Format::Quality::medium);
    // "Good Battery Life" would have set a scaling of 1280 by 720.
    EXPECT_FALSE(device.videoFormat().scaling());
    EXPECT_EQ(h264Mp4->videoFormat().quality(), Format::Quality::medium);
}

// The banner lists the caller's entries in order and runs them; without a
// help book its help button is disabled and the banner still shows.
TEST(AutomaticSetupView, TheMenuHoldsTheCallersEntries)
{
    // The help book is global, so a book left behind by another test would spoil the check for a
    // disabled button below.
    ASSERT_EQ(SupportConfiguration::helpBook(), nullptr);
    QStringList ran;
    AutomaticSetupView banner({{QStringLiteral("One"), [&ran] { ran.append(QStringLiteral("One")); }},
                               {QStringLiteral("Two"), [&ran] { ran.append(QStringLiteral("Two")); }}});
    QStringList titles;
    for (QAction* action : banner.menu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
    // Index 1 is "Two". Finding that title alone in the list also shows that building the banner
    // runs no entry.
    banner.menu()->actions().at(1)->trigger();
    EXPECT_EQ(ran, QStringList{QStringLiteral("Two")});
    EXPECT_FALSE(banner.helpButton()->isEnabled());
    EXPECT_TRUE(banner.caution()->text().startsWith(QStringLiteral("Automatic setup may not be suitable")));

    // An empty list is valid: the menu exists without actions and the caution keeps its text.
    AutomaticSetupView empty({});
    EXPECT_TRUE(empty.menu()->actions().isEmpty());
    EXPECT_FALSE(empty.caution()->text().isEmpty());

    const HelpBook book(QUrl(), {}, HelpBookConfiguration{});
    SupportConfiguration::setHelpBook(&book);
    AutomaticSetupView withBook({});
    // The configuration holds a pointer to a local book, so it is cleared before the book goes out
    // of scope. The button stays enabled afterwards, so clearing the book does not reach a banner
    // already built.
    SupportConfiguration::setHelpBook(nullptr);
    EXPECT_TRUE(withBook.helpButton()->isEnabled());
}

// The menu's button shows the symbol table's gear, whatever icon theme the
// desktop has.
TEST(AutomaticSetupView, TheMenuButtonShowsTheGearSymbol)
{
    AutomaticSetupView banner({{QStringLiteral("One"), [] {}}});
    banner.resize(520, banner.sizeHint().height());
    banner.show();
    HV::Testing::saveScreenshot(&banner, QStringLiteral("AutomaticSetupView-Gear"));
    // Both icons are rendered at the same size and converted to the same pixel format, since
    // QImage treats images of different formats as unequal.
    const QImage shown = banner.menuButton()->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage gear = HV::symbolIcon(QStringLiteral("gear")).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // Two null images compare as equal, so without this check a missing symbol could pass
    // unnoticed.
    EXPECT_FALSE(gear.isNull());
    EXPECT_EQ(shown, gear);
}
