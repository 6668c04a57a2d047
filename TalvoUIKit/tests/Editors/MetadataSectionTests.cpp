/*
 * Checks the metadata section against an image, an audio and a video preset: which check boxes
 * exist, what they write and what they show. Each section works directly on the preset it is
 * given, so the test moves values both ways, by clicking a box and by calling the preset's setter.
 * The settings store's change counter is compared around these steps to show that none of them
 * reaches the store. A last part looks at the German texts.
 */
#include "TalvoUIKit/Editors/MetadataSection.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/MP4Preset.h"

#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// The rows by the preset's class: every preset copies metadata, audio
// presets that are no video presets generate cover images, video presets
// allow QuickTime metadata with their note. A click writes the preset's
// flag at once and nothing to the store; the preset's own changes show.
TEST(MetadataSection, RowsFollowThePresetsClass)
{
    JPEGPreset image(QStringLiteral("com.halvard.test.jpeg"), QStringLiteral("JPEG"));
    FLACPreset audio(QStringLiteral("com.halvard.test.flac"), QStringLiteral("FLAC"));
    MP4Preset video(QStringLiteral("com.halvard.test.mp4"), QStringLiteral("MP4"));
    const struct
    {
        Preset* preset;
        bool coverImage;
        bool quickTime;
        const char* screenshot;
    } cases[] = {
        {&image, false, false, "MetadataSection-image"},
        {&audio, true, false, "MetadataSection-audio"},
        {&video, false, true, "MetadataSection-video"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.screenshot);
        MetadataSection section(*entry.preset);
        section.resize(420, section.sizeHint().height());
        // The section has to be shown first, because isVisible() on the footer is false as long as
        // its parent is hidden.
        section.show();
        EXPECT_EQ(section.header()->text(), QStringLiteral("Metadata"));
        EXPECT_EQ(section.copyMetadata()->text(), QStringLiteral("Copy Metadata"));
        EXPECT_EQ(section.generateCoverImage() != nullptr, entry.coverImage);
        EXPECT_EQ(section.allowQuickTimeMetadata() != nullptr, entry.quickTime);
        EXPECT_EQ(section.footer()->isVisible(), entry.quickTime);
        HV::Testing::saveScreenshot(&section, QString::fromLatin1(entry.screenshot));

        const qint64 storeChanges = SettingsManager::shared().changeCounter();
        const bool copied = entry.preset->copyMetadata();
        // The click lands near the left edge at half height, on the box itself; the middle of a
        // wide check box can lie outside the area that reacts.
        QTest::mouseClick(section.copyMetadata(), Qt::LeftButton, {}, QPoint(8, section.copyMetadata()->height() / 2));
        EXPECT_EQ(entry.preset->copyMetadata(), !copied);
        // The way back goes through the preset instead of the widget, which tests that the box
        // follows it and also leaves the preset as it was.
        entry.preset->setCopyMetadata(copied);
        EXPECT_EQ(section.copyMetadata()->isChecked(), copied);
        EXPECT_EQ(SettingsManager::shared().changeCounter(), storeChanges);
    }

    MetadataSection audioSection(audio);
    audioSection.generateCoverImage()->click();
    // One click is expected to give true, so the flag has to be off until here.
    EXPECT_TRUE(audio.generateCoverImage());
    MetadataSection videoSection(video);
    const bool allowed = video.allowQuickTimeMetadata();
    videoSection.allowQuickTimeMetadata()->click();
    EXPECT_EQ(video.allowQuickTimeMetadata(), !allowed);
    EXPECT_TRUE(videoSection.footer()->text().startsWith(QStringLiteral("QuickTime Metadata contain")));

    // The language holds until the end of the test, and the section is built after the switch so
    // that its texts come out in German.
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    MetadataSection germanSection(video);
    EXPECT_EQ(germanSection.header()->text(), QStringLiteral("Metadaten"));
    EXPECT_EQ(germanSection.allowQuickTimeMetadata()->text(), QStringLiteral("QuickTime-Metadaten erlauben"));
}
