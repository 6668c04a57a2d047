/*
 * Drives the audio quality section through its pop-ups, bitrate field and check box, and after
 * each step compares the rows on show with what the audio format holds. The section works on the
 * caller's format itself, so a pick can be read back from the format at once. The first test is
 * one chain: values asserted late, such as the bitrate of 96, come from earlier steps, so steps
 * cannot be reordered alone. The second takes a format whose bitrate type cannot be chosen.
 */
#include "TalvoUIKit/Editors/AudioQualitySection.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/QualityWarningViews.h"

#include "TalvoKit/Formats/Audio/MP3Format.h"
#include "TalvoKit/Formats/Audio/WMAFormat.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// "High" to "Custom" switches copying off, sets the default bitrate and
// shows the warning, the type and the bitrate; "Copy" shows its warning
// alone and keeps the values; a section opened on a custom format keeps its
// values.
TEST(AudioQualitySection, TheCustomLevelStartsFromTheDefaultBitrate)
{
    MP3Format format;
    format.setQuality(Format::Quality::high);
    format.setBitrate(200);
    AudioQualitySection section(format);
    section.resize(480, 360);
    // isVisible() is false for any child of a hidden parent, so the visibility checks below mean
    // something only once the section is shown.
    section.show();
    EXPECT_EQ(section.header()->text(), QStringLiteral("Audio"));
    QStringList levels;
    for (int index = 0; index < section.quality()->comboBox()->count(); ++index)
        levels.append(section.quality()->comboBox()->itemText(index));
    EXPECT_EQ(levels, (QStringList{"Low", "Medium", "High", "Ultra", "Custom", "Copy"}));
    EXPECT_EQ(section.quality()->comboBox()->currentText(), QStringLiteral("High"));
    EXPECT_FALSE(section.customWarning()->isVisible());
    EXPECT_FALSE(section.bitrate()->isVisible());
    EXPECT_TRUE(section.copyCompatibleTrack()->isChecked());

    EditorTesting::pickInPopUp(section.quality()->comboBox(), QStringLiteral("Custom"));
    EXPECT_EQ(format.quality(), Format::Quality::custom);
    EXPECT_FALSE(format.allowCopyingOfCompatibleTrack());
    EXPECT_FALSE(section.copyCompatibleTrack()->isChecked());
    EXPECT_EQ(format.bitrate(), format.defaultBitrate());
    EXPECT_TRUE(section.customWarning()->isVisible());
    // The accessor may return null, as the WMA test shows, so the test stops here rather than
    // dereference it.
    ASSERT_TRUE(section.bitrateType());
    EXPECT_TRUE(section.bitrateType()->isVisible());
    EXPECT_TRUE(section.bitrate()->isVisible());
    EXPECT_EQ(section.bitrate()->range(), (IntegralSlider::Range{32, format.maxBitrate()}));
    // The custom rows made the section taller; without the new height the screenshot would be
    // taken at the old 360.
    section.resize(480, section.sizeHint().height());
    HV::Testing::saveScreenshot(&section, QStringLiteral("AudioQualitySection-custom"));
    EditorTesting::pickInPopUp(section.bitrateType()->comboBox(), QStringLiteral("Variable"));
    EXPECT_EQ(format.bitrateType(), LossyAudioFormat::BitrateType::variable);
    // setText alone does not commit; the signal is emitted by hand, and "96" arrives in the format
    // as 96.
    section.bitrate()->field()->setText(QStringLiteral("96"));
    Q_EMIT section.bitrate()->field()->committed(QStringLiteral("96"));
    EXPECT_EQ(format.bitrate(), 96);
    // Copying went off with "Custom"; switching it on again gives the "Copy" step a value to keep.
    section.copyCompatibleTrack()->click();
    EXPECT_TRUE(format.allowCopyingOfCompatibleTrack());

    EditorTesting::pickInPopUp(section.quality()->comboBox(), QStringLiteral("Copy"));
    EXPECT_TRUE(section.copyWarning()->isVisible());
    EXPECT_FALSE(section.customWarning()->isVisible());
    EXPECT_FALSE(section.bitrate()->isVisible());
    EXPECT_FALSE(section.bitrateType()->isVisible());
    EXPECT_EQ(format.bitrate(), 96);
    EXPECT_TRUE(format.allowCopyingOfCompatibleTrack());
    HV::Testing::saveScreenshot(&section, QStringLiteral("AudioQualitySection-copy"));

    // Setting the level on the format itself also resets the bitrate, here from 96, so 250 has to
    // be set after the level or it would be lost.
    format.setQuality(Format::Quality::custom);
    EXPECT_EQ(format.bitrate(), format.defaultBitrate());
    format.setBitrate(250);
    format.setAllowCopyingOfCompatibleTrack(true);
    // Building a section must not count as a switch to "Custom", which would replace 250 with the
    // default and turn copying off.
    AudioQualitySection reopened(format);
    EXPECT_EQ(format.bitrate(), 250);
    EXPECT_TRUE(format.allowCopyingOfCompatibleTrack());
    EXPECT_EQ(reopened.bitrate()->field()->text(), QStringLiteral("250"));
}

// A format with the static bitrate alone has no type row; its slider runs
// to the format's maximum.
TEST(AudioQualitySection, OneBitrateTypeGivesNoTypeRow)
{
    WMAFormat format;
    format.setQuality(Format::Quality::custom);
    AudioQualitySection section(format);
    EXPECT_EQ(section.bitrateType(), nullptr);
    EXPECT_EQ(section.bitrate()->range(), (IntegralSlider::Range{32, 320}));
    EXPECT_EQ(section.bitrate()->upperBoundLabel()->text(), QStringLiteral("320"));
}
