/*
 * Exercises the quality section against several kinds of video format and checks that the rows,
 * the stored values and the encoder arguments agree. Some tests work the pickers, slider and
 * fields in a shown window; others call the format's setters and expect the open section to
 * follow. Most of them lean on the order of steps, because entering "Custom" sets starting values
 * while changing the mode within it does not. Formats are created before the section that refers
 * to them and outlive it.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/ContinuousSlider.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/NumberTexts.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/QualityWarningViews.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"

#include "TalvoKit/Formats/H264Format.h"
#include "TalvoKit/Formats/HEVCFormat.h"
#include "TalvoKit/Formats/MPEG2Format.h"
#include "TalvoKit/Formats/MPEG4Format.h"
#include "TalvoKit/Formats/ProResFormat.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using QualityType = VideoFormat::CustomQualityType;
using Quality = Format::Quality;

namespace {

// The rows a user sees under "Custom", by their titles.
QStringList shownCustomRows(const VideoQualitySection& section)
{
    QStringList rows;
    // A row that the format has no use for may be missing altogether, so the accessor is tested
    // for null before the hidden state. Only the bitrate row is taken to exist for every format.
    if (section.mode() && !section.mode()->isHidden())
        rows.append(QStringLiteral("Mode"));
    if (!section.bitrate()->isHidden())
        rows.append(QStringLiteral("Bitrate"));
    if (section.maximumBitrate() && !section.maximumBitrate()->isHidden())
        rows.append(QStringLiteral("Max Bitrate"));
    if (section.crf() && !section.crf()->isHidden())
        rows.append(QStringLiteral("CRF"));
    if (section.constantQuality() && !section.constantQuality()->isHidden())
        rows.append(QStringLiteral("CQ"));
    // The titles are added in a fixed order, which the expected lists must follow. As isHidden()
    // is asked, the result also holds for a section that was never shown.
    return rows;
}

} // namespace

// Choosing "Custom" in the picker, as a user does, gives each kind of format
// its starting values and rows: CQ 50 where constant quality is offered with
// rate control, CRF 25 where a rate factor is (H.264 on Debian's FFmpeg,
// acceleration on or off), else the default bitrates with copying off.
TEST(VideoQualitySection, CustomStartsFromTheFormatsOwnValues)
{
    // A row holds a factory rather than a format, so each case starts from a fresh object. The
    // check receives the base class and casts where it needs the variable bitrate members.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<VideoFormat>()> make;
        QStringList rows;
        std::function<void(VideoFormat&)> check;
    } cases[] = {
        {"base format", [] { return std::make_unique<MPEG4Format>(); }, {"Bitrate"},
         [](VideoFormat& format) {
             EXPECT_EQ(format.bitrate(), 1200);
             EXPECT_FALSE(format.allowCopyingOfCompatibleTrack());
         }},
        {"MPEG-2", [] { return std::make_unique<MPEG2Format>(); }, {"Bitrate", "Max Bitrate"},
         [](VideoFormat& format) {
             EXPECT_EQ(format.bitrate(), 1200);
             EXPECT_EQ(dynamic_cast<VariableBitrateVideoFormat&>(format).maximumBitrate(), 2000);
             EXPECT_FALSE(format.allowCopyingOfCompatibleTrack());
         }},
        {"H.264 accelerated", [] { return std::make_unique<H264Format>(); }, {"Mode", "CRF"},
         [](VideoFormat& format) {
             EXPECT_EQ(format.customQualityType(), QualityType::constantRateFactor);
             EXPECT_EQ(dynamic_cast<VariableBitrateVideoFormat&>(format).crf(), 25);
             // Starting with a rate factor leaves copying allowed, unlike the plain bitrate cases
             // above, where entering "Custom" switches it off.
             EXPECT_TRUE(format.allowCopyingOfCompatibleTrack());
         }},
        {"H.264 without acceleration",
         [] {
             auto format = std::make_unique<H264Format>();
             format->setHardwareAccelerationEnabled(false);
             return format;
         },
         {"Mode", "CRF"},
         [](VideoFormat& format) {
             EXPECT_EQ(format.customQualityType(), QualityType::constantRateFactor);
             EXPECT_EQ(dynamic_cast<VariableBitrateVideoFormat&>(format).crf(), 25);
         }},
        {"HEVC", [] { return std::make_unique<HEVCFormat>(); }, {"Mode", "CQ"},
         [](VideoFormat& format) {
             EXPECT_EQ(format.customQualityType(), QualityType::constantQuality);
             EXPECT_EQ(dynamic_cast<VariableBitrateVideoFormat&>(format).constantQuality(), 50);
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        std::unique_ptr<VideoFormat> format = entry.make();
        // An unlikely bitrate is stored first, so the 1200 expected by the bitrate cases can only
        // come from choosing "Custom" and not from a value that was already there.
        format->setBitrate(7777);
        auto window = EditorTesting::columnWindow();
        auto* section = new VideoQualitySection(*format, window.get());
        window->layout()->addWidget(section);
        window->resize(520, 400);
        ASSERT_TRUE(HV::Testing::showActivated(window.get()));
        // The warning must be hidden before the choice and shown after it; checking one state
        // alone would pass for a warning that never changes.
        EXPECT_TRUE(section->customWarning()->isHidden());
        EditorTesting::pickInPopUp(section->quality()->comboBox(), QStringLiteral("Custom"));
        EXPECT_EQ(format->quality(), Quality::custom);
        entry.check(*format);
        EXPECT_EQ(shownCustomRows(*section), entry.rows);
        EXPECT_FALSE(section->customWarning()->isHidden());
        EXPECT_EQ(section->bitrate()->range().lowerBound, 100);
        // The upper bound is read from the format, as the ceiling may differ between formats,
        // while the lower bound of 100 is the same for all cases.
        EXPECT_EQ(section->bitrate()->range().upperBound, format->maximumAllowedBitrate());
        // The name is turned into a std::string because == on two char pointers would compare
        // addresses, not text.
        if (std::string(entry.name) == "H.264 accelerated") {
            window->resize(520, window->sizeHint().height());
            HV::Testing::saveScreenshot(window.get(), QStringLiteral("VideoQualitySection-H264-Custom"));
        }
    }
}

// The mode picker switches the rows and resets nothing; the same level again
// changes nothing, "Custom" after another level sets the values again.
TEST(VideoQualitySection, TheModeChoosesTheRowsAndCustomStartsAfresh)
{
    HEVCFormat format;
    VideoQualitySection section(format);
    format.setQuality(Quality::custom);
    ASSERT_EQ(format.constantQuality(), 50);
    // 61 and 3000 differ from the starting values 50 and 1200, so any unwanted reset in the steps
    // below would be seen.
    format.setConstantQuality(61);
    format.setBitrate(3000);
    format.setCustomQualityType(QualityType::bitrate);
    EXPECT_EQ(shownCustomRows(section), (QStringList{"Mode", "Bitrate", "Max Bitrate"}));
    EXPECT_EQ(format.bitrate(), 3000);
    EXPECT_EQ(section.mode()->comboBox()->count(), 3);
    format.setCustomQualityType(QualityType::constantQuality);
    EXPECT_EQ(format.constantQuality(), 61);
    // The format is already at "Custom", so this must not count as entering it, and 61 survives.
    // Going to "High" and back further down does count, and brings 50 again.
    format.setQuality(Quality::custom);
    EXPECT_EQ(format.constantQuality(), 61);
    format.setQuality(Quality::high);
    EXPECT_TRUE(section.constantQuality()->isHidden());
    format.setQuality(Quality::custom);
    EXPECT_EQ(format.constantQuality(), 50);
}

// "Copy" clears a scaling; a scaling set while "Copy" is chosen makes the
// level "Medium".
TEST(VideoQualitySection, CopyAndAScalingNeverStayTogether)
{
    H264Format format;
    VideoQualitySection section(format);
    // The scaling is set first so that choosing "Copy" has something to clear.
    format.setScaling(Scaling::percentual(50));
    format.setQuality(Quality::copy);
    EXPECT_FALSE(format.scaling().has_value());
    EXPECT_FALSE(section.copyWarning()->isHidden());
    // In this direction the later setting wins: the scaling of 75 is kept, and the level gives way
    // by moving from "Copy" to "Medium", which also hides the copy warning.
    format.setScaling(Scaling::percentual(75));
    EXPECT_EQ(format.quality(), Quality::medium);
    EXPECT_EQ(format.scaling(), Scaling::percentual(75));
    EXPECT_TRUE(section.copyWarning()->isHidden());
}

// A format offering no custom quality (ProRes) shows the copy switch alone,
// and the switch writes the format.
TEST(VideoQualitySection, AFormatWithoutQualityTypesShowsTheCopySwitchOnly)
{
    ProResFormat format;
    auto window = EditorTesting::columnWindow();
    auto* section = new VideoQualitySection(format, window.get());
    window->layout()->addWidget(section);
    ASSERT_TRUE(HV::Testing::showActivated(window.get()));
    EXPECT_FALSE(section->quality()->isVisible());
    EXPECT_FALSE(section->customWarning()->isVisible());
    EXPECT_TRUE(section->copyCompatibleTrack()->isVisible());
    // One click has to end with copying off, which means that the switch starts out on for this
    // format.
    section->copyCompatibleTrack()->click();
    EXPECT_FALSE(format.allowCopyingOfCompatibleTrack());
    // Even a "Custom" level set directly on the format must not bring up rows, since the format
    // offers no quality type to fill them.
    format.setQuality(Quality::custom);
    EXPECT_TRUE(shownCustomRows(*section).isEmpty());
}

// The bitrate rows of a format that holds no bitrate yet (a new H.264
// format, switched to the "Bitrate" mode) show what the output encodes
// with, in kbit/s; the slider at its minimum, the field and the output say
// 100, and the ceiling follows 200 above until one is set.
TEST(VideoQualitySection, TheBitrateRowsShowWhatTheOutputEncodesWith)
{
    H264Format format;
    // Zero stands for no bitrate stored. The rows must not show it as a number, and these checks
    // make sure the test really starts from that state.
    ASSERT_EQ(format.bitrate(), 0);
    ASSERT_EQ(format.maximumBitrate(), 0);
    auto window = EditorTesting::columnWindow();
    auto* section = new VideoQualitySection(format, window.get());
    window->layout()->addWidget(section);
    window->resize(560, 400);
    ASSERT_TRUE(HV::Testing::showActivated(window.get()));
    EditorTesting::pickInPopUp(section->quality()->comboBox(), QStringLiteral("Custom"));
    // The mode picker belongs to the "Custom" rows, so that level has to be picked first.
    EditorTesting::pickInPopUp(section->mode()->comboBox(), QStringLiteral("Bitrate"));
    ASSERT_EQ(format.customQualityType(), QualityType::bitrate);
    ASSERT_EQ(shownCustomRows(*section), (QStringList{"Mode", "Bitrate", "Max Bitrate"}));

    const VideoArgumentsContext context;
    // An ASSERT returns from the function it stands in, so here it ends the lambda, which must
    // therefore return void, and the test itself goes on.
    const auto shows = [&](IntegralSlider* row, qint64 value) {
        EXPECT_EQ(row->field()->text(), TalvoUIKit::NumberTexts::integerText(value));
        // Slider positions are not the values themselves, so the expected value goes through the
        // slider's own conversion before the two are compared.
        EXPECT_EQ(row->slider()->value(), row->slider()->positionOfValue(double(value)));
        ASSERT_TRUE(row->unitLabel());
        EXPECT_TRUE(row->unitLabel()->isVisible());
        EXPECT_EQ(row->unitLabel()->text(), QStringLiteral("kbit/s"));
    };
    shows(section->bitrate(), 1200);
    // No ceiling is stored, so it is derived from the bitrate: 1200 + 200 = 1400. After the
    // bitrate drops to 100 the same rule gives 300.
    shows(section->maximumBitrate(), 1400);
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-b:v", "1200k", "-maxrate", "1400k"}));

    section->bitrate()->slider()->setFocus();
    // Home moves the slider to its minimum. The value must be stored as 100, the lower bound of
    // the range, and reach the field and the arguments alike.
    QTest::keyClick(section->bitrate()->slider(), Qt::Key_Home);
    EXPECT_EQ(format.bitrate(), 100);
    shows(section->bitrate(), 100);
    shows(section->maximumBitrate(), 300);
    EXPECT_EQ(format.qualityArguments(context), (QStringList{"-b:v", "100k", "-maxrate", "300k"}));
    // Pending layout and paint events are handled first, so that the screenshot shows the new
    // values.
    QApplication::processEvents();
    HV::Testing::saveScreenshot(window.get(), QStringLiteral("VideoQualitySection-BitrateAtMinimum"));

    // A typed ceiling is stored and shown as typed.
    section->maximumBitrate()->field()->setFocus();
    // Selecting the old text makes the typed digits replace the 300 instead of being added to it.
    // Return then commits the entry.
    section->maximumBitrate()->field()->selectAll();
    QTest::keyClicks(section->maximumBitrate()->field(), QStringLiteral("900"));
    QTest::keyClick(section->maximumBitrate()->field(), Qt::Key_Return);
    EXPECT_EQ(format.maximumBitrate(), 900);
    shows(section->maximumBitrate(), 900);
    // mid(2) skips the "-b:v" pair and leaves the ceiling: 900 is passed on as typed and no longer
    // follows the bitrate, which would have given 300.
    EXPECT_EQ(format.qualityArguments(context).mid(2), (QStringList{"-maxrate", "900k"}));
}
