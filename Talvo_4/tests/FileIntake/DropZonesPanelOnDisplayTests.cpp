/*
 * Opens the drop zones panel on a display and checks its place, its size, its stored frame and its
 * standing above the main window. SetUp stores a known frame, adds three zones and shows the
 * panel, so tests can work with fixed coordinates. Pointer tests press, move and release on the
 * panel's own widgets and then wait for the geometry to follow, because the window system applies
 * such changes with a delay. TearDown closes the panel before it puts the user's settings back.
 */
#include "FileIntake/DropZonesTestSupport.h"

#include "Talvo_4/FileIntake/DropZoneCardView.h"
#include "Talvo_4/FileIntake/DropZonesPanel.h"
#include "Talvo_4/FileIntake/DropZonesResizeHandleView.h"
#include "Talvo_4/FileIntake/DropZonesView.h"
#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shell/MainWindow.h"

#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

using namespace DropZonesTesting;

namespace {

// The panel on a real X display: where it stands, how it moves and resizes
// under the pointer, and how a card answers a drag over it.
class DropZonesPanelOnDisplay : public DropZonesTest
{
protected:
    // The frame and the zones are in place before show(), so the panel opens with them. A failed
    // assertion here makes GoogleTest skip the test body but still run TearDown, so the old
    // settings are read before anything that can fail.
    void SetUp() override
    {
        DropZonesTest::SetUp();
        m_frameBefore = TalvoSettings::application().dropZonesWindowFrameString();
        m_visibleBefore = TalvoSettings::application().isDropZonesWindowVisible();
        // The string holds position and then size, {{x, y}, {width, height}}, and so stands for
        // QRect(200, 150, 480, 320), the geometry awaited below.
        TalvoSettings::application().setDropZonesWindowFrameString(QStringLiteral("{{200, 150}, {480, 320}}"));
        const QList<Preset*> presets = presetsFor(MediaFile::FileType::video, 3);
        int index = 0;
        for (const QString& name : {QStringLiteral("Web"), QStringLiteral("Phone"), QStringLiteral("Archive")})
            DropZonesRegistry::shared().add(presetsZone(name, {presets.value(index++)}));
        DropZonesWindow::registerScene();
        DropZonesWindow::show();
        m_panel = DropZonesWindow::panel();
        ASSERT_TRUE(m_panel);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_panel->geometry() == QRect(200, 150, 480, 320); }));
    }
    // The order matters: the panel is closed and gone before its scene is taken out of the
    // registry, and the settings come last because an open panel stores its frame and could
    // overwrite the restored one.
    void TearDown() override
    {
        WindowRegistry::shared().close(DropZonesWindow::windowIdentifier);
        HV::Testing::waitUntil([] { return DropZonesWindow::panel() == nullptr; });
        WindowRegistry::shared().registerWindow(DropZonesWindow::windowIdentifier, nullptr);
        TalvoSettings::application().setDropZonesWindowFrameString(m_frameBefore);
        TalvoSettings::application().setDropZonesWindowVisible(m_visibleBefore);
        DropZonesTest::TearDown();
    }

    // Turns null by itself when the panel is deleted, so a test that closes and reopens the panel
    // has to fetch it again.
    QPointer<DropZonesPanel> m_panel;
    // Optional, so that a setting that held no frame before the test is put back as such.
    std::optional<QString> m_frameBefore;
    bool m_visibleBefore = false;
};

TEST_F(DropZonesPanelOnDisplay, StandsWhereStoredWithoutTakingTheFocus)
{
    EXPECT_NE(QApplication::activeWindow(), m_panel.data());
    EXPECT_EQ(m_panel->geometry(), QRect(200, 150, 480, 320));
    settledScreenshot(m_panel, QStringLiteral("DropZonesPanelOnDisplay-ThreeZones"));
}

TEST_F(DropZonesPanelOnDisplay, TheBackgroundMovesThePanelAndItsFrameIsStored)
{
    DropZonesView* view = m_panel->dropZonesView();
    // Between the cards and the plate's edge: the plate itself.
    const QPoint start(view->width() / 2, view->height() - 12);
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, start + QPoint(60, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(60, 40));
    // A drag by (60, 40) takes the panel from (200, 150) to (260, 190). The stored string must
    // follow with the size unchanged at 480 by 320.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_panel->pos() == QPoint(260, 190); }))
        << m_panel->pos().x() << "," << m_panel->pos().y();
    EXPECT_TRUE(HV::Testing::waitUntil([] {
        return TalvoSettings::application().dropZonesWindowFrameString() == QStringLiteral("{{260, 190}, {480, 320}}");
    })) << TalvoSettings::application().dropZonesWindowFrameString().value_or(QString()).toStdString();
}

