/*
 * Checks the status bar on two levels: the plain functions that turn queue statistics into text
 * sections and cut them to a width, and a shown StatusBar that follows the shared ConversionQueue
 * while conversions run. The fixture tests make groups from clips, start them and poll the bar's
 * text, because counts, states and text change while the event loop runs. The window registry, the
 * task queue chooser and the ExifTool path belong to the whole process, so a test that changes one
 * of them holds a guard that puts it back on leaving, also after a failed ASSERT.
 */
#include "Talvo_4/Shell/StatusBar.h"

#include "Talvo_4/FileIntake/OpenFilesButton.h"
#include "Talvo_4/Shell/Scenes.h"
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"

#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/WindowRegistry.h"

#include "HVCore/tests/ScopedHook.h"

#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace OverlayTesting;
using namespace QueueViewTesting;

namespace {

// The running count is the raw one and includes paused and waiting conversions. Finished files
// have no argument: they are what remains of the files after running, idle and failed ones are
// taken off.
ConversionQueue::Statistics statistics(qint64 files, qint64 running, qint64 idle, qint64 paused = 0, qint64 failed = 0,
                                       qint64 waiting = 0)
{
    ConversionQueue::Statistics made;
    made.numberOfFiles = files;
    made.numberOfRunningConversions = running;
    made.numberOfIdleConversions = idle;
    made.numberOfPausedConversions = paused;
    made.numberOfFailedConversions = failed;
    made.numberOfWaitingConversions = waiting;
    return made;
}

using StatusBarTest = QueueViewTest;

} // namespace

// Fixes the order of the sections: total, Running, Waiting, Paused, Waiting to Start, Finished,
// Failed. A section with a count of zero is left out, and so is "Waiting to Start" while all files
// are idle, since the total already says it.
TEST(StatusBarSections, TheStatisticsGiveTheirSectionsInOrder)
{
    struct Case
    {
        ConversionQueue::Statistics statistics;
        QStringList expected;
        // Files still being read, not in the queue yet.
        qsizetype pending = 0;
    };
    // Example for statistics(6, 2, 1, 1, 2): 2 running less 1 paused gives "1 Running", and 6
    // files less 2 running, 1 idle and 2 failed gives "1 Finished".
    const QList<Case> cases = {
        {statistics(0, 0, 0), {QStringLiteral("No Conversions")}},
        {statistics(3, 0, 3), {QStringLiteral("3 Conversions")}},
        {statistics(5, 2, 1),
         {QStringLiteral("5 Conversions"), QStringLiteral("2 Running"), QStringLiteral("1 Waiting to Start"),
          QStringLiteral("2 Finished")}},
        {statistics(4, 0, 0), {QStringLiteral("4 Conversions"), QStringLiteral("4 Finished")}},
        {statistics(2, 2, 0), {QStringLiteral("2 Conversions"), QStringLiteral("2 Running")}},
        // One file: the singular.
        {statistics(1, 0, 1), {QStringLiteral("1 Conversion")}},
        {statistics(1, 1, 0), {QStringLiteral("1 Conversion"), QStringLiteral("1 Running")}},
        // Paused and failed files are their own sections, not running and
        // finished ones.
        {statistics(2, 1, 0, 1, 0), {QStringLiteral("2 Conversions"), QStringLiteral("1 Paused"), QStringLiteral("1 Finished")}},
        {statistics(3, 1, 0, 1, 1),
         {QStringLiteral("3 Conversions"), QStringLiteral("1 Paused"), QStringLiteral("1 Finished"),
          QStringLiteral("1 Failed")}},
        {statistics(6, 2, 1, 1, 2),
         {QStringLiteral("6 Conversions"), QStringLiteral("1 Running"), QStringLiteral("1 Paused"),
          QStringLiteral("1 Waiting to Start"), QStringLiteral("1 Finished"), QStringLiteral("2 Failed")}},
        {statistics(1, 0, 0, 0, 1), {QStringLiteral("1 Conversion"), QStringLiteral("1 Failed")}},
        // Conversions still waiting for their turn are not running.
        {statistics(5, 5, 0, 0, 0, 2),
         {QStringLiteral("5 Conversions"), QStringLiteral("3 Running"), QStringLiteral("2 Waiting")}},
        {statistics(4, 3, 1, 1, 0, 2),
         {QStringLiteral("4 Conversions"), QStringLiteral("2 Waiting"), QStringLiteral("1 Paused"),
          QStringLiteral("1 Waiting to Start")}},
        // Files being read are said, also before any is listed.
        {statistics(0, 0, 0), {QStringLiteral("Reading 3 Files...")}, 3},
        {statistics(0, 0, 0), {QStringLiteral("Reading 1 File...")}, 1},
        {statistics(2, 0, 2), {QStringLiteral("2 Conversions"), QStringLiteral("Reading 5 Files...")}, 5},
    };
    // The joined sections in the message tell which row failed, and EXPECT lets the other rows
    // run.
    for (const Case& entry : cases)
        EXPECT_EQ(StatusBar::sections(entry.statistics, entry.pending), entry.expected)
            << entry.expected.join(QLatin1Char('|')).toStdString();
}

