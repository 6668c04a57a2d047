/*
 * Runs the restrictions section on a PNG and a JPEG format and checks that the compression switch
 * exists only for the JPEG one and shows only while a limit is set. Clicks change the format
 * through the section, and one direct setter call tests the way back.
 */
#include "TalvoUIKit/Editors/ImageFormatRestrictionsSection.h"

#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Formats/Image/PNGFormat.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

// Scaling and the file-size limit for every format; the compression switch
// only for formats that can compress to a size, and only while a limit is
// set; hidden, it keeps its value.
TEST(ImageFormatRestrictionsSection, TheCompressionSwitchFollowsTheLimit)
{
    const QString unitKey = FileSizeRestrictionView::defaultUnitKey(MediaFile::FileType::picture).persistenceKey.rawValue;
    // The unit lives in settings shared by the whole process, so the old value is kept here and
    // stored again at the end.
    const QVariant savedUnit = SettingsManager::shared().storedObject(unitKey);
    // Cleared before the sections are built, so that a unit left from elsewhere cannot influence
    // the limit of 2000 expected below.
    SettingsManager::shared().storeObject(QVariant(), unitKey);

    PNGFormat png;
    ImageFormatRestrictionsSection pngSection(png);
    EXPECT_EQ(pngSection.header()->text(), QStringLiteral("Restrictions"));
    EXPECT_TRUE(pngSection.scaling());
    EXPECT_EQ(pngSection.scalableCompression(), nullptr);
    pngSection.fileSizeRestriction()->toggle()->click();
    EXPECT_EQ(png.fileSizeRestriction(), std::optional<int>(2000));
    EXPECT_EQ(pngSection.scalableCompression(), nullptr);

    JPEGFormat jpeg;
    ImageFormatRestrictionsSection section(jpeg);
    section.resize(460, 300);
    section.show();
    // Here the switch exists from the start and is merely hidden, whereas the PNG section returns
    // null with or without a limit.
    ASSERT_TRUE(section.scalableCompression());
    EXPECT_FALSE(section.scalableCompression()->isVisible());
    section.fileSizeRestriction()->toggle()->click();
    EXPECT_EQ(jpeg.fileSizeRestriction(), std::optional<int>(2000));
    EXPECT_TRUE(section.scalableCompression()->isVisible());
    section.compressionToggle()->click();
    EXPECT_TRUE(jpeg.fileSizeRestrictionUsesCompression());
    section.scaling()->resizeToggle()->click();
    EXPECT_TRUE(jpeg.scaling().has_value());
    section.resize(460, section.sizeHint().height());
    HV::Testing::saveScreenshot(&section, QStringLiteral("ImageFormatRestrictionsSection-JPEG"));

    section.fileSizeRestriction()->toggle()->click();
    EXPECT_EQ(jpeg.fileSizeRestriction(), std::nullopt);
    EXPECT_FALSE(section.scalableCompression()->isVisible());
    EXPECT_TRUE(jpeg.fileSizeRestrictionUsesCompression());
    // Set on the format without a click: the section has to notice the change itself, and the
    // switch comes back checked because its value was kept while hidden.
    jpeg.setFileSizeRestriction(300);
    EXPECT_TRUE(section.scalableCompression()->isVisible());
    EXPECT_TRUE(section.compressionToggle()->isChecked());

    SettingsManager::shared().storeObject(savedUnit, unitKey);
}
