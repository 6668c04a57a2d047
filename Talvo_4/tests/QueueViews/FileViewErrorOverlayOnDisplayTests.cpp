#include "RowToolsTestSupport.h"
#include "ServerInput.h"
#include "../Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ErrorOverlay.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QPushButton>

using namespace RowToolsTesting;

namespace {

class FileViewErrorOverlayOnDisplay : public RowToolsTest
{
protected:
    void TearDown() override
    {
        // No key stays down for the next test, whatever failed here.
        if (ServerInput::available() && ServerInput::altIsDown())
            ServerInput::release(ServerInput::altKey);
        RowToolsTest::TearDown();
    }

    // The shown row of the file in the window.
    static FileView* rowOf(QWidget* window, const MediaFile& file)
    {
        FileView* found = nullptr;
        HV::Testing::waitUntil([&] {
            for (FileView* row : window->findChildren<FileView*>()) {
                if (row->file() == &file && row->isVisible())
                    found = row;
            }
            return found != nullptr;
        });
        return found;
    }

    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
};

} // namespace

// The failed row's Retry says "Retry All" while Alt is held, in whichever
// window of the application has the keys; where Alt is released out of the
// application's sight (after Alt+F4 closed the settings window, in Alt+Tab
// there and back, or in another program) the title is "Retry" again once a
// window of the application has the keys again, and a click retries only
// its file. Alt held where the application did not see it is read when the
// pointer comes to the button: the click retries every failed file of the
// group, and leaves a finished one as it was.
TEST_F(FileViewErrorOverlayOnDisplay, RetryFollowsAltHeldAndReleasedOutsideTheWindow)
{
    if (!ServerInput::available())
        GTEST_SKIP() << "needs an X display with XTEST";
    TalvoSettings::application().setDidShowIntro(true);
    const ScopedDeclaredScenes scenes;
    const ServerInput::ScopedDisplayState displayState;
    int run = 0;
    const std::optional<QString> none = HV::Testing::ScopedWindowManager::underEach([&](const QString& program) {
        SCOPED_TRACE(program.toStdString());
        ++run;
        const std::shared_ptr<MediaFile> good = clip(QStringLiteral("good-%1.mov").arg(run), 1);
        const std::shared_ptr<MediaFile> first = brokenClip(QStringLiteral("first-%1.mov").arg(run));
        const std::shared_ptr<MediaFile> second = brokenClip(QStringLiteral("second-%1.mov").arg(run));
        const auto failures = group(QStringLiteral("Failures %1").arg(run), {good, first, second});
        const std::shared_ptr<Conversion> converted = convert(*failures, good);
        ASSERT_TRUE(converted && !converted->error());
        for (const std::shared_ptr<MediaFile>& file : {first, second}) {
            const std::shared_ptr<Conversion> failed = convert(*failures, file);
            ASSERT_TRUE(failed && failed->error());
        }

        MainWindow window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.resize(1000, 680);
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        window.content()->setPresentationState(PresentationState::content());
        FileView* row = rowOf(&window, *first);
        ASSERT_TRUE(row);
        FileViewErrorOverlay* overlay = nullptr;
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            overlay = row->findChild<FileViewErrorOverlay*>();
            return overlay && overlay->retryButton()->isVisible();
        }));
        const QPointer<FileViewErrorOverlay> alive(overlay);
        const auto title = [&] { return alive ? alive->retryButton()->accessibleName() : QString(); };
        const auto says = [&](const QString& expected) {
            return HV::Testing::waitUntil([&] { return title() == expected; }, 10000);
        };
        const auto mainIsActive = [&] {
            return HV::Testing::waitUntil([&] { return QApplication::activeWindow() == &window; }, 10000);
        };
        const auto openSettings = [&] {
            QWidget* settings = WindowRegistry::shared().open(Scenes::settingsWindowIdentifier);
            EXPECT_TRUE(settings && HV::Testing::showActivated(settings));
            return QPointer<QWidget>(settings);
        };
        EXPECT_EQ(title(), QStringLiteral("Retry"));

        // Alt+F4 in the settings window: the press is seen there, the
        // release falls between the closing and the main window's turn.
        QPointer<QWidget> settings = openSettings();
        ASSERT_TRUE(settings);
        ServerInput::press(ServerInput::altKey);
        EXPECT_TRUE(says(QStringLiteral("Retry All")));
        EXPECT_TRUE(alive->isOptionKeyDown());
        QTest::qWait(200);
        HV::Testing::saveScreenshot(&window, QStringLiteral("FileViewErrorOverlay-AltHeld-%1").arg(program));
        ServerInput::tap(ServerInput::f4Key);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !settings || !settings->isVisible(); }, 10000));
        {
            ServerInput::OtherProgramWindow other;
            ASSERT_TRUE(other.takeKeys());
            ASSERT_TRUE(HV::Testing::waitUntil([] { return QApplication::activeWindow() == nullptr; }, 10000));
            ServerInput::release(ServerInput::altKey);
            ASSERT_TRUE(HV::Testing::waitUntil([] { return !ServerInput::altIsDown(); }));
        }
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        EXPECT_TRUE(says(QStringLiteral("Retry"))) << title().toStdString();
        EXPECT_FALSE(alive->isOptionKeyDown());
        QTest::qWait(200);
        HV::Testing::saveScreenshot(&window, QStringLiteral("FileViewErrorOverlay-AfterAltF4-%1").arg(program));

        // Alt+Tab to the settings window and back: the window manager
        // holds the keys while it switches.
        settings = openSettings();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        EXPECT_TRUE(says(QStringLiteral("Retry")));
        for (QWidget* next : {settings.data(), static_cast<QWidget*>(&window)}) {
            ServerInput::altTab([&] { return QApplication::activeWindow() == next; });
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == next; }, 10000))
                << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
        }
        ASSERT_TRUE(mainIsActive());
        EXPECT_FALSE(ServerInput::altIsDown());
        EXPECT_TRUE(says(QStringLiteral("Retry"))) << title().toStdString();
        settings->close();
        ASSERT_TRUE(HV::Testing::showActivated(&window));

        // The click does what the title says: this file alone.
        ServerInput::click(centreOf(alive->retryButton()));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return first->conversion() == nullptr; }, 10000));
        EXPECT_TRUE(second->conversion() && second->conversion()->error());
        EXPECT_EQ(good->conversion(), converted);

        // Alt pressed while another program has the keys, then the pointer
        // on Retry: "Retry All", and the click retries both failed files.
        const std::shared_ptr<Conversion> again = convert(*failures, first);
        ASSERT_TRUE(again && again->error());
        row = rowOf(&window, *first);
        ASSERT_TRUE(row);
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            overlay = row->findChild<FileViewErrorOverlay*>();
            return overlay && overlay->retryButton()->isVisible();
        }));
        const QPointer<FileViewErrorOverlay> fresh(overlay);
        ServerInput::movePointer(centreOf(row->headerView()));
        {
            ServerInput::OtherProgramWindow other;
            ASSERT_TRUE(other.takeKeys());
            ServerInput::press(ServerInput::altKey);
            ASSERT_TRUE(HV::Testing::waitUntil([] { return ServerInput::altIsDown(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(fresh->retryButton()->accessibleName(), QStringLiteral("Retry"));
            ServerInput::movePointer(centreOf(fresh->retryButton()));
            EXPECT_TRUE(HV::Testing::waitUntil([&] { return fresh && fresh->isOptionKeyDown(); }, 10000));
            EXPECT_EQ(fresh->retryButton()->accessibleName(), QStringLiteral("Retry All"));
            QTest::qWait(200);
            HV::Testing::saveScreenshot(&window, QStringLiteral("FileViewErrorOverlay-AltHeldOnHover-%1").arg(program));
            // The window managers take a click with Alt held for moving a
            // window: the click goes to the button itself.
            QTest::mouseClick(fresh->retryButton(), Qt::LeftButton, Qt::AltModifier);
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return !first->conversion() && !second->conversion(); }, 10000));
            EXPECT_EQ(good->conversion(), converted);
            ServerInput::release(ServerInput::altKey);
        }
        // The application learns that Alt is up from the pointer's next
        // move over its window (it saw no release), so that no test after
        // this one starts with Alt held.
        ServerInput::movePointer(centreOf(&window));
        EXPECT_TRUE(HV::Testing::waitUntil([] { return QGuiApplication::keyboardModifiers() == Qt::NoModifier; }));
        window.close();
    });
    if (none)
        GTEST_SKIP() << none->toStdString();
}