// Sections go one at a time from the end, and the first one stays even when it does not fit: at a
// width of 10 the text is still "5 Conversions".
TEST(StatusBarSections, ANarrowBarDropsSectionsFromTheEndDownToTheFirst)
{
    // With a support window declared, so that its button takes its place in the bar.
    WindowRegistry& registry = WindowRegistry::shared();
    // registerWindow hands back the factory that was there before, which the guard below registers
    // again.
    const WindowRegistry::Factory support
        = registry.registerWindow(Scenes::supportWindowIdentifier, [] { return new QWidget(); });
    // A shared_ptr calls its deleter even when it holds null, so this one serves as a scope guard.
    // It is declared before the bar, so the bar is destroyed before the registry changes back.
    const std::shared_ptr<void> restored(nullptr, [support](void*) {
        WindowRegistry::shared().registerWindow(Scenes::supportWindowIdentifier, support);
    });
    StatusBar bar;
    // isHidden is asked rather than isVisible, because a child of a window that is not shown yet
    // is never visible.
    ASSERT_FALSE(bar.supportButton()->isHidden());
    bar.showStatistics(statistics(5, 2, 1));
    const QString full = QStringLiteral("5 Conversions • 2 Running • 1 Waiting to Start • 2 Finished");
    // Widths are measured in the label's own font, so the cases do not depend on the fonts of the
    // machine.
    const QFontMetrics metrics(bar.statusLabel()->font());
    struct Case
    {
        const char* name;
        // Four pixels more than the wanted text needs, which leaves no room for another section.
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
        // The plain function first, without any layout: the width is handed in, not taken from the
        // label.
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
    // The label gets only what the buttons leave of the window's width, so the text gives way
    // while the start button has to stay visible at each width.
    for (const auto& [width, expected] : widths) {
        bar.resize(width, StatusBar::barHeight);
        bar.show();
        // Lets the resize and the layout take effect before the text is read.
        QApplication::processEvents();
        EXPECT_EQ(bar.statusText(), expected) << width;
        EXPECT_TRUE(bar.startButton()->isVisible());
        const QImage picture = HV::Testing::saveScreenshot(&bar, QStringLiteral("StatusBar-%1").arg(width));
        // The text alone does not show that the label was painted, so its rectangle in the picture
        // is looked at too.
        EXPECT_TRUE(HV::Testing::hasInk(picture, bar.statusLabel()->geometry())) << width;
    }
}

// Goes from an empty queue to a mixed result with one click on the start button: a group that
// cannot start raises its alert and must not hold back the other group.
TEST_F(StatusBarTest, TheBarFollowsTheQueueAndStartsEveryGroupByItself)
{
    // No support window is declared here, whatever an earlier test of the
    // run declared; what was there is put back.
    const WindowRegistry::Factory support
        = WindowRegistry::shared().registerWindow(Scenes::supportWindowIdentifier, nullptr);
    const std::shared_ptr<void> restored(nullptr, [support](void*) {
        WindowRegistry::shared().registerWindow(Scenes::supportWindowIdentifier, support);
    });
    StatusBar bar;
    bar.resize(600, StatusBar::barHeight);
    bar.show();
    // The queue is shared with the other tests, and a group left in it would spoil the first text
    // expected below.
    ASSERT_TRUE(ConversionQueue::shared().groups().isEmpty());
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("No Conversions"); }));
    EXPECT_FALSE(bar.startButton()->isVisible());
    EXPECT_TRUE(bar.openFilesButton()->isVisible());
    // The button has no accessible name of its own while the queue is empty; it is "Open..." once
    // files are listed.
    EXPECT_TRUE(bar.openFilesButton()->accessibleName().isEmpty());
    EXPECT_EQ(bar.supportButton()->accessibleName(), QStringLiteral("Contact Support"));
    // No support window is declared: its button does not stand there opening nothing.
    EXPECT_FALSE(bar.supportButton()->isVisible());

    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    const std::shared_ptr<ConversionGroup> good = group(QStringLiteral("Good"), copies(*source, 2));
    // A group without a preset cannot start.
    const std::shared_ptr<ConversionGroup> broken = group(QStringLiteral("Broken"), copies(*source, 1));
    broken->setPreset(nullptr);
    // Two copies and one copy make three files. All of them are idle, so no further section
    // follows.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("3 Conversions"); }));
    EXPECT_TRUE(bar.startButton()->isVisible());
    EXPECT_EQ(bar.openFilesButton()->accessibleName(), QStringLiteral("Open..."));

    QTest::mouseClick(bar.startButton(), Qt::LeftButton);
    // An ASSERT, since the next line needs an alert to press the button in.
    ASSERT_TRUE(HV::Testing::waitUntil([] { return openAlert() != nullptr; }, 10000));
    EXPECT_TRUE(HV::Testing::pressButton(openAlert(), QStringLiteral("OK")));
    // The good group's conversions end (on a loaded machine they take their
    // time); the broken group's alert was the only one.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            // The files are read again on each poll, and a file has no conversion until its start
            // has made one, hence the null check before the state.
            const auto files = good->files();
            return std::all_of(files.cbegin(), files.cend(), [](const std::shared_ptr<MediaFile>& file) {
                return file->conversion() && file->conversion()->state() == Conversion::State::finished;
            });
        },
        120000));
    // Both outputs are the good group's; the broken group has written none.
    EXPECT_EQ(outputs().size(), 2) << outputs().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(openAlert(), nullptr) << "one alert only";
    // The broken group's file stays idle: 3 files less 1 idle leaves 2 finished.
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return bar.statusText() == QStringLiteral("3 Conversions • 1 Waiting to Start • 2 Finished"); }, 30000))
        << bar.statusText().toStdString();
}

