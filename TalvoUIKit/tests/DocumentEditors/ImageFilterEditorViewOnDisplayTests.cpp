#include "TalvoUIKit/DocumentEditors/ImageFilterEditorView.h"

#include "TalvoUIKit/DocumentEditors/ImageFilterSuggestionsStrip.h"

#include "TalvoKit/Presets/ImagePresets.h"

#include "HVCoreUI/Tooltips/TooltipManager.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

// On the display: "Add Filter" drops down its 24 entries under the button,
// and a recipe's tile shows its name as a tooltip while the pointer is over
// it.
TEST(ImageFilterEditorViewOnDisplay, TheMenuOpensAndTilesNameThemselves)
{
    JPEGPreset preset(QStringLiteral("t.chain.display"), QStringLiteral("JPEG"));
    ImageFilterEditorView editor(preset);
    editor.resize(840, 700);
    ASSERT_TRUE(HV::Testing::showActivated(&editor));
    QMenu* menu = editor.addFilterButton()->menu();
    // The button's pop-up runs its own event loop: the menu is looked at
    // and answered from inside it.
    bool shown = false;
    int entries = 0;
    bool underTheButton = false;
    QTimer::singleShot(0, &editor, [&] {
        shown = HV::Testing::waitUntil([menu] { return menu->isVisible(); });
        entries = int(menu->actions().size());
        underTheButton = menu->geometry().top() >= editor.addFilterButton()->mapToGlobal(QPoint(0, 0)).y();
        // Once the pop-up's first frame is on the screen: its entries show.
        const QRect area = menu->geometry();
        HV::Testing::waitUntil([menu, area] {
            const QImage shown = menu->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height() / 4).toImage();
            return HV::Testing::countPixels(shown, {}, [](const QColor& color) { return color.lightness() < 80; }) > 40;
        });
        HV::Testing::saveScreenshot(menu, QStringLiteral("ImageFilterEditorView-AddFilterMenu"));
        QAction* bloom = menu->actions().first();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(bloom).center());
        if (menu->isVisible())
            menu->close();
    });
    QTest::mouseClick(editor.addFilterButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([menu] { return !menu->isVisible(); }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(entries, 24);
    EXPECT_TRUE(underTheButton);
    ASSERT_EQ(preset.filters().size(), 1);
    EXPECT_EQ(preset.filters().first()->filterName(), QStringLiteral("Bloom"));

    QToolButton* tile = editor.suggestions()->tiles().at(5);
    HV::Testing::hoverEnter(tile, tile->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([] { return TooltipManager::shared().isShown(); }));
    EXPECT_EQ(TooltipManager::shared().text(), QStringLiteral("Noir"));
    HV::Testing::saveScreenshot(&editor, QStringLiteral("ImageFilterEditorView-OnDisplay"));
    HV::Testing::hoverLeave(tile);
}
