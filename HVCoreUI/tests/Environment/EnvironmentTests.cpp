/*
 * Sets values on widgets and reads them from their descendants, which shows that a lookup climbs
 * the parent chain and stops at the first widget holding one. Dismissal works through the same
 * chain: an action found there runs, and otherwise the nearest enclosing popup, dialog or window
 * closes. Neither test needs an application window of its own beyond plain widgets.
 */
#include "HVCoreUI/Environment/Appearance.h"
#include "HVCoreUI/Environment/Environment.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The function gives the value used when no widget up the chain has set one.
const HV::Environment::Key<QString> labelKey{"testLabel", [](const QWidget*) { return QStringLiteral("standard"); }};

} // namespace

TEST(Environment, TheNearestValueUpTheParentChainHolds)
{
    QWidget window;
    auto* middle = new QWidget(&window);
    auto* leaf = new QWidget(middle);
    EXPECT_EQ(HV::Environment::value(leaf, labelKey), QStringLiteral("standard"));
    HV::Environment::set(&window, labelKey, QStringLiteral("window"));
    EXPECT_EQ(HV::Environment::value(leaf, labelKey), QStringLiteral("window"));
    HV::Environment::set(middle, labelKey, QStringLiteral("middle"));
    EXPECT_EQ(HV::Environment::value(leaf, labelKey), QStringLiteral("middle"));
    EXPECT_EQ(HV::Environment::value(&window, labelKey), QStringLiteral("window"));
    // Resetting removes the value instead of storing the default, so the window's value shows
    // through again.
    HV::Environment::reset(middle, labelKey);
    EXPECT_EQ(HV::Environment::value(leaf, labelKey), QStringLiteral("window"));
    // A dialog sees what its presenter sees.
    QDialog dialog(leaf);
    // The dialog is a window of its own, but its parent is leaf, so the lookup continues from it
    // into the presenter's chain.
    auto* inDialog = new QWidget(&dialog);
    EXPECT_EQ(HV::Environment::value(inDialog, labelKey), QStringLiteral("window"));

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(10, 132, 255));
    // The scheme follows from the palette: a window colour of 30 under text of 230 counts as dark.
    EXPECT_EQ(HV::Appearance::colorScheme(dark), HV::Appearance::ColorScheme::dark);
    EXPECT_EQ(HV::Appearance::accentColor(dark), QColor(10, 132, 255));
    window.setPalette(dark);
    // The palette is set on the window only and read from leaf, with nothing stored under this
    // key.
    EXPECT_EQ(HV::Environment::value(leaf, HV::Appearance::systemColorSchemeKey), HV::Appearance::ColorScheme::dark);
}

TEST(Environment, DismissClosesTheNearestPopupElseDialogElseWindow)
{
    QWidget window;
    window.resize(200, 200);
    window.show();

    // A popup opened from a dialog: dismissing from inside it closes the
    // popup only.
    QDialog dialog(&window);
    // Counts how often the dialog finishes, so that closing it is seen to happen through QDialog
    // and only once.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // The popup is a child of the dialog, so both lie on the button's parent chain and the nearer
    // one has to win.
    auto* popup = new QFrame(&dialog, Qt::Popup);
    auto* inPopup = new QPushButton(popup);
    popup->show();
    ASSERT_TRUE(popup->isVisible());
    HV::Environment::dismiss(inPopup);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(dialog.isVisible());

    auto* inDialog = new QPushButton(&dialog);
    HV::Environment::dismiss(inDialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(window.isVisible());

    auto* inWindow = new QPushButton(&window);
    HV::Environment::dismiss(inWindow);
    EXPECT_FALSE(window.isVisible());

    // A dismiss action set higher up replaces the standard one.
    QWidget sheetHost;
    int dismissals = 0;
    // The action replaces closing altogether; it only counts, and the host is never shown.
    HV::Environment::set(&sheetHost, HV::Environment::dismissKey, HV::Environment::DismissAction([&] { ++dismissals; }));
    HV::Environment::dismiss(new QWidget(&sheetHost));
    EXPECT_EQ(dismissals, 1);
}
