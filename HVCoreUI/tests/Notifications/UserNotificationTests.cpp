/*
 * Follows a notification from the request to where the user sees it. With a server on the private
 * bus it arrives there over D-Bus, and the same identifier replaces the earlier one; without a
 * server the disk space warning appears as a heads-up notice inside the application. Both paths
 * answer later, from the event loop, so the tests wait for a result before they check it. The
 * notification centres are shared by the whole process, so a test that leaves a notice on screen
 * has to clear it.
 */
#include "HVCoreUI/Notifications/DefaultUIWarningProvider.h"
#include "HVCoreUI/Notifications/SystemNotificationCenter.h"
#include "HVCoreUI/Notifications/SystemNotificationWindow.h"
#include "HVCoreUI/Notifications/UserNotificationCenter+CustomNotification.h"
#include "HVCoreUI/Platform/UserNotificationCenter.h"
#include "HVCoreUI/tests/FakeNotificationServer.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/System/DiskSpaceChecker.h"

#include <QLabel>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The texts expected below, "1.5 GB" and "1,5 GB", and the number that ends the identifier are
// written to fit this amount.
constexpr quint64 freeBytes = 1'500'000'000;
constexpr qint64 volume = 42;

// A checker that sees `freeBytes` free on volume 42 and warns through the
// interface's provider.
DiskSpaceChecker warningChecker()
{
    // The query ignores its path and answers with the same volume each time, so the result does
    // not depend on the disk of the machine that runs the test.
    return DiskSpaceChecker(std::make_shared<DefaultUIWarningProvider>(), [](const QString&) {
        return DiskSpaceChecker::VolumeQuery(DiskSpaceChecker::VolumeAttributes{volume, freeBytes});
    });
}

QString expectedIdentifier()
{
    // The 42 and the 1500000000 are written out, not taken from the constants above, so a change
    // to those has to be matched here. The process name is asked for because it depends on the
    // test program.
    return QStringLiteral("com.halvard.") + ApplicationSetup::processName() + QStringLiteral(".42.free.space.1500000000");
}

// Ends every notice of the shared centre, so the next test starts with none.
void clearNotices()
{
    SystemNotificationCenter& notices = SystemNotificationCenter::shared();
    // Ending a notice brings up the next one, so the loop runs until the queue is empty.
    while (notices.currentNotification())
        notices.hideCurrentNotification();
}

} // namespace

TEST(DiskSpaceWarning, ArrivesAsANotificationAndReplacesTheOneShown)
{
    FakeNotificationServer server(QStringList{QStringLiteral("body")});
    ASSERT_FALSE(server.address().isEmpty()) << "no private bus";
    const ScopedSessionBus bus(server.address());
    ASSERT_TRUE(bus.isConnected());

    DiskSpaceChecker checker = warningChecker();
    EXPECT_EQ(checker.checkDiskSpaceForItem(QUrl::fromLocalFile(QStringLiteral("/tmp")), QStringLiteral("Holiday.mov")),
              DiskSpaceChecker::CheckingResult::dwindlingFreeSpace);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return server.notifications().size() == 1; }));
    // A copy, because the server's list grows when the second warning arrives and a reference into
    // it might not survive that.
    const FakeNotificationServer::Notification first = server.notifications().front();
    EXPECT_EQ(first.summary, QStringLiteral("Holiday.mov"));
    EXPECT_EQ(first.body, QStringLiteral("Only 1.5 GB left on destination volume."));
    // In the notification protocol 0 stands for a new notification that replaces none.
    EXPECT_EQ(first.replacesID, 0U);
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.halvard.Talvo"));
    // The server sees the request before its answer with the ID gets back. Without this wait the
    // second warning could be sent before the ID is known, and would then arrive as a new
    // notification instead of a replacement.
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return UserNotificationCenter::current().notificationID(expectedIdentifier()) == first.id; }));

    // The same warning again (a checker of its own: one checker warns once
    // per threshold) replaces the notification.
    DiskSpaceChecker again = warningChecker();
    again.checkDiskSpaceForItem(QUrl::fromLocalFile(QStringLiteral("/tmp")), QStringLiteral("Holiday.mov"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return server.notifications().size() == 2; }));
    EXPECT_EQ(server.notifications().back().replacesID, first.id);
    // Delivered: no heads-up notice.
    EXPECT_FALSE(SystemNotificationCenter::shared().currentNotification());
}

