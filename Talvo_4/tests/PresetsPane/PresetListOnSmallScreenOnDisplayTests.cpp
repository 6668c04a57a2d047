#include "../Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/ScreenFitting.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/ScopedWorkArea.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The row's rectangle in the window, and the part of the window where it
// shows: within the viewport of every scroll area it lies in.
QRect inWindow(const QWidget* widget, const QRect& rect)
{
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

QRect shownPart(const QWidget* widget)
{
    QRect shown = widget->window()->rect();
    for (const QWidget* up = widget; up && !up->isWindow(); up = up->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up))
            shown &= inWindow(area->viewport(), area->viewport()->rect());
    }
    return shown;
}

} // namespace

// The settings window on a 960 × 540 screen shows part of the presets
// list: the Down key walks the list to its end and the Up key back to its
// start, and at each step the window (and the list) scroll so that the
// chosen row shows whole; a click on a row scrolls nothing.
TEST(PresetListOnSmallScreenOnDisplay, TheArrowKeysScrollTheChosenRowIntoSight)
{
    const QRect small(0, 0, 960, 540);
    const HV::Testing::ScopedWorkArea workArea(small);
    ASSERT_TRUE(workArea.isActive());
    HV::keepWindowsOnScreen();
    const std::shared_ptr<void> fitting(nullptr, [](void*) { HV::stopKeepingWindowsOnScreen(); });
    const ScopedDeclaredScenes scenes;
    Scenes::setSettingsSelection(PresetsSettingsPane::paneIdentifier);
    const std::shared_ptr<void> selection(nullptr, [](void*) { Scenes::setSettingsSelection(std::nullopt); });
    auto* window = qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(Scenes::settingsWindowIdentifier));
    ASSERT_NE(window, nullptr);
    const std::shared_ptr<void> closed(nullptr, [window](void*) { window->close(); });
    window->view()->refreshSelection();
    ASSERT_TRUE(HV::Testing::showActivated(window));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return small.contains(window->frameGeometry()); }));
    auto* pane = window->findChild<PresetsSettingsView*>();
    ASSERT_NE(pane, nullptr);
    QListWidget* list = pane->presetList()->listWidget();
    auto* scrolling = window->findChild<QScrollArea*>(QStringLiteral("SettingsWindowScrollArea"));
    ASSERT_NE(scrolling, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return scrolling->verticalScrollBar()->maximum() > 0; }));
    const QList<Preset*> rows = pane->presetList()->presets();
    ASSERT_GE(rows.size(), 2);
    pane->setSelectedPreset(rows.first());
    list->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    // The list reaches below the part the window shows.
    const QRect lastRow = inWindow(list->viewport(), list->visualItemRect(list->item(list->count() - 1)));
    ASSERT_FALSE(shownPart(list->viewport()).contains(lastRow));

    const auto expectShown = [&](int row, const char* key) {
        ASSERT_EQ(list->currentRow(), row) << key;
        EXPECT_EQ(pane->selectedPreset(), rows.at(row)) << key;
        const QRect place = inWindow(list->viewport(), list->visualItemRect(list->item(row)));
        EXPECT_TRUE(shownPart(list->viewport()).contains(place))
            << key << " row " << row << " at " << place.y() << ", shown " << shownPart(list->viewport()).y() << " to "
            << shownPart(list->viewport()).bottom();
    };
    for (int row = 1; row < rows.size(); ++row) {
        QTest::keyClick(list, Qt::Key_Down);
        QCoreApplication::processEvents();
        expectShown(row, "Down");
    }
    EXPECT_GT(scrolling->verticalScrollBar()->value(), 0);
    QTest::qWait(200);
    HV::Testing::saveScreenshot(window, QStringLiteral("PresetList-SmallScreen-LastRow"));
    for (int row = int(rows.size()) - 2; row >= 0; --row) {
        QTest::keyClick(list, Qt::Key_Up);
        QCoreApplication::processEvents();
        expectShown(row, "Up");
    }
    QTest::qWait(200);
    HV::Testing::saveScreenshot(window, QStringLiteral("PresetList-SmallScreen-FirstRow"));

    // A click on the lowest row the window shows in part leaves the window
    // where it is (the release lands on the row pressed).
    scrolling->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    const QRect shown = shownPart(list->viewport());
    const QPoint edge = list->viewport()->mapFrom(window, QPoint(shown.center().x(), shown.bottom()));
    const int clicked = list->indexAt(edge).row();
    ASSERT_GT(clicked, 0);
    const QRect place = list->visualItemRect(list->item(clicked));
    ASSERT_FALSE(shown.contains(inWindow(list->viewport(), place)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(place.left() + 40, edge.y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(list->currentRow(), clicked);
    EXPECT_EQ(pane->selectedPreset(), rows.at(clicked));
    EXPECT_EQ(scrolling->verticalScrollBar()->value(), 0);
}