// The queue counts a paused conversion and a failed one as such: a real
// conversion paused while it runs, and one whose source went before it
// started.
TEST_F(StatusBarTest, PausedAndFailedFilesAreCountedAsSuch)
{
    // Long enough that its conversion is still running when it is paused below.
    const std::shared_ptr<MediaFile> longClip = clip(QStringLiteral("long.mov"), 30);
    const std::shared_ptr<MediaFile> gone = clip(QStringLiteral("gone.mov"), 1);
    ASSERT_TRUE(longClip && gone);
    const std::shared_ptr<ConversionGroup> paused = group(QStringLiteral("Paused"), {longClip});
    const std::shared_ptr<ConversionGroup> failing = group(QStringLiteral("Failing"), {gone});
    // The start task ends before the conversion does, so the running state has to be waited for
    // separately.
    ASSERT_TRUE(finishes(paused->startConversion(longClip, true)));
    // The running state alone is not enough: pause is called only once the encoder's process has
    // an identifier.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return longClip->conversion() && longClip->conversion()->state() == Conversion::State::running
               && longClip->conversion()->task().processIdentifier().has_value();
    }, 30000));
    longClip->conversion()->pause();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return longClip->conversion()->state() == Conversion::State::paused; }));
    // The source goes after the file has joined its group and before the start, so the failure
    // happens in the conversion and not while reading the file.
    ASSERT_TRUE(QFile::remove(gone->url().toLocalFile()));
    ASSERT_TRUE(finishes(failing->startConversion(gone, true)));
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return gone->conversion() && gone->conversion()->state() == Conversion::State::finished;
    }, 30000));
    // A failed conversion has no state of its own: it is finished and carries an error.
    ASSERT_TRUE(gone->conversion()->error().has_value());

    const ConversionQueue::Statistics& counted = ConversionQueue::shared().statistics();
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return counted.numberOfPausedConversions == 1 && counted.numberOfFailedConversions == 1; }))
        << counted.numberOfPausedConversions << " paused, " << counted.numberOfFailedConversions << " failed";
    // The bar is made after the counts have settled, so it has to show what it finds and not only
    // later changes. The paused conversion is in the raw running count too: 1 less 1 leaves no
    // Running section, and 2 files less 1 running and 1 failed leaves no Finished one.
    StatusBar bar;
    bar.resize(700, StatusBar::barHeight);
    bar.show();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("2 Conversions • 1 Paused • 1 Failed"); }))
        << bar.statusText().toStdString();
    const QImage picture = HV::Testing::saveScreenshot(&bar, QStringLiteral("StatusBar-paused-and-failed"));
    EXPECT_TRUE(HV::Testing::hasInk(picture, bar.statusLabel()->geometry()));

    // Resumed, it runs again.
    longClip->conversion()->resume();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("2 Conversions • 1 Running • 1 Failed"); }))
        << bar.statusText().toStdString();
    // Cancelling also leads to the finished state. It is waited for so that no conversion still
    // runs when the test ends.
    longClip->conversion()->cancel();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return longClip->conversion()->state() == Conversion::State::finished; }, 30000));
}

