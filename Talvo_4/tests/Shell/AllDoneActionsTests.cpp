/*
 * Follows the end of the queue from finished conversions to the notification, the sound, the
 * suspend request and the delayed quit. The tests put fake notification and login services on
 * their own bus addresses and replace the sound player and the quit with hooks, so nothing reaches
 * the real desktop and the test process stays alive. Some tests run real conversions, while others
 * post the all-done request directly to the shared processor. Settings, environment and hooks are
 * held by scoped objects, which undo their change at the end of their scope in reverse order.
 */
#include "Talvo_4/Shell/AllDoneActions.h"

#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/UIProvidersOverlayView.h"
#include "Talvo_4/tests/QueueViews/QueueViewTestSupport.h"
#include "Talvo_4/tests/Shell/OverlayTestSupport.h"

#include "TalvoKit/Conversion/AllDoneResponseProcessor.h"

#include "HVCoreUI/tests/FakeNotificationServer.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"

#include "HVCore/tests/FakeLoginService.h"
#include "HVCore/tests/ScopedEnvironment.h"
#include "HVCore/tests/ScopedHook.h"

#include <QElapsedTimer>
#include <QVBoxLayout>

#include <vector>

using namespace OverlayTesting;
using namespace QueueViewTesting;

namespace {

// The settings of the end of the queue as a test wants them, put back
// afterwards.
class ScopedWhenDone final
{
public:
    // The present values are saved before any of them is overwritten. Their order in the array is
    // sound, quit, sleep, and the destructor relies on it.
    ScopedWhenDone(bool sound, bool quit, bool sleep)
    {
        TalvoSettings settings = TalvoSettings::application();
        m_previous = {settings.playSoundWhenDone(), settings.quitWhenDone(), settings.putComputerToSleepWhenDone()};
        settings.setPlaySoundWhenDone(sound);
        settings.setQuitWhenDone(quit);
        settings.setPutComputerToSleepWhenDone(sleep);
    }
    // Objects of this type can be nested: an inner one is destroyed first and brings back the
    // outer one's values, and the outer one then brings back the original settings.
    ~ScopedWhenDone()
    {
        TalvoSettings settings = TalvoSettings::application();
        settings.setPlaySoundWhenDone(m_previous[0]);
        settings.setQuitWhenDone(m_previous[1]);
        settings.setPutComputerToSleepWhenDone(m_previous[2]);
    }

private:
    std::array<bool, 3> m_previous{};
};

// Asks the shared processor as the end of a queue would and sets the flag once the answer is in.
// The coroutine writes through the pointer after it has been suspended, so the flag must live
// until then.
QCoro::Task<> postAllDone(bool* answered)
{
    auto asking = AllDoneResponseProcessor::shared().requestUserInput(AllDoneNotification());
    co_await asking;
    *answered = true;
}

using AllDoneActionsTest = QueueViewTest;

} // namespace

