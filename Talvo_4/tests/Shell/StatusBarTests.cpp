#include "Talvo_4/Shell/StatusBar.h"

#include "Talvo_4/Shell/OpenFilesButton.h"
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

using namespace OverlayTesting;
using namespace QueueViewTesting;

namespace {

ConversionQueue::Statistics statistics(qint64 files, qint64 running, qint64 idle)
{
    ConversionQueue::Statistics made;
    made.numberOfFiles = files;
    made.numberOfRunningConversions = running;
    made.numberOfIdleConversions = idle;
    return made;
}

using StatusBarTest = QueueViewTest;

} // namespace

TEST(StatusBarSections, TheStatisticsGiveTheirSectionsInOrder)
{
    struct Case
    {
        ConversionQueue::Statistics statistics;
        QStringList expected;
    };
    const QList<Case> cases = {
        {statistics(0, 0, 0), {QStringLiteral("No Conversions")}},
        {statistics(3, 0, 3), {QStringLiteral("3 Conversions")}},
        {statistics(5, 2, 1),
         {QStringLiteral("5 Conversions"), QStringLiteral("2 Running"), QStringLiteral("1 Waiting to Start"),
          QStringLiteral("2 Finished")}},
        {statistics(4, 0, 0), {QStringLiteral("4 Conversions"), QStringLiteral("4 Finished")}},
        {statistics(2, 2, 0), {QStringLiteral("2 Conversions"), QStringLiteral("2 Running")}},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(StatusBar::sections(entry.statistics), entry.expected) << entry.expected.join(QLatin1Char('|')).toStdString();
}

TEST(StatusBarSections, ANarrowBarDropsSectionsFromTheEndDownToTheFirst)
{
    StatusBar bar;
    bar.showStatistics(statistics(5, 2, 1));
    const QString full = QStringLiteral("5 Conversions • 2 Running • 1 Waiting to Start • 2 Finished");
    const QFontMetrics metrics(bar.statusLabel()->font());
    struct Case
    {
        const char* name;
        int labelWidth;
        QString expected;
    };
    const QList<Case> cases = {
        {"wide", metrics.horizontalAdvance(full) + 4, full},
        {"three sections", metrics.horizontalAdvance(QStringLiteral("5 Conversions • 2 Running • 1 Waiting to Start")) + 4,
         QStringLiteral("5 Conversions • 2 Running • 1 Waiting to Start")},
        {"two sections", metrics.horizontalAdvance(QStringLiteral("5 Conversions • 2 Running")) + 4,
         QStringLiteral("5 Conversions • 2 Running")},
        {"narrow", 10, QStringLiteral("5 Conversions")},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(StatusBar::fittingText(StatusBar::sections(statistics(5, 2, 1)), metrics, entry.labelWidth),
                  entry.expected)
            << entry.name;
    }

    // On screen, at three widths of the window.
    const QList<std::pair<int, QString>> widths = {
        {700, full},
        {360, QStringLiteral("5 Conversions • 2 Running")},
        {210, QStringLiteral("5 Conversions")},
    };
    for (const auto& [width, expected] : widths) {
        bar.resize(width, StatusBar::barHeight);
        bar.show();
        QApplication::processEvents();
        EXPECT_EQ(bar.statusText(), expected) << width;
        EXPECT_TRUE(bar.startButton()->isVisible());
        const QImage picture = HV::Testing::saveScreenshot(&bar, QStringLiteral("StatusBar-%1").arg(width));
        EXPECT_TRUE(HV::Testing::hasInk(picture, bar.statusLabel()->geometry())) << width;
    }
}

TEST_F(StatusBarTest, TheBarFollowsTheQueueAndStartsEveryGroupByItself)
{
    StatusBar bar;
    bar.resize(600, StatusBar::barHeight);
    bar.show();
    ASSERT_TRUE(ConversionQueue::shared().groups().isEmpty());
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("No Conversions"); }));
    EXPECT_FALSE(bar.startButton()->isVisible());
    EXPECT_TRUE(bar.openFilesButton()->isVisible());
    EXPECT_TRUE(bar.openFilesButton()->accessibleName().isEmpty());
    EXPECT_EQ(bar.supportButton()->accessibleName(), QStringLiteral("Contact Support"));

    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    const std::shared_ptr<ConversionGroup> good = group(QStringLiteral("Good"), copies(*source, 2));
    // A group without a preset cannot start.
    const std::shared_ptr<ConversionGroup> broken = group(QStringLiteral("Broken"), copies(*source, 1));
    broken->setPreset(nullptr);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("3 Conversions"); }));
    EXPECT_TRUE(bar.startButton()->isVisible());
    EXPECT_EQ(bar.openFilesButton()->accessibleName(), QStringLiteral("Open..."));

    QTest::mouseClick(bar.startButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() != nullptr; }, 10000));
    EXPECT_TRUE(HV::Testing::pressButton(openAlert(), QStringLiteral("OK")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return outputs().size() == 2 && ConversionQueue::shared().statistics().numberOfRunningConversions == 0; }, 60000));
    QTest::qWait(100);
    EXPECT_EQ(openAlert(), nullptr) << "one alert only";
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("3 Conversions • 1 Waiting to Start • 2 Finished"); }))
        << bar.statusText().toStdString();
}