// On a task queue of one place, the conversions of a started group that
// wait for their turn (their rows say "Waiting...") are counted as waiting,
// and as running once they have their place.
TEST_F(StatusBarTest, ConversionsWaitingForTheirTurnAreCountedAsWaiting)
{
    // Shared with the chooser's lambda, which keeps its own reference to the queue.
    const std::shared_ptr<Spawnery::Queue> onePlace = std::make_shared<Spawnery::Queue>(1);
    // The chooser ignores its arguments and returns the same queue each time, so all conversions
    // of the test compete for the one place.
    const ScopedHook<ConversionTaskQueue::Chooser> chooser(
        &ConversionTaskQueue::setChooser, [onePlace](const Spawnery&, const ConversionTaskQueue::MediaFiles&) { return onePlace; });
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("long.mov"), 30);
    ASSERT_TRUE(source);
    const ConversionGroup::MediaFiles files = copies(*source, 3);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), files);
    // Made and shown before the start, so that the bar has to follow the changes.
    StatusBar bar;
    bar.resize(700, StatusBar::barHeight);
    bar.show();
    ASSERT_TRUE(finishes(clips->start()));
    // Looks at the task's state and not the conversion's: a conversion whose task is still queued
    // is one that waits for its turn.
    const auto queuedTasks = [&] {
        int queued = 0;
        for (const std::shared_ptr<MediaFile>& file : files) {
            if (file->conversion() && file->conversion()->task().state() == Spawnery::State::queued)
                ++queued;
        }
        return queued;
    };
    // Three conversions on one place leave two queued. The raw running count is 3, so the bar says
    // 3 less 2, "1 Running".
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return queuedTasks() == 2; }, 30000));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("3 Conversions • 1 Running • 2 Waiting"); }))
        << bar.statusText().toStdString();
    const QImage picture = HV::Testing::saveScreenshot(&bar, QStringLiteral("StatusBar-running-and-waiting"));
    EXPECT_TRUE(HV::Testing::hasInk(picture, bar.statusLabel()->geometry()));

    // The running one cancelled once its process runs, the next gets its
    // place.
    const auto runningFile = [&] {
        // Dereferences conversion() without a check, so it may be called only after the start has
        // given each file its conversion. The list is const, so the iterator stays valid.
        return std::find_if(files.begin(), files.end(), [](const std::shared_ptr<MediaFile>& file) {
            return file->conversion()->task().state() == Spawnery::State::running;
        });
    };
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return runningFile() != files.end(); }, 30000));
    const auto running = runningFile();
    (*running)->conversion()->cancel();
    // A cancelled conversion counts as finished and not as failed. The freed place goes to one of
    // the two waiting, which leaves one running and one waiting.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("3 Conversions • 1 Running • 1 Waiting • 1 Finished"); }, 30000))
        << bar.statusText().toStdString();
    // Goes to all three files, also to the one that has already ended, and the wait below lets the
    // cancellations complete.
    for (const std::shared_ptr<MediaFile>& file : files)
        file->conversion()->cancel();
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return std::all_of(files.begin(), files.end(), [](const std::shared_ptr<MediaFile>& file) {
            return file->conversion()->state() == Conversion::State::finished;
        });
    }, 30000));
}

