#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWindowManager.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/support/XDisplayAccess.h"

#include "HVCore/Logging/HVError.h"

#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>;

TreeReply tree(xcb_connection_t* connection, xcb_window_t window)
{
    return TreeReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
}

// The child of the root that holds the window: its frame, once a window
// manager has framed it.
xcb_window_t topLevelOf(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        const TreeReply reply = tree(connection, window);
        if (!reply || reply->parent == reply->root || reply->parent == XCB_WINDOW_NONE)
            return window;
        window = reply->parent;
    }
}

// The place of the window's frame among the root's children, bottom first;
// -1 where it is not found.
int stackingPlace(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_window_t frame = topLevelOf(connection, window);
    const TreeReply reply = tree(connection, HV::Testing::xcbRootWindow(connection));
    if (!reply)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    for (int index = 0; index < xcb_query_tree_children_length(reply.get()); ++index) {
        if (children[index] == frame)
            return index;
    }
    return -1;
}

} // namespace

// Under a window manager (each of those installed: openbox, jwm), an error
// registered before its window opens (a stored setting that could not be
// read, said at the start) is shown in an alert above that window, also
// when the window is raised and activated as it is shown, as the
// application presents its windows: beneath it, the alert would hold the
// window's input where nobody sees it.
TEST(ErrorAlertOnDisplay, AnErrorThereBeforeItsWindowOpensIsShownAboveIt)
{
    xcb_connection_t* connection = HV::Testing::xcbConnection();
    const std::optional<QString> none = HV::Testing::ScopedWindowManager::underEach([&](const QString& manager) {
        SCOPED_TRACE(manager.toStdString());
        ErrorManager errors;
        errors.registerError(HVError(QStringLiteral("Some stored settings could not be used.")));
        QWidget window;
        window.setWindowTitle(QStringLiteral("Window"));
        window.resize(640, 400);
        ErrorAlert* alert = HV::errorAlert(&window, &errors);
        window.show();
        window.raise();
        window.activateWindow();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return alert->alert() != nullptr && alert->alert()->isVisible(); }));
        QMessageBox* shown = alert->alert();
        const auto framed = [&](QWidget* widget) {
            return topLevelOf(connection, xcb_window_t(widget->winId())) != xcb_window_t(widget->winId());
        };
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return framed(&window) && framed(shown); }));
        // Whatever the window manager still does with the window's raise
        // and activation, the alert ends above it.
        const bool above = HV::Testing::waitUntil([&] {
            const int windowPlace = stackingPlace(connection, xcb_window_t(window.winId()));
            const int alertPlace = stackingPlace(connection, xcb_window_t(shown->winId()));
            return windowPlace >= 0 && alertPlace > windowPlace;
        });
        HV::Testing::saveScreenshot(&window, QStringLiteral("ErrorAlertAboveItsWindow-%1").arg(manager));
        HV::Testing::saveScreenshot(shown, QStringLiteral("ErrorAlertAboveItsWindow-%1-alert").arg(manager));
        EXPECT_TRUE(above) << "window at " << stackingPlace(connection, xcb_window_t(window.winId())) << ", alert at "
                           << stackingPlace(connection, xcb_window_t(shown->winId()));
        shown->done(0);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return alert->alert() == nullptr; }));
    });
    if (none)
        GTEST_SKIP() << none->toStdString();
}