TEST(DiskSpaceWarning, WithoutAServerShowsAHeadsUpNotice)
{
    // A bus with nobody on it to take notifications: the connection works, but the delivery fails.
    FakeNotificationServer busAlone(std::nullopt);
    ASSERT_FALSE(busAlone.address().isEmpty()) << "no private bus";
    const ScopedSessionBus bus(busAlone.address());

    DiskSpaceChecker checker = warningChecker();
    checker.checkDiskSpaceForItem(QUrl::fromLocalFile(QStringLiteral("/tmp")), QStringLiteral("Holiday.mov"));
    SystemNotificationCenter& notices = SystemNotificationCenter::shared();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return notices.currentNotification().has_value(); }));
    // Points into the centre's own state, so it is read before the second warning replaces the
    // notice.
    const auto* shown = std::get_if<SystemNotification>(&*notices.currentNotification());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->identifier, expectedIdentifier());
    EXPECT_EQ(shown->message, QStringLiteral("Holiday.mov"));
    EXPECT_EQ(shown->subtitle, QStringLiteral("Only 1.5 GB left on destination volume."));
    EXPECT_EQ(notices.currentWindow()->subtitleLabel()->text(), QStringLiteral("Only 1.5 GB left on destination volume."));

    // The same warning while it shows takes its place.
    DiskSpaceChecker again = warningChecker();
    again.checkDiskSpaceForItem(QUrl::fromLocalFile(QStringLiteral("/tmp")), QStringLiteral("Holiday.mov"));
    // Taken after the second check and still the first window, since the fallback comes only once
    // the delivery has failed. The identifier is the same, so the window changes while the queue
    // stays at one entry.
    SystemNotificationWindow* firstWindow = notices.currentWindow();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return notices.currentWindow() != firstWindow; }));
    EXPECT_EQ(notices.queue().size(), 1);
    clearNotices();
}

TEST(DiskSpaceWarning, SaysTheAmountInDecimalUnitsAndTheInterfaceLanguage)
{
    struct Case
    {
        quint64 bytes;
        const char* english;
    };
    // Decimal units: 1,500,000,000 / 1000³ is 1.5, where 1024³ would give about 1.4. A whole
    // amount shows no decimals, and below one kilobyte the bytes are written out.
    for (const Case& entry : {Case{1'500'000'000, "1.5 GB"}, Case{2'000'000'000, "2 GB"}, Case{800'000'000, "800 MB"},
                              Case{999, "999 bytes"}})
        EXPECT_EQ(DefaultUIWarningProvider::formattedFreeSpace(entry.bytes), QString::fromUtf8(entry.english))
            << entry.bytes;
    // Stays in force until the end of the test, so the English amounts are checked before it. The
    // German text also needs a decimal comma.
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    EXPECT_EQ(DefaultUIWarningProvider::subtitle(1'500'000'000), QStringLiteral("Nur noch 1,5 GB auf dem Zielvolume frei."));
}

TEST(UserNotifications, TheLinesUnderTheTitleShowAsWritten)
{
    struct Case
    {
        QStringList capabilities;
        const char* body;
    };
    // A server that announces "body-markup" would read <b> as a tag, so the body is escaped for
    // it. One without that capability shows the text as it comes and must get it raw. The line
    // break between the two lines is the same for both.
    for (const Case& entry : {Case{{QStringLiteral("body")}, "Tom & Jerry <b>\nsecond"},
                              Case{{QStringLiteral("body"), QStringLiteral("body-markup")},
                                   "Tom &amp; Jerry &lt;b&gt;\nsecond"}}) {
        FakeNotificationServer server(entry.capabilities);
        ASSERT_FALSE(server.address().isEmpty()) << "no private bus";
        const ScopedSessionBus bus(server.address());
        // Empty until the answer arrives, which keeps "no answer yet" apart from "not delivered".
        // The callback writes to this local by reference, so the test waits for it before leaving
        // the scope.
        std::optional<bool> delivered;
        UserNotificationRequest request;
        request.identifier = QStringLiteral("com.halvard.test.markup");
        request.content = {QStringLiteral("A <title>"), QStringLiteral("Tom & Jerry <b>"), QStringLiteral("second")};
        UserNotificationCenter::current().add(request, [&](bool answer) { delivered = answer; });
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return delivered.has_value(); }));
        EXPECT_TRUE(*delivered);
        ASSERT_EQ(server.notifications().size(), 1U);
        // The title goes out unescaped in both cases.
        EXPECT_EQ(server.notifications().front().summary, QStringLiteral("A <title>"));
        EXPECT_EQ(server.notifications().front().body, QString::fromUtf8(entry.body));
    }
}

TEST(UserNotifications, WithoutTheFallbackNothingShowsWhenNoServerAnswers)
{
    FakeNotificationServer busAlone(std::nullopt);
    ASSERT_FALSE(busAlone.address().isEmpty()) << "no private bus";
    const ScopedSessionBus bus(busAlone.address());
    std::optional<bool> delivered;
    UserNotificationRequest request;
    request.identifier = QStringLiteral("com.halvard.test.none");
    request.content.title = QStringLiteral("Title");
    UserNotificationCenter::current().add(request, [&](bool answer) { delivered = answer; });
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return delivered.has_value(); }));
    EXPECT_FALSE(*delivered);

    // The second argument turns the heads-up fallback off, so this failed delivery must stay
    // silent.
    HV::addUserNotification(request, false);
    // Something that must not happen cannot be waited for, so the event loop gets 200 ms in which
    // a wrong notice could appear.
    QTest::qWait(200);
    EXPECT_FALSE(SystemNotificationCenter::shared().currentNotification());
}