// A batch on a task queue of two whose metadata step takes longer than its
// encoder: a conversion keeps its place until its output is finished, so the
// bar never says more than two running, and no more than two names hold a
// claimed file that is still empty, whatever moment is looked at.
TEST_F(StatusBarTest, ABatchNeverSaysOrClaimsMoreThanItsLimit)
{
    const std::shared_ptr<Spawnery::Queue> twoPlaces = std::make_shared<Spawnery::Queue>(2);
    const ScopedHook<ConversionTaskQueue::Chooser> chooser(
        &ConversionTaskQueue::setChooser, [twoPlaces](const Spawnery&, const ConversionTaskQueue::MediaFiles&) { return twoPlaces; });
    // ExifTool stands in answering its first command at once, then each
    // after a second.
    const QString program = m_folder.filePath(QStringLiteral("slow-exiftool"));
    // Without -stay_open the script ends at once with success. Otherwise it reads commands line by
    // line and answers each -execute line with its own number: "-execute7" gives "{status7 0}" and
    // "{ready7}" on the output and "{ready7}" on the error output. From the second command on it
    // sleeps first, which stretches the metadata step.
    TalvoTestSupport::writeFile(program,
                                "#!/bin/sh\n"
                                "[ \"$1\" = -stay_open ] || exit 0\n"
                                "n=0\n"
                                "while IFS= read -r line; do case \"$line\" in -execute*) number=${line#-execute}; n=$((n+1))\n"
                                "  [ $n -gt 1 ] && sleep 1\n"
                                "  echo \"{status$number 0}\"; echo \"{ready$number}\"; echo \"{ready$number}\" >&2;; esac; done\n");
    // The script is started as a program, so it needs the execute permission.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    MetadataManager::setCustomExifToolPath(program);
    // The path is reset first and the shared manager is then shut down, so that later tests do not
    // go on talking to the slow script.
    const auto restored = qScopeGuard([] {
        MetadataManager::setCustomExifToolPath(std::nullopt);
        QCoro::waitFor(MetadataManager::shared().shutDown());
    });
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("short.mov"), 1);
    ASSERT_TRUE(source);
    // Eight files on two places, so that places are handed on several times during the batch.
    const ConversionGroup::MediaFiles files = copies(*source, 8);
    const std::shared_ptr<ConversionGroup> batch = group(QStringLiteral("Batch"), files);
    StatusBar bar;
    bar.resize(900, StatusBar::barHeight);
    bar.show();
    ASSERT_TRUE(finishes(batch->start()));

    const QRegularExpression runningSection(QStringLiteral("(\\d+) Running"));
    qsizetype mostRunning = 0;
    qsizetype mostEmpty = 0;
    bool sawMetadata = false;
    QStringList shown;
    // The wait doubles as a sampler: each poll notes the bar's text, the running count and the
    // empty files, and the largest values are judged after the end.
    const bool ended = HV::Testing::waitUntil(
        [&] {
            // Only changes are kept, so a failure prints the sequence of texts without repeats.
            if (shown.isEmpty() || shown.constLast() != bar.statusText())
                shown.append(bar.statusText());
            const QRegularExpressionMatch said = runningSection.match(bar.statusText());
            // A text without a Running section counts as zero.
            mostRunning = std::max<qsizetype>(mostRunning, said.hasMatch() ? said.captured(1).toLongLong() : 0);
            qsizetype empty = 0;
            // A claimed name is a file of size zero in the output folder until the encoder writes
            // to it.
            for (const QFileInfo& entry : QDir(m_output).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
                empty += entry.size() == 0 ? 1 : 0;
            mostEmpty = std::max(mostEmpty, empty);
            // The metadata flag is set before the return, so the file at which all_of stops is
            // looked at as well.
            return std::all_of(files.begin(), files.end(), [&](const std::shared_ptr<MediaFile>& file) {
                sawMetadata = sawMetadata || file->conversion()->state() == Conversion::State::updatingMetadata;
                return file->conversion()->state() == Conversion::State::finished;
            });
        },
        240000);
    ASSERT_TRUE(ended) << bar.statusText().toStdString();
    // Without a metadata step seen, the limits below would say nothing about a conversion that
    // keeps its place during it.
    EXPECT_TRUE(sawMetadata);
    // Guards the upper limit: it would also hold if the pattern had never matched.
    EXPECT_GE(mostRunning, 1);
    EXPECT_LE(mostRunning, 2) << shown.join(u'|').toStdString();
    EXPECT_LE(mostEmpty, 2);
    for (const std::shared_ptr<MediaFile>& file : files)
        EXPECT_FALSE(file->conversion()->error()) << file->conversion()->error()->summary().toStdString();
    EXPECT_EQ(outputs().size(), 8) << outputs().join(u' ').toStdString();
    // The bar may lag behind the conversions' states, so its last text is waited for.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return bar.statusText() == QStringLiteral("8 Conversions • 8 Finished"); }))
        << bar.statusText().toStdString();
}