TEST_F(DropZonesPanelOnDisplay, TheCornerResizesWithTheTopLeftFixedAndStopsAtTheMinimum)
{
    auto* handle = qobject_cast<DropZonesResizeHandleView*>(m_panel->dropZonesView()->resizeHandle());
    ASSERT_TRUE(handle);
    HV::Testing::hoverEnter(handle);
    EXPECT_TRUE(handle->isInside());
    settledScreenshot(m_panel, QStringLiteral("DropZonesPanelOnDisplay-HoveredHandle"));

    // The grip is an arbitrary point on the handle; what counts is the distance from it. (120, 80)
    // turns 480 by 320 into 600 by 400, while the position stays at (200, 150).
    const QPoint grip(5, 5);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(120, 80));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(120, 80));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_panel->geometry() == QRect(200, 150, 600, 400); }))
        << m_panel->width() << "x" << m_panel->height();
    EXPECT_TRUE(HV::Testing::waitUntil([] {
        return TalvoSettings::application().dropZonesWindowFrameString() == QStringLiteral("{{200, 150}, {600, 400}}");
    }));

    // Far up and left: the minimum of three zones in one column holds.
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    // The drag asks for 600 - 900 and 400 - 900, both below zero, so the size has to stop at the
    // minimum. Its height of 332 is even above the 320 the panel opened with.
    QTest::mouseMove(handle, grip - QPoint(900, 900));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(900, 900));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_panel->size() == QSize(234, 332); }))
        << m_panel->width() << "x" << m_panel->height();
    // A drag that goes on past the minimum must not push the top left corner along.
    EXPECT_EQ(m_panel->pos(), QPoint(200, 150));
    EXPECT_EQ(m_panel->minSize(), QSize(234, 332));
    settledScreenshot(m_panel, QStringLiteral("DropZonesPanelOnDisplay-Minimum"));
}

TEST_F(DropZonesPanelOnDisplay, ACardLightsUnderADragOfFiles)
{
    DropZoneCardView* card = m_panel->dropZonesView()->cards().first();
    // Lives to the end of the test, so the drag is still over the card when the screenshot is
    // taken.
    const DragHover hover(card, {clip(QStringLiteral("clip.mp4"))});
    EXPECT_TRUE(card->isDropInside());
    QApplication::processEvents();
    settledScreenshot(m_panel, QStringLiteral("DropZonesPanelOnDisplay-HoveredCard"));
}

} // namespace

// The panel restored at start opens before the main window; once the window
// is up, the panel floats over it (its transient parent, which the window
// manager keeps it above), where it stood and without the focus; a later
// main window takes it over, and a panel shown over the window floats from
// its first showing.
TEST_F(DropZonesPanelOnDisplay, TheMainWindowOpeningAfterThePanelLeavesItInFront)
{
    // Held by pointer so that it can be destroyed halfway through the test.
    auto window = std::make_unique<MainWindow>();
    // The unique_ptr owns the window; if closing deleted it as well, it would be destroyed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // Reaches from (100, 100) to (1000, 700) and so covers the panel's whole area, up to (680,
    // 470). Whichever window is found at the panel's centre is therefore the one in front.
    window->setGeometry(100, 100, 900, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QPoint inside = m_panel->geometry().center();
    ASSERT_TRUE(window->frameGeometry().contains(inside));
    EXPECT_TRUE(HV::Testing::waitUntil([&] {
        return m_panel->windowHandle()->transientParent() == window->windowHandle() && m_panel->isVisible()
            && m_panel->windowHandle()->isExposed();
    }));
    // Awaited apart from the transient parent, because the window manager may restack the windows
    // some time after the parent is set.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return QGuiApplication::topLevelAt(inside) == m_panel->windowHandle(); }));
    EXPECT_EQ(m_panel->geometry(), QRect(200, 150, 480, 320));
    EXPECT_NE(QApplication::activeWindow(), m_panel.data());
    QApplication::processEvents();
    settledScreenshot(window.get(), QStringLiteral("DropZonesPanelOnDisplay-OverTheMainWindow"));

    window->close();
    // The first window is gone before the second is made, and the panel has to outlive its
    // transient parent.
    window.reset();
    MainWindow later;
    // This window lives on the stack, so closing it must not delete it.
    later.setAttribute(Qt::WA_DeleteOnClose, false);
    later.setGeometry(100, 100, 900, 600);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_TRUE(HV::Testing::waitUntil([&] {
        return m_panel->windowHandle()->transientParent() == later.windowHandle() && m_panel->windowHandle()->isExposed();
    }));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return QGuiApplication::topLevelAt(inside) == m_panel->windowHandle(); }));

    WindowRegistry::shared().close(DropZonesWindow::windowIdentifier);
    // The old panel has to be gone first, or the panel fetched below could still be that one.
    ASSERT_TRUE(HV::Testing::waitUntil([] { return DropZonesWindow::panel() == nullptr; }));
    DropZonesWindow::show(&later);
    m_panel = DropZonesWindow::panel();
    ASSERT_TRUE(m_panel);
    // Checked without waiting: when the main window is given to show(), the parent is set by the
    // time it returns.
    EXPECT_EQ(m_panel->windowHandle()->transientParent(), later.windowHandle());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_panel));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return QGuiApplication::topLevelAt(inside) == m_panel->windowHandle(); }));
    later.close();
}
