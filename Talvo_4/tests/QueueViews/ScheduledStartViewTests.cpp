/*
 * Drives scheduled conversion starts from the sheet to the banner, and follows the loading banner
 * through one batch of files. Sheets and the static schedule() both put tasks into the shared
 * ScheduledTaskManager under an identifier: a group's own id, or globalID with a null group for
 * the whole queue. The tests then look the task up there and check what the widgets make of it.
 * Since manager, error and queue are shared by the whole process, the fixture has to clear tasks,
 * clock and error after each test.
 */
#include "../QueueViews/QueueViewTestSupport.h"

#include "Talvo_4/FileIntake/FileProcessor.h"
#include "Talvo_4/QueueViews/ScheduledStartView.h"
#include "Talvo_4/Shared/DateFormatter+TodayOmission.h"
#include "Talvo_4/Shell/MainWindowContentView+Banners.h"

#include "TalvoKit/Queue/BatchProcessor.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/System/ScheduledTask.h"
#include "HVCore/System/ScheduledTaskManager.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace QueueViewTesting;

namespace {

const QString globalID = QString::fromLatin1(ScheduledStartView::globalTaskIdentifier);

// Counts by walking the whole list instead of looking the identifier up, so a reschedule that left
// the old task behind would show as 2, which a lookup of one task could not tell.
int tasksNamed(const QString& id)
{
    int count = 0;
    for (const std::shared_ptr<ScheduledTask>& task : ScheduledTaskManager::shared().scheduledTasks())
        count += task->id().rawValue == id ? 1 : 0;
    return count;
}

class ScheduledStartTest : public QueueViewTest
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves a test early with its tasks still pending; cancelled here, they
        // cannot start conversions during a later test.
        for (const std::shared_ptr<ScheduledTask>& task : ScheduledTaskManager::shared().scheduledTasks())
            task->cancel();
        ScheduledTaskManager::shared().setClock(ScheduledTaskManager::systemClock());
        ErrorManager::shared().setError(std::nullopt);
        QueueViewTest::TearDown();
    }
};

} // namespace

