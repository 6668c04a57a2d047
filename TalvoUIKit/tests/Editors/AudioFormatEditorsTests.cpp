/*
 * Edits audio formats through their views and checks both directions: a choice in a control
 * reaches the format, and the format's settings decide what the control shows. The lossless
 * section chooses its editor by the class of the format, which the tests tell by casting the
 * editor to the expected view. Each test builds its own formats and declares them before the views
 * over them, so a format outlives its view and no test depends on another.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/AudioEncodingSelectionView.h"
#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/CollapsibleSection.h"
#include "TalvoUIKit/Editors/FLACCompressionLevelSelectionView.h"
#include "TalvoUIKit/Editors/FLACFormatView.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatSection.h"
#include "TalvoUIKit/Editors/LossyAudioFormatView.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/PCMFormatView.h"
#include "TalvoUIKit/Editors/WAVFormat+AllowedFormat.h"
#include "TalvoUIKit/Editors/WAVFormatView.h"

#include "TalvoKit/Formats/Audio/AIFFFormat.h"
#include "TalvoKit/Formats/Audio/MP3Format.h"

#include "HVCoreUI/Pickers/LabeledValuesPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// The switch sets level 5 and shows the 13 levels; a pick stores it; off
// stores none and hides the picker.
TEST(AudioFormatEditors, FLACCompressionLevel)
{
    FLACFormat format;
    LosslessAudioFormatSection section(format);
    section.resize(420, section.sizeHint().height());
    section.show();
    // The cast gives null for an editor of another class, and the ASSERT then ends the test before
    // the pointer is used.
    auto* flac = qobject_cast<FLACFormatView*>(section.editor());
    ASSERT_TRUE(flac);
    FLACCompressionLevelSelectionView* level = flac->compressionLevel();
    EXPECT_FALSE(level->toggle()->isChecked());
    // A child of a window that is not shown is never visible, so this check and the later one for
    // true mean something only because the section was shown first.
    EXPECT_FALSE(level->picker()->isVisible());
    level->toggle()->click();
    // The switch alone fills in a level, so the format and the picker must agree on 5 before any
    // row is picked.
    EXPECT_EQ(format.compressionLevel(), std::optional<int>(5));
    EXPECT_TRUE(level->picker()->isVisible());
    EXPECT_EQ(level->picker()->comboBox()->currentText(), QStringLiteral("5"));
    QStringList rows;
    for (int index = 0; index < level->picker()->comboBox()->count(); ++index)
        rows.append(level->picker()->comboBox()->itemText(index));
    // Levels 0 to 12 inclusive make 13 rows.
    EXPECT_EQ(rows.size(), 13);
    EXPECT_EQ(rows.first(), QStringLiteral("0"));
    EXPECT_EQ(rows.last(), QStringLiteral("12"));
    EditorTesting::pickInPopUp(level->picker()->comboBox(), QStringLiteral("12"));
    EXPECT_EQ(format.compressionLevel(), std::optional<int>(12));
    // The first size was taken while the picker was hidden, so the hint is asked for again before
    // the screenshot.
    section.resize(420, section.sizeHint().height());
    HV::Testing::saveScreenshot(&section, QStringLiteral("AudioFormatEditors-FLAC"));
    level->toggle()->click();
    // None is distinct from 0, which is a level of its own; the 12 picked before must not remain
    // either.
    EXPECT_EQ(format.compressionLevel(), std::nullopt);
    EXPECT_FALSE(level->picker()->isVisible());
}

// The WAV "Format" reads the first entry the settings match (16-bit when
// none does) and sets size, signedness, floating point and little-endian.
TEST(AudioFormatEditors, WAVSampleFormats)
{
    struct Case
    {
        int bits;
        bool unsignedIntegers;
        bool floatingPoint;
        bool bigEndian;
        const char* shown;
    };
    // Signed 8-bit misses the 8-bit entry, which is unsigned, and big-endian 24-bit misses on byte
    // order alone, so both read as the 16-bit fallback. The other three cases each match an entry
    // in full.
    for (const Case& entry : {Case{24, false, false, false, "24-bit"}, Case{8, true, false, false, "8-bit"},
                              Case{8, false, false, false, "16-bit"}, Case{24, false, false, true, "16-bit"},
                              Case{64, true, true, false, "64-bit Floating Point"}}) {
        WAVFormat format;
        // All four settings are written in each case, so no result rests on a default of the
        // format.
        format.setSampleBits(entry.bits);
        format.setUsesUnsignedIntegers(entry.unsignedIntegers);
        format.setUsesFloatingPoint(entry.floatingPoint);
        format.setUsesBigEndian(entry.bigEndian);
        EXPECT_EQ(WAVAllowedFormat::of(format).label(), QString::fromLatin1(entry.shown)) << entry.shown;
    }
    EXPECT_EQ(WAVAllowedFormat::all().size(), 7);

    WAVFormat format;
    format.setSampleBits(24);
    // With this flag the 24 bits match no entry, so the box starts on the fallback, and the pick
    // below has a flag to clear.
    format.setUsesBigEndian(true);
    WAVFormatView view(format);
    view.resize(420, view.sizeHint().height());
    view.show();
    EXPECT_EQ(view.sampleFormat()->comboBox()->currentText(), QStringLiteral("16-bit"));
    EditorTesting::pickInPopUp(view.sampleFormat()->comboBox(), QStringLiteral("32-bit Floating Point"));
    // One pick changes all that the entry covers: the size goes from 24 to 32, floating point and
    // unsigned are on, and big-endian is off.
    EXPECT_EQ(format.sampleBits(), 32);
    EXPECT_TRUE(format.usesFloatingPoint());
    EXPECT_TRUE(format.usesUnsignedIntegers());
    EXPECT_FALSE(format.usesBigEndian());
    EXPECT_EQ(view.sampleFormat()->comboBox()->currentText(), QStringLiteral("32-bit Floating Point"));
    EditorTesting::pickInPopUp(view.sampleFormat()->comboBox(), QStringLiteral("8-bit"));
    // Unsigned holds for this entry as well, so coming from 32-bit floating point only the size
    // and the floating point flag have to change.
    EXPECT_TRUE(format.usesUnsignedIntegers());
    EXPECT_FALSE(format.usesFloatingPoint());
    EXPECT_EQ(format.sampleBits(), 8);
    HV::Testing::saveScreenshot(&view, QStringLiteral("AudioFormatEditors-WAV"));
}

// The lossy view: the quality section and the collapsed advanced options;
// the lossless section by the format's class.
TEST(AudioFormatEditors, LossyViewAndLosslessSections)
{
    MP3Format mp3;
    LossyAudioFormatView lossy(mp3);
    lossy.resize(460, 320);
    lossy.show();
    EXPECT_TRUE(lossy.quality()->isVisible());
    EXPECT_EQ(lossy.advanced()->header()->text(), QStringLiteral("Advanced Audio Options"));
    EXPECT_FALSE(lossy.advanced()->content()->isVisible());
    HV::Testing::saveScreenshot(&lossy, QStringLiteral("AudioFormatEditors-MP3"));
    // A click on the header, as a user makes it, opens the section; the content was hidden until
    // now although the view itself was on screen.
    QTest::mouseClick(lossy.advanced()->header(), Qt::LeftButton);
    EXPECT_TRUE(lossy.advanced()->content()->isVisible());
    // The search goes through all levels below the content, so the two rows count however deeply
    // they are nested.
    EXPECT_EQ(lossy.advanced()->content()->findChildren<OptionPickerRow*>().size(), 2);

    AIFFFormat aiff;
    LosslessAudioFormatSection aiffSection(aiff);
    EXPECT_EQ(aiffSection.header()->text(), QStringLiteral("Audio"));
    // AIFF gets the general options view, whereas FLAC, PCM and WAV are each expected to get a
    // view of their own.
    EXPECT_TRUE(qobject_cast<LosslessAudioFormatOptionsView*>(aiffSection.editor()));

    PCMFormat pcm;
    LosslessAudioFormatSection pcmSection(pcm);
    auto* pcmView = qobject_cast<PCMFormatView*>(pcmSection.editor());
    ASSERT_TRUE(pcmView);
    EXPECT_TRUE(pcmView->encoding());
    // Only the opening words are compared, so the rest of the note can be reworded without failing
    // here.
    EXPECT_TRUE(pcmView->note()->text().startsWith(QStringLiteral("If sample bits are set to 32")));
    pcmSection.resize(460, pcmSection.sizeHint().height());
    HV::Testing::saveScreenshot(&pcmSection, QStringLiteral("AudioFormatEditors-PCM"));

    WAVFormat wav;
    LosslessAudioFormatSection wavSection(wav);
    // The class of the editor is enough here, since the test of the sample formats exercises the
    // view itself.
    EXPECT_TRUE(qobject_cast<WAVFormatView*>(wavSection.editor()));
}
