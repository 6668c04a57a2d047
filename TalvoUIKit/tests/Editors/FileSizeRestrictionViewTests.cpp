/*
 * Checks the row that limits a file's size, once bound to an image format and once to a conversion
 * group's customizations. The limit is always stored in kilobytes; the chosen unit only changes
 * how the field shows and reads it. Each test follows one row through switching on, choosing a
 * unit and typing, and compares the stored limit with the field's text. The steps build on each
 * other, so their order matters. The fixture keeps the remembered units of the application's store
 * out of the tests.
 */
#include "TalvoUIKit/Editors/FileSizeRestrictionView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/Constants.h"
#include "TalvoUIKit/Editors/FixedImageWidthComponents.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Formats/Image/JPEGFormat.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

using EditorTesting::localeText;
using Unit = FileSizeRestrictionView::FileSizeUnit;

namespace {

// The remembered units live in the application's store: each test starts
// without them and puts back what was there.
class FileSizeRestrictionViewTest : public ::testing::Test
{
protected:
    // Saves each unit before clearing it. Both file types are covered because the first test makes
    // rows for both.
    void SetUp() override
    {
        for (const MediaFile::FileType type : {MediaFile::FileType::video, MediaFile::FileType::picture}) {
            const QString key = FileSizeRestrictionView::defaultUnitKey(type).persistenceKey.rawValue;
            m_saved.insert(key, SettingsManager::shared().storedObject(key));
            SettingsManager::shared().storeObject(QVariant(), key);
        }
    }
    // GoogleTest calls this even when an ASSERT has ended the test early, so the saved units are
    // put back then too.
    void TearDown() override
    {
        for (auto entry = m_saved.constBegin(); entry != m_saved.constEnd(); ++entry)
            SettingsManager::shared().storeObject(entry.value(), entry.key());
    }

    static QStringList offeredUnits(const FileSizeRestrictionView& view)
    {
        QStringList units;
        for (int row = 0; row < view.unitPicker()->count(); ++row)
            units.append(view.unitPicker()->text(row));
        return units;
    }

    // Picks a unit in the pop-up as a user does (keys on the closed pop-up).
    static void chooseUnit(FileSizeRestrictionView& view, int row)
    {
        // Keys are used because Qt emits a combo box's activated signal for a user's choice, not
        // for setCurrentIndex. At most one of the loops runs: from row 0 to row 2 is two presses
        // of Down. The row must be one of those offered, since at the last row Down no longer
        // moves the index and the loop would not end.
        QComboBox* box = view.unitPicker()->comboBox();
        while (box->currentIndex() < row)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > row)
            QTest::keyClick(box, Qt::Key_Up);
    }

private:
    QMap<QString, QVariant> m_saved;
};

// An image format's limit (an int of kilobytes) as the row's value.
HV::Binding<std::optional<qint64>> limitOf(JPEGFormat* format)
{
    // The binding works through the pointer, so the format must outlive each row made with it. An
    // empty optional means no limit.
    return HV::Bindings::convert<qint64>(HV::Binding<std::optional<int>>::property(
        format, &BitmapImageFormat::fileSizeRestriction, &BitmapImageFormat::setFileSizeRestriction));
}

} // namespace