// A group's sheet: first "Schedule" an hour ahead, then "Reschedule" with
// "Remove"; rescheduling keeps one task of the identifier, a passed date
// becomes a minute from now, and "Remove" ends the schedule.
TEST_F(ScheduledStartTest, SheetSchedulesReschedulesAndRemoves)
{
    const auto clips = group(QStringLiteral("clips"), {});
    {
        // Each sheet lives in its own block, so the next one is built from the manager's state at
        // that moment and not from what an earlier sheet remembered.
        ScheduledStartView sheet(clips.get());
        EXPECT_EQ(sheet.taskID(), clips->id());
        EXPECT_FALSE(sheet.alreadyExists());
        EXPECT_EQ(sheet.explanation()->text(),
                  QStringLiteral("You can schedule clips to start conversions at a later date."));
        EXPECT_EQ(sheet.pickerLabel()->text(), QStringLiteral("Start date"));
        EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("Schedule"));
        EXPECT_EQ(sheet.removeButton(), nullptr);
        const QDateTime now = QDateTime::currentDateTime();
        // The wide tolerance admits a picker that drops the seconds: an hour after 10:00:40 shown
        // as 11:00:00 is 3560 seconds away, still within 60 of 3600.
        EXPECT_NEAR(now.secsTo(sheet.datePicker()->dateTime()), 3600, 60);
        EXPECT_NEAR(now.secsTo(sheet.datePicker()->minimumDateTime()), 60, 5);
        sheet.show();
        HV::Testing::saveScreenshot(&sheet, QStringLiteral("ScheduledStart-new"));
        QTest::mouseClick(sheet.confirmButton(), Qt::LeftButton);
    }
    ASSERT_EQ(tasksNamed(clips->id()), 1);
    // The date is copied before the reschedule below, as the later checks measure from it. The
    // count asserted above makes sure there is a task to read.
    const QDateTime first = *ScheduledTaskManager::shared().scheduledTask(clips->id())->scheduledDate();
    {
        ScheduledStartView sheet(clips.get());
        EXPECT_TRUE(sheet.alreadyExists());
        EXPECT_TRUE(sheet.explanation()->text().startsWith(QStringLiteral("clips is scheduled to start the conversions at ")));
        EXPECT_EQ(sheet.pickerLabel()->text(), QStringLiteral("Reschedule to"));
        EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("Reschedule"));
        ASSERT_NE(sheet.removeButton(), nullptr);
        // Whole minutes are compared, by integer division, so 11:00:40 in the task and 11:00:00 in
        // the picker count as equal.
        EXPECT_EQ(sheet.datePicker()->dateTime().toSecsSinceEpoch() / 60, first.toSecsSinceEpoch() / 60);
        sheet.show();
        HV::Testing::saveScreenshot(&sheet, QStringLiteral("ScheduledStart-existing"));
        sheet.datePicker()->setDateTime(first.addSecs(3600));
        QTest::mouseClick(sheet.confirmButton(), Qt::LeftButton);
    }
    EXPECT_EQ(tasksNamed(clips->id()), 1);
    EXPECT_NEAR(first.secsTo(*ScheduledTaskManager::shared().scheduledTask(clips->id())->scheduledDate()), 3600, 60);

    const QDateTime before = QDateTime::currentDateTime();
    // Goes past the sheet on purpose: its picker has a minimum about a minute ahead and could not
    // hold a date ten seconds gone. The result is measured from "before", hence 60 and not 70.
    ScheduledStartView::schedule(clips->id(), before.addSecs(-10), clips.get());
    EXPECT_EQ(tasksNamed(clips->id()), 1);
    EXPECT_NEAR(before.secsTo(*ScheduledTaskManager::shared().scheduledTask(clips->id())->scheduledDate()), 60, 2);

    {
        ScheduledStartView sheet(clips.get());
        ASSERT_NE(sheet.removeButton(), nullptr);
        QTest::mouseClick(sheet.removeButton(), Qt::LeftButton);
    }
    EXPECT_EQ(tasksNamed(clips->id()), 0);
}

