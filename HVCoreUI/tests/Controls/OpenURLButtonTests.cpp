/*
 * Puts a recording handler into the window's environment, then activates two buttons and a menu
 * item and compares the URLs that arrive. The handler only appends to a list, so no browser is
 * started, and the final comparison covers both the targets and their order.
 */
#include "HVCoreUI/Controls/OpenURLButton.h"

#include "HVCoreUI/Environment/Environment.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The button and its menu form open their URL with the handler the widget
// tree hands down, titles as given.
TEST(OpenURLButton, OpensThroughTheEnvironment)
{
    QWidget window;
    QList<QUrl> opened;
    HV::Environment::set(&window, HV::Environment::openURLKey,
                         HV::Environment::OpenURLAction([&opened](const QUrl& url) { opened.append(url); }));
    const QUrl notes(QStringLiteral("https://example.com/release-notes"));
    auto* button = new OpenURLButton(QStringLiteral("Notes & News"), QStringLiteral("text.document"), notes, &window);
    auto* plain = new OpenURLButton(QStringLiteral("Web Page"), QUrl(QStringLiteral("https://example.com")), &window);
    // Qt reads a single ampersand in button text as a mnemonic marker, so "Notes & News" must be
    // stored with two to be drawn with one.
    EXPECT_EQ(button->text(), QStringLiteral("Notes && News"));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(plain->icon().isNull());
    QTest::mouseClick(button, Qt::LeftButton);
    plain->click();

    auto* menu = new QMenu(QStringLiteral("Help"), &window);
    QAction* menuItem = OpenURLButton::addMenuItem(menu, QStringLiteral("Open Release Notes"), QStringLiteral("text.document"), notes);
    EXPECT_EQ(menuItem->text(), QStringLiteral("Open Release Notes"));
    menuItem->trigger();
    // One entry for each activation, in order: the mouse click, the click() call, then the menu
    // item, which repeats the first URL.
    EXPECT_EQ(opened, (QList<QUrl>{notes, QUrl(QStringLiteral("https://example.com")), notes}));
}