// With the image range: on stores the default, only kB and MB are offered;
// in MB typed numbers are megabytes clamped to the range, the unit is
// remembered under the picture's raw number and leaves the limit alone;
// off and on again starts from the default.
TEST_F(FileSizeRestrictionViewTest, EditsAnImageFormatsLimitInItsUnit)
{
    JPEGFormat format;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new FileSizeRestrictionView(MediaFile::FileType::picture, limitOf(&format),
                                             Constants::FileSizeRestriction::defaultFileSize,
                                             Constants::FileSizeRestriction::allowedRange, false);
    // Needed for changes made on the format itself, such as the 2500 set further down, to reach
    // the field.
    view->refreshOn(&format, &Format::changed);
    layout->addWidget(view);
    window.resize(420, window.sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    EXPECT_EQ(view->unit(), Unit::kB);
    EXPECT_FALSE(view->toggle()->isChecked());
    EXPECT_FALSE(view->field()->isVisible());
    EXPECT_FALSE(view->unitPicker()->isVisible());
    EXPECT_EQ(offeredUnits(*view), (QStringList{QStringLiteral("kB"), QStringLiteral("MB")}));

    // Clicks near the left edge, where a check box has its indicator; the centre, QTest's default,
    // can lie beyond the text when the row is wide.
    QTest::mouseClick(view->toggle(), Qt::LeftButton, {}, QPoint(8, view->toggle()->height() / 2));
    EXPECT_EQ(format.fileSizeRestriction(), std::optional<int>(2000));
    EXPECT_TRUE(view->field()->isVisible());
    EXPECT_EQ(view->field()->text(), localeText("2,000", "2.000"));

    chooseUnit(*view, 1);
    EXPECT_EQ(view->unit(), Unit::MB);
    // The key is spelled out instead of taken from defaultUnitKey, so a change to its name or to
    // the numbers of file types or units fails here; units remembered under the old key would
    // otherwise be lost unnoticed.
    EXPECT_EQ(SettingsManager::shared().storedObject(QStringLiteral("FileSizeRestrictionDefaultUnitFor_3")), QVariant(1));
    EXPECT_EQ(format.fileSizeRestriction(), std::optional<int>(2000));
    // 2000 kB divided by 1000 is 2 MB; only the display changes.
    EXPECT_EQ(view->field()->text(), QStringLiteral("2"));
    HV::Testing::saveScreenshot(&window, QStringLiteral("FileSizeRestrictionView-MB"));

    // 60 MB is 60000 kB, clamped to 50000, which reads 50. 0 and -4 end at the lower bound of 50
    // kB, which is less than one whole megabyte and so reads 0. "lots" keeps the 3000 stored by
    // the entry before it, so these entries must stay in order.
    const struct
    {
        QString typed;
        int stored;
        QString shown;
    } typed[] = {
        {QStringLiteral("60"), 50000, QStringLiteral("50")},
        {QStringLiteral("0"), 50, QStringLiteral("0")},
        {QStringLiteral("-4"), 50, QStringLiteral("0")},
        {QStringLiteral("3"), 3000, QStringLiteral("3")},
        {QStringLiteral("lots"), 3000, QStringLiteral("3")},
    };
    for (const auto& entry : typed) {
        EditorTesting::typeAndReturn(view->field(), entry.typed);
        EXPECT_EQ(format.fileSizeRestriction(), std::optional<int>(entry.stored)) << entry.typed.toStdString();
        EXPECT_EQ(view->field()->text(), entry.shown);
    }
    format.setFileSizeRestriction(2500);
    // Only whole megabytes are shown: 2500 kB reads 2, the remaining 500 dropped.
    EXPECT_EQ(view->field()->text(), QStringLiteral("2"));

    QTest::mouseClick(view->toggle(), Qt::LeftButton, {}, QPoint(8, view->toggle()->height() / 2));
    EXPECT_EQ(format.fileSizeRestriction(), std::nullopt);
    EXPECT_FALSE(view->field()->isVisible());
    QTest::mouseClick(view->toggle(), Qt::LeftButton, {}, QPoint(8, view->toggle()->height() / 2));
    // The limit was 2500 when it was switched off, so 2000 shows that the old number is not
    // brought back.
    EXPECT_EQ(format.fileSizeRestriction(), std::optional<int>(2000));

    // A row made later reads the remembered unit.
    FileSizeRestrictionView later(MediaFile::FileType::picture, limitOf(&format), 2000,
                                  Constants::FileSizeRestriction::allowedRange, false);
    EXPECT_EQ(later.unit(), Unit::MB);
    // Units are remembered per file type: MB was chosen for pictures only, so a video row still
    // starts in kB.
    FileSizeRestrictionView video(MediaFile::FileType::video, limitOf(&format), 2000,
                                  Constants::FileSizeRestriction::allowedVideoRange, false);
    EXPECT_EQ(video.unit(), Unit::kB);
}

// With the video range, in a group's customizations: all three units, the
// default reads 0 in GB, and a typed number whose kilobytes overflow 64
// bits stores the upper bound.
TEST_F(FileSizeRestrictionViewTest, EditsAGroupsLimitWithTheVideoRange)
{
    ConversionGroup group(QStringLiteral("Videos"), QStringLiteral("file-size-group"));
    // The customizations already hold an optional qint64, so no conversion is needed. Writing goes
    // through modifyCustomizations, which is handed a function that sets this one field. Both
    // lambdas refer to the group, which is declared before the window and so outlives the row.
    const HV::Binding<std::optional<qint64>> limit(
        [&group] { return group.customizations().fileSizeRestriction; },
        [&group](const std::optional<qint64>& value) {
            group.modifyCustomizations([&value](GroupCustomizations& customizations) {
                customizations.fileSizeRestriction = value;
            });
        });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new FileSizeRestrictionView(MediaFile::FileType::video, limit,
                                             Constants::FileSizeRestriction::defaultVideoFileSize,
                                             Constants::FileSizeRestriction::allowedVideoRange, true);
    view->refreshOn(&group, &ConversionGroup::customizationsChanged);
    layout->addWidget(view);
    window.resize(420, window.sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    // An ASSERT, because the next line dereferences the toggle that was found.
    ASSERT_TRUE(view->findChild<TalvoUIKit::FixedImageSizeToggle*>());
    EXPECT_EQ(view->findChild<TalvoUIKit::FixedImageSizeToggle*>()->label()->systemImage(), QStringLiteral("document"));
    EXPECT_EQ(offeredUnits(*view), (QStringList{QStringLiteral("kB"), QStringLiteral("MB"), QStringLiteral("GB")}));

    view->toggle()->click();
    EXPECT_EQ(group.customizations().fileSizeRestriction, std::optional<qint64>(700000));
    chooseUnit(*view, 2);
    // 700000 kB is 0.7 GB, which reads 0 in whole gigabytes.
    EXPECT_EQ(view->field()->text(), QStringLiteral("0"));
    EXPECT_EQ(SettingsManager::shared().storedObject(QStringLiteral("FileSizeRestrictionDefaultUnitFor_2")), QVariant(2));
    HV::Testing::saveScreenshot(&window, QStringLiteral("FileSizeRestrictionView-video-GB"));

    // About 9.2e17 still fits 64 bits as typed, but times 1000000 kB per GB it does not. A wrapped
    // product could clamp to either bound; the row must store the upper one, 10000000 kB, which is
    // 10 GB.
    EditorTesting::typeAndReturn(view->field(), QString::number(std::numeric_limits<qint64>::max() / 10));
    EXPECT_EQ(group.customizations().fileSizeRestriction, std::optional<qint64>(10000000));
    EXPECT_EQ(view->field()->text(), QStringLiteral("10"));
    // The same overflow on the negative side ends at the lower bound, 1000 kB.
    EditorTesting::typeAndReturn(view->field(), QString::number(std::numeric_limits<qint64>::min() / 10));
    EXPECT_EQ(group.customizations().fileSizeRestriction, std::optional<qint64>(1000));
}