TEST_F(AllDoneActionsTest, AFinishedQueueNotifiesOncePlaysTheSoundSuspendsAndQuitsASecondLater)
{
    FakeNotificationServer server{QStringList{QStringLiteral("body")}};
    ASSERT_FALSE(server.address().isEmpty());
    const ScopedSessionBus session{server.address()};
    FakeLoginService login;
    ASSERT_FALSE(login.address().isEmpty());
    // Sends suspend requests to the fake service. Sleep is switched on in this test, so without
    // this line the request could go to the machine's own login manager.
    const ScopedEnvironment loginBus("HV_LOGIN_BUS_ADDRESS", login.address());
    const ScopedWhenDone settings(true, true, true);
    QStringList sounds;
    QElapsedTimer sinceDone;
    // -1 means that no quit has come yet; the wait below looks for a value of 0 or more.
    qint64 quitAfter = -1;
    std::vector<bool> suspendsAtQuit;
    // The sound also starts the clock, so quitAfter measures the time from the sound to the quit.
    const ScopedHook<AllDoneActions::SoundPlayer> player(AllDoneActions::setSoundPlayer, [&](const QString& name) {
        sounds.append(name);
        sinceDone.start();
    });
    const ScopedHook<AllDoneActions::Quit> quit(AllDoneActions::setQuit, [&] {
        quitAfter = sinceDone.elapsed();
        // The list is copied at the moment of quitting. Looking at it later could not show that
        // the suspend request had been made before the application went.
        suspendsAtQuit = login.suspends();
    });
    std::vector<AllDoneActions::Outcome> outcomes;
    const ScopedHook<AllDoneActions::OutcomeObserver> observer(
        AllDoneActions::setOutcomeObserver, [&](const AllDoneActions::Outcome& outcome) { outcomes.push_back(outcome); });

    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), copies(*source, 1));
    ASSERT_TRUE(finishes(clips->start()));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !server.notifications().empty(); }, 60000));
    // The wait for the quit has its own short limit, so the time that the conversion takes does
    // not count towards it.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return quitAfter >= 0; }, 5000));
    const std::vector<FakeNotificationServer::Notification> first = server.notifications();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().summary, QStringLiteral("All conversions are done!"));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("Finished")});
    // The quit is meant to come about one second after the sound. The lower bound rules out an
    // immediate quit, and the upper one leaves room for a busy machine.
    EXPECT_GE(quitAfter, 900);
    EXPECT_LE(quitAfter, 3000);
    // Exactly one suspend request had arrived by then, and the value recorded for it is false.
    EXPECT_EQ(suspendsAtQuit, std::vector<bool>{false});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes.front().quitScheduled);
    EXPECT_TRUE(outcomes.front().suspendRequested);
    EXPECT_EQ(TalvoTestSupport::folderEntries(m_output).size(), 1);

    // A second all-done takes the place of the first notification.
    const ScopedWhenDone quiet(false, false, false);
    bool answered = false;
    QCoro::Task<> posting = postAllDone(&answered);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return answered && server.notifications().size() == 2; }));
    // The fake server keeps both notifications in its list, so the replacement shows in the second
    // one naming the first one's id, not in the count.
    EXPECT_EQ(server.notifications().back().replacesID, first.front().id);
    // Sound and sleep are off by now, so both counts must still be at the one from the first
    // round.
    EXPECT_EQ(sounds.size(), 1);
    EXPECT_EQ(login.suspends().size(), 1u);
}

TEST_F(AllDoneActionsTest, ACancelledConversionPostsNoAllDoneWhileAnotherStillRuns)
{
    const ScopedWhenDone settings(true, false, false);
    int allDone = 0;
    // -1 means that the sound has not been played, which keeps that case apart from a real count
    // of 0.
    qsizetype childrenAtDone = -1;
    const ScopedHook<AllDoneActions::SoundPlayer> player(AllDoneActions::setSoundPlayer, [&](const QString&) {
        ++allDone;
        // Counts the processes that mention the test's folder while the sound plays. The expected
        // 0 means that the converters have already ended when the queue is announced as done.
        childrenAtDone = TalvoTestSupport::processesMentioning(m_folder.path()).size();
    });
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("clip.mp4"), 12);
    ASSERT_TRUE(source);
    const auto files = copies(*source, 2);
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), files);
    ASSERT_TRUE(finishes(clips->start()));
    // Both conversions have to be running before one file is removed. If the other had already
    // finished, an all-done would be right and the test would prove nothing.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            return files.at(0)->conversion() && files.at(1)->conversion()
                   && files.at(0)->conversion()->state() == Conversion::State::running
                   && files.at(1)->conversion()->state() == Conversion::State::running;
        },
        20000));
    // Shares ownership of the conversion, so that it can still be watched and passed on by pointer
    // after its file has left the group.
    const std::shared_ptr<Conversion> cancelled = files.at(0)->conversion();
    clips->removeFile(*files.at(0));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return cancelled->isCancelled(); }, 10000));
    // Asks directly: a cancelled conversion gives no announcement even when it is reported with
    // the state finished.
    EXPECT_EQ(AllDoneActions::announcement({cancelled.get(), Conversion::State::finished}), std::nullopt);
    // An all-done posted by mistake could arrive late, so the event loop gets some time before the
    // count is taken as 0.
    QTest::qWait(300);
    EXPECT_EQ(allDone, 0) << "the other conversion still runs";
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return allDone > 0; }, 60000));
    // The same pause again, this time to catch a second all-done following the first.
    QTest::qWait(300);
    EXPECT_EQ(allDone, 1);
    EXPECT_EQ(childrenAtDone, 0);
}