// The global schedule shows "Scheduled for <time>" in its banner, a group's
// own schedule none; when it fires every group starts in turn, a group that
// cannot start shows its error and the next one still converts; "Remove"
// takes the banner away.
TEST_F(ScheduledStartTest, GlobalStartFiresEveryGroup)
{
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"), 1);
    ASSERT_NE(source, nullptr);
    const auto failing = group(QStringLiteral("failing"), copies(*source, 1));
    // Without a preset this group cannot start, which provides the error expected further down.
    failing->setPreset(nullptr);
    const auto converting = group(QStringLiteral("converting"), copies(*source, 1));

    QWidget toolbar;
    toolbar.resize(320, 40);
    toolbar.setAutoFillBackground(true);
    // The toolbar owns the banner as its Qt parent, so no delete is needed; it is also what gets
    // photographed, giving the banner a background.
    auto* banner = new ScheduledBanner(&toolbar);
    banner->move(8, 8);
    toolbar.show();
    EXPECT_TRUE(banner->isHidden());

    ScheduledStartView::schedule(converting->id(), QDateTime::currentDateTime().addSecs(600), converting.get());
    EXPECT_TRUE(banner->isHidden());

    auto now = std::make_shared<QDateTime>(QDateTime::currentDateTime());
    // The lambda holds the shared pointer by value, so the clock can still be read after the test
    // body has returned, until TearDown puts the system clock back. Writing through "now" moves
    // the manager's time without waiting.
    ScheduledTaskManager::shared().setClock({[now] { return *now; }, std::chrono::milliseconds(20)});
    const QDateTime date = now->addSecs(300);
    ScheduledStartView::schedule(globalID, date, nullptr);
    ASSERT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->button()->text(), QStringLiteral("Scheduled for %1").arg(formattedDateWithTodayOmission(date)));
    banner->adjustSize();
    HV::Testing::saveScreenshot(&toolbar, QStringLiteral("ScheduledBanner"));
    // With the group's own task gone, a finished conversion below can come from the global
    // schedule alone.
    ScheduledTaskManager::shared().scheduledTask(converting->id())->cancel();

    *now = date.addSecs(1);
    // The clock now stands one second past the date, 301 seconds after the start; the wait gives
    // the manager time to notice, and the fired task leaves the list.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return tasksNamed(globalID) == 0; }));
    EXPECT_TRUE(banner->isHidden());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return converting->state().numberOfCompletedFiles == 1; }, 120000));
    // Checked after the other group has finished, so the error is known to have neither stopped
    // that conversion nor been cleared by it.
    EXPECT_TRUE(ErrorManager::shared().error().has_value());
    EXPECT_FALSE(outputs().isEmpty());
    EXPECT_EQ(failing->state().numberOfCompletedFiles, 0);

    // Counted from the test's clock, which runs ahead of the system's: a date 300 seconds from the
    // real time could already be past for the manager.
    ScheduledStartView::schedule(globalID, now->addSecs(300), nullptr);
    EXPECT_FALSE(banner->isHidden());
    {
        ScheduledStartView sheet(nullptr);
        EXPECT_TRUE(sheet.explanation()->text().startsWith(QStringLiteral("Talvo is scheduled")));
        QTest::mouseClick(sheet.removeButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(banner->isHidden());
}

// While a folder of 20 files is read, "Loading..." shows with a spinner;
// its popover names the file being read and goes with the batch.
TEST_F(ScheduledStartTest, LoadingBannerFollowsTheBatch)
{
    const QString clipPath = m_folder.filePath(QStringLiteral("source.mov"));
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("source.mov"), 1);
    ASSERT_NE(source, nullptr);
    const QString folder = m_folder.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Names are padded to two digits, "clip 00.mov" to "clip 19.mov"; the popover check below
    // relies on the "clip " prefix. The source lies outside the folder, so exactly 20 files are
    // read.
    for (int index = 0; index < 20; ++index)
        ASSERT_TRUE(QFile::copy(clipPath, QStringLiteral("%1/clip %2.mov").arg(folder).arg(index, 2, 10, QLatin1Char('0'))));
    const auto target = group(QStringLiteral("target"), {});

    BatchProcessor& processor = ConversionQueue::shared().batchProcessor();
    QWidget toolbar;
    toolbar.resize(320, 40);
    toolbar.setAutoFillBackground(true);
    auto* banner = new LoadingBanner(processor, &toolbar);
    banner->move(8, 8);
    toolbar.show();
    EXPECT_TRUE(banner->isHidden());

    FileProcessor::shared().processURLs({QUrl::fromLocalFile(folder)}, target);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !banner->isHidden(); }, 30000));
    EXPECT_EQ(banner->label()->text(), QStringLiteral("Loading..."));
    EXPECT_TRUE(banner->spinner()->isVisible());
    banner->adjustSize();
    HV::Testing::saveScreenshot(&toolbar, QStringLiteral("LoadingBanner"));
    banner->showPopover();
    // The batch may end during any of the waits below and take the popover with it; the QPointer
    // then turns null where a plain pointer would dangle.
    QPointer<QWidget> popover = banner->popover();
    ASSERT_NE(popover, nullptr);
    auto* shown = static_cast<LoadingPopover*>(popover.data());
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        // The null test has to come first, because "shown" is a plain pointer that may be read
        // only while the popover lives.
        return !popover || (shown->fileName()->text().startsWith(QStringLiteral("clip ")));
    }, 30000));
    if (popover) {
        EXPECT_TRUE(popover->findChild<QLabel*>()->text() == QStringLiteral("Currently processing:"));
        HV::Testing::saveScreenshot(popover, QStringLiteral("LoadingPopover"));
    }
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return target->files().size() == 20; }, 120000));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return banner->isHidden(); }, 30000));
    // A QPointer clears on destruction, not on hiding, so this demands that the popover is really
    // deleted.
    EXPECT_TRUE(popover.isNull());
}