TEST(AllDoneActions, WithoutASoundDeviceOrLoginManagerNothingFails)
{
    // The real player and the suspend request, where nothing answers.
    const ScopedEnvironment loginBus("HV_LOGIN_BUS_ADDRESS", QStringLiteral("unix:path=/nonexistent/bus"));
    AllDoneActions::playSound(QStringLiteral("Finished"));
    // A name without a sound behind it has to be tolerated as well. These calls have no result to
    // compare; the test passes if they return and nothing breaks during the short wait.
    AllDoneActions::playSound(QStringLiteral("No Such Sound"));
    AllDoneActions::suspendComputer();
    QTest::qWait(100);
    // The leading colon is Qt's resource path, so the sound is compiled in and does not depend on
    // an installed file.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Talvo/Sounds/Finished.wav")));
}

// While a conversion of the queue has failed, neither quitting nor sleeping
// takes the failure off the screen, and the notice says what was not done;
// with nothing withheld it says nothing more.
TEST_F(AllDoneActionsTest, AFailureKeepsTheApplicationOpenAndTheComputerAwakeAndTheNoticeSaysSo)
{
    FakeNotificationServer server{QStringList{QStringLiteral("body")}};
    ASSERT_FALSE(server.address().isEmpty());
    const ScopedSessionBus session{server.address()};
    FakeLoginService login;
    ASSERT_FALSE(login.address().isEmpty());
    const ScopedEnvironment loginBus("HV_LOGIN_BUS_ADDRESS", login.address());
    int quits = 0;
    // Counts quits instead of carrying them out; a real one would end the test process.
    const ScopedHook<AllDoneActions::Quit> quit(AllDoneActions::setQuit, [&] { ++quits; });
    const ScopedHook<AllDoneActions::SoundPlayer> player(AllDoneActions::setSoundPlayer, [](const QString&) {});
    std::vector<AllDoneActions::Outcome> outcomes;
    const ScopedHook<AllDoneActions::OutcomeObserver> observer(
        AllDoneActions::setOutcomeObserver, [&](const AllDoneActions::Outcome& outcome) { outcomes.push_back(outcome); });
    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));

    struct Case
    {
        bool quit;
        bool sleep;
        qint64 failures;
        // The whole expected text. It depends on the number of failures, "1 conversion" against "2
        // conversions", and on which of the two actions was held back.
        QString body;
    };
    const QList<Case> cases = {
        {true, false, 1, QStringLiteral("1 conversion failed. Talvo did not quit, so that you can see why.")},
        {false, true, 2, QStringLiteral("2 conversions failed. The computer was not put to sleep, so that you can see why.")},
        {true, true, 1,
         QStringLiteral("1 conversion failed. Talvo did not quit or put the computer to sleep, so that you can see why.")},
        {false, false, 3, QString()},
    };
    for (const Case& entry : cases) {
        const ScopedWhenDone settings(false, entry.quit, entry.sleep);
        // The server and the observer go on collecting over all cases, so each case remembers
        // where it started and waits for exactly one more of each.
        const size_t before = server.notifications().size();
        const size_t decided = outcomes.size();
        bool answered = false;
        // The lambda takes its data as parameters and captures nothing. Parameters are copied into
        // the coroutine and live as long as it does, while captures would stay in the lambda
        // object, a temporary that is gone after this statement.
        auto asking = [](bool* done, qint64 failures) -> QCoro::Task<> {
            auto request = AllDoneResponseProcessor::shared().requestUserInput(AllDoneNotification(failures));
            co_await request;
            *done = true;
        }(&answered, entry.failures);
        ASSERT_TRUE(HV::Testing::waitUntil(
            [&] { return answered && server.notifications().size() == before + 1 && outcomes.size() == decided + 1; }))
            << entry.body.toStdString();
        EXPECT_EQ(server.notifications().back().summary, QStringLiteral("All conversions are done!"));
        EXPECT_EQ(server.notifications().back().body, entry.body);
        // Decided: no quit to come a second later, no suspend asked for.
        EXPECT_FALSE(outcomes.back().quitScheduled);
        EXPECT_FALSE(outcomes.back().suspendRequested);
    }
    // Checked once after the loop, so a quit or a suspend request from any of the cases would show
    // up here.
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(login.suspends().empty());
}

// A real run: one file of the group fails, the other converts; with quit
// and sleep on, the application stays and the computer too, and the
// failure stays on its row.
TEST_F(AllDoneActionsTest, AGroupWithAFailedConversionNeitherQuitsNorSleeps)
{
    FakeNotificationServer server{QStringList{QStringLiteral("body")}};
    ASSERT_FALSE(server.address().isEmpty());
    const ScopedSessionBus session{server.address()};
    FakeLoginService login;
    ASSERT_FALSE(login.address().isEmpty());
    const ScopedEnvironment loginBus("HV_LOGIN_BUS_ADDRESS", login.address());
    const ScopedWhenDone settings(false, true, true);
    int quits = 0;
    const ScopedHook<AllDoneActions::Quit> quit(AllDoneActions::setQuit, [&] { ++quits; });
    std::vector<AllDoneActions::Outcome> outcomes;
    const ScopedHook<AllDoneActions::OutcomeObserver> observer(
        AllDoneActions::setOutcomeObserver, [&](const AllDoneActions::Outcome& outcome) { outcomes.push_back(outcome); });

    OverlayHost host;
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    const std::shared_ptr<MediaFile> good = clip(QStringLiteral("good.mp4"));
    const std::shared_ptr<MediaFile> broken = clip(QStringLiteral("broken.mp4"));
    ASSERT_TRUE(good && broken);
    // No video any longer when FFmpeg reads it.
    QFile source(broken->url().toLocalFile());
    // The file is overwritten only after its MediaFile was made from a real clip. It therefore
    // enters the group like any other video, and the failure comes from the conversion itself.
    ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
    source.write(QByteArray(4096, 'x'));
    // Closing writes out what QFile still buffers, so the converter finds the new bytes when it
    // opens the file.
    source.close();
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {good, broken});
    ASSERT_TRUE(finishes(clips->start()));
    // Waits for the notification and the outcome together, so the checks below do not depend on
    // which of them arrives first.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !server.notifications().empty() && !outcomes.empty(); }, 60000));
    ASSERT_TRUE(broken->conversion() && broken->conversion()->error().has_value());
    EXPECT_FALSE(good->conversion()->error().has_value());
    EXPECT_EQ(server.notifications().back().body,
              QStringLiteral("1 conversion failed. Talvo did not quit or put the computer to sleep, so that you can see why."));
    // Checks each recorded outcome, not just the last, since a single one with a quit or suspend
    // in it would already be wrong.
    for (const AllDoneActions::Outcome& outcome : outcomes) {
        EXPECT_FALSE(outcome.quitScheduled);
        EXPECT_FALSE(outcome.suspendRequested);
    }
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(login.suspends().empty());
    // The failed file is still in the group next to the converted one, so its error can be looked
    // at.
    EXPECT_EQ(clips->files().size(), 2);
}
