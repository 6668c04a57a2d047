/*
 * Shows the presets pane in its two places, the settings window and the sheet opened from a queued
 * group's preset picker, starting from a real main window. SetUp declares the scenes and keeps the
 * stored introduction flag; a test then sets that flag as it needs it and only afterwards opens
 * the window, whose menus menuItem searches. Tests that need a picker first switch the window to
 * its content page. A second fixture gives one preset long names and measures in both places that
 * nothing exceeds the width, that shortened names show whole in tooltips and that the title is
 * right.
 */
#include "PresetsPaneTestSupport.h"
#include "../Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/Introduction/IntroView.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/Shared/CommitableTextField.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoKit/Presets/MP4Preset.h"

#include "HVCoreUI/Controls/ElidedLabel.h"
#include "HVCoreUI/Settings/SettingsView.h"
#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/Tooltips/TooltipManager.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/ScopedDisplayName.h"
#include "HVCoreUI/tests/support/Screenshots.h"
#include "HVCoreUI/tests/support/ShownWindowTitle.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>

using namespace PresetsPaneTesting;

namespace {

// A real main window after Scenes::declare(), as the windowed start-up
// makes it; what the declaration set goes again afterwards.
class PresetsInMainWindowTest : public PresetsPaneTest
{
protected:
    void SetUp() override
    {
        PresetsPaneTest::SetUp();
        // The value is kept as a plain QVariant before the scenes are declared or a test writes to
        // it, so that TearDown can put back exactly what was read.
        m_didShowIntro = SettingsManager::shared().storedObject(TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
        m_scenes.emplace();
    }
    // Undoes SetUp in reverse: first the window, which was made while the scenes were declared,
    // then the scenes, then the stored flag, and the base fixture last.
    void TearDown() override
    {
        m_window.reset();
        // Everything the declaration installed goes again, so that later
        // tests of the binary find no help book, support window or pages.
        m_scenes.reset();
        SettingsManager::shared().storeObject(m_didShowIntro, TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
        // Events still queued by the steps above are handled while the base fixture's surroundings
        // exist.
        QCoreApplication::processEvents();
        PresetsPaneTest::TearDown();
    }

    // The fixture keeps ownership and the caller gets a borrowed pointer, valid until TearDown or
    // the next call. The introduction flag has to be set before this call.
    MainWindow* openWindow()
    {
        m_window = std::make_unique<MainWindow>();
        // The unique_ptr deletes the window, so closing it must not do so as well; with the
        // attribute set, a close would end in a second deletion.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(1000, 680);
        EXPECT_TRUE(HV::Testing::showActivated(m_window.get()));
        return m_window.get();
    }

    // Looks through the top-level menus and their direct entries, not through submenus, and
    // compares the texts exactly as shown. It needs openWindow() first, since it uses m_window
    // unchecked, and gives null if nothing matches.
    QAction* menuItem(const QString& menuTitle, const QString& title) const
    {
        for (QAction* menu : m_window->menuBar()->actions()) {
            // An action in the menu bar may have no menu behind it; such a one is passed over even
            // if its title fits.
            if (menu->text() != menuTitle || !menu->menu())
                continue;
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == title)
                    return action;
            }
        }
        return nullptr;
    }

    // An optional lets the scenes begin in SetUp, after the base fixture is ready, and end in the
    // middle of TearDown instead of with the fixture object.
    std::optional<ScopedDeclaredScenes> m_scenes;
    QVariant m_didShowIntro;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace

// A first run opens on the introduction.
TEST_F(PresetsInMainWindowTest, AFirstRunOpensOnTheIntroduction)
{
    // An empty value stands for a flag that was never stored, whatever earlier runs left behind.
    // It is written before the window is made, because the window's opening page is what is
    // tested.
    SettingsManager::shared().storeObject(QVariant(), TalvoSettings::didShowIntroKey().persistenceKey.rawValue);
    MainWindow* window = openWindow();
    EXPECT_EQ(window->content()->presentationState().kind(), PresentationState::Kind::intro);
    ASSERT_TRUE(qobject_cast<IntroView*>(window->content()->introPage()));
    EXPECT_TRUE(window->content()->introPage()->isVisible());
    HV::Testing::saveScreenshot(window, QStringLiteral("MainWindow-Introduction"));
}

// With a group queued, its header's "Manage Presets..." shows the presets
// pane in the sheet, whose "Preview..." opens the preview; the settings
// window's Presets pane shows the same view.
TEST_F(PresetsInMainWindowTest, ThePickersSheetAndTheSettingsWindowShowThePane)
{
    // With the introduction marked as seen, it does not stand in the way of the content page.
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> clip = recognise(TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 2,
                                                                                  QStringLiteral("160x120")));
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {clip});
    MainWindow* window = openWindow();
    window->content()->setPresentationState(PresentationState::content());
    PresetPicker* picker = nullptr;
    // The picker may appear only after some events, so the search is repeated; the assignment
    // inside the condition leaves the found picker in the variable.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (picker = window->findChild<PresetPicker*>()) != nullptr; }));
    // The menu is never popped up here, so the signal is sent by hand to let the menu prepare its
    // entries before they are read.
    Q_EMIT picker->presetMenu()->aboutToShow();
    QAction* manage = nullptr;
    for (QAction* action : picker->presetMenu()->actions()) {
        if (action->text() == QStringLiteral("Manage Presets..."))
            manage = action;
    }
    ASSERT_TRUE(manage);
    manage->trigger();
    QDialog* sheet = picker->presetManagementSheet();
    ASSERT_TRUE(sheet && HV::Testing::waitUntil([sheet] { return sheet->isVisible(); }));
    EXPECT_GE(sheet->width(), PresetPicker::sheetMinimumWidth);
    EXPECT_GE(sheet->height(), PresetPicker::sheetMinimumHeight);
    auto* pane = sheet->findChild<PresetsSettingsView*>();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isStandalone());
    // The sheet starts on the preset of the group it was opened from. The settings window has no
    // such group and is expected to start on the first preset in sorted order, as checked further
    // down.
    EXPECT_EQ(pane->selectedPreset(), clips->preset());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("MainWindow-PresetsSheet"));
    // The button may be missing, so the pointer is checked before its visibility.
    ASSERT_TRUE(pane->previewButton() && pane->previewButton()->isVisible());
    pane->previewButton()->click();
    PreviewDialog* preview = pane->previewButton()->dialog();
    ASSERT_TRUE(preview && HV::Testing::waitUntil([preview] { return preview->isVisible(); }));
    EXPECT_EQ(preview->file(), clip);
    ASSERT_TRUE(HV::Testing::waitUntil(
        [preview] { return preview->status() != PreviewDialog::RegenerationStatus::regenerating; }, 120000));
    EXPECT_EQ(preview->status(), PreviewDialog::RegenerationStatus::success);
    // The preview was opened from a button inside the sheet, so it is closed before the sheet is.
    preview->accept();
    sheet->close();

    QAction* settings = menuItem(QStringLiteral("Talvo"), QStringLiteral("Settings..."));
    ASSERT_TRUE(settings);
    settings->trigger();
    // window() looks up what the menu entry has opened, so a null result here means that the entry
    // did not open the settings.
    auto* settingsWindow = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_TRUE(settingsWindow);
    settingsWindow->view()->setSelectedPaneIdentifier(PresetsSettingsPane::paneIdentifier);
    QCoreApplication::processEvents();
    auto* inSettings = qobject_cast<PresetsSettingsView*>(settingsWindow->view()->paneBody());
    ASSERT_TRUE(inSettings);
    // The same view class serves both places; this flag tells them apart, true in the sheet and
    // false here.
    EXPECT_FALSE(inSettings->isStandalone());
    EXPECT_EQ(inSettings->selectedPreset(), registry().sortedPresets().first());
    HV::Testing::saveScreenshot(settingsWindow, QStringLiteral("MainWindow-SettingsPresets"));
    // Empties the group the test made, so that its clip does not stay behind in it.
    clips->removeAllFiles();
}

// In the fixed settings window every preset's editor fits the pane's width:
// nothing scrolls sideways or is cut off.
TEST_F(PresetsInMainWindowTest, EveryEditorFitsTheSettingsWindowsWidth)
{
    TalvoSettings::application().setDidShowIntro(true);
    openWindow();
    QAction* settings = menuItem(QStringLiteral("Talvo"), QStringLiteral("Settings..."));
    ASSERT_TRUE(settings);
    settings->trigger();
    auto* settingsWindow = qobject_cast<SettingsWindow*>(WindowRegistry::shared().window(SettingsWindow::windowID));
    ASSERT_TRUE(settingsWindow);
    settingsWindow->view()->setSelectedPaneIdentifier(PresetsSettingsPane::paneIdentifier);
    QCoreApplication::processEvents();
    auto* pane = qobject_cast<PresetsSettingsView*>(settingsWindow->view()->paneBody());
    ASSERT_TRUE(pane);
    // The measurements below hold for the fixed width, so that width is confirmed first.
    EXPECT_EQ(settingsWindow->width(), SettingsWindow::windowWidth);
    // Misfits are collected instead of failing at the first one, so one run names each preset that
    // is too wide and by how much.
    QStringList tooWide;
    for (Preset* preset : registry().sortedPresets()) {
        pane->setSelectedPreset(preset);
        // The layout for the newly chosen preset is settled by the event loop; measuring earlier
        // could give the sizes of the editor before it.
        QCoreApplication::processEvents();
        QScrollArea* scroll = pane->settingsScrollArea();
        ASSERT_TRUE(scroll && scroll->widget());
        // The side itself lies inside the pane, its scroll bar too.
        const int rightEdge = scroll->mapTo(pane, QPoint(scroll->width(), 0)).x();
        // The edge is in the pane's coordinates: a scroll area starting at 200 and 500 wide ends
        // at 700, which is reported for a pane 680 wide.
        if (rightEdge > pane->width())
            tooWide.append(QStringLiteral("%1 (side ends at %2 of %3; needs %4)")
                               .arg(preset->name())
                               .arg(rightEdge)
                               .arg(pane->width())
                               .arg(scroll->minimumWidth()));
        // Two ways of not fitting are caught. An editor that needs 520 in a viewport of 500 would
        // be squeezed or cut off, and one whose actual width exceeds the viewport would scroll
        // sideways.
        const int needed = scroll->widget()->minimumSizeHint().width();
        if (needed > scroll->viewport()->width() || scroll->widget()->width() > scroll->viewport()->width())
            tooWide.append(QStringLiteral("%1 (%2 > %3)").arg(preset->name()).arg(needed).arg(scroll->viewport()->width()));
        if (preset->name() == QStringLiteral("MP4"))
            HV::Testing::saveScreenshot(settingsWindow, QStringLiteral("SettingsWindow-MP4Editor"));
    }
    EXPECT_TRUE(tooWide.isEmpty()) << tooWide.join(QStringLiteral(", ")).toStdString();
}

namespace {

// Names of every length and script, as a user may give them.
QStringList longNames()
{
    // The length is counted in UTF-8 bytes, not characters. The phrase has 21 characters but 24
    // bytes because of its three accented letters, so ten copies make 240 bytes and an eleventh
    // would pass 255.
    QString bytes255;
    while (bytes255.toUtf8().size() + QStringLiteral("Préréglage très long ").toUtf8().size() <= 255)
        bytes255 += QStringLiteral("Préréglage très long ");
    // One-byte letters fill the rest exactly: after 240 bytes, 15 of them.
    bytes255 += QString(255 - bytes255.toUtf8().size(), QLatin1Char('x'));
    return {
        QStringLiteral("Family holiday videos 2024, full quality, for the TV archive"),
        bytes255,
        QStringLiteral("הגדרה ארוכה מאוד לסרטוני החופשה המשפחתית באיכות מלאה לארכיון"),
        QStringLiteral("🎬 Film night 🍿 with the whole family 👨‍👩‍👧‍👦 in full quality 🎞️ for the archive"),
    };
}

// The rectangle of a widget in its window.
QRect inWindow(const QWidget* widget)
{
    // Everything is expressed in the window's coordinates, so that widgets at different depths can
    // be compared directly.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

// The same on an X display, where the window system shows the titles and
// the pointer's tooltips.
class PresetsInMainWindowOnDisplay : public PresetsInMainWindowTest
{
protected:
    // Renames the preset through its row, as a user does: Return on the
    // row, the name typed, Return.
    static void rename(PresetsSettingsView* pane, Preset* preset, const QString& name)
    {
        // The row has to be the selected one before Return is pressed, because the key goes to the
        // list and not to a particular row.
        pane->setSelectedPreset(preset);
        QListWidget* list = pane->presetList()->listWidget();
        list->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(list, Qt::Key_Return);
        CommitableTextField* field = pane->presetList()->cell(preset)->nameField();
        // Confirms that Return opened the name for editing. As with every ASSERT in a helper, a
        // failure leaves just this function and the calling test carries on.
        ASSERT_TRUE(field->hasFocus());
        field->selectAll();
        // insert() replaces the selected old name and takes any text at once, including Hebrew and
        // emoji that have no simple key to click.
        field->insert(name);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_EQ(preset->name(), name);
        // The row is looked up anew at each attempt, so the wait does not depend on the row object
        // from before the rename still being there.
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            PresetCell* cell = pane->presetList()->cell(preset);
            return cell && !cell->isRenaming() && cell->isVisible();
        }));
        QCoreApplication::processEvents();
    }

    // Everything of the editor lies inside the window and its scroll area's
    // width, the heading and the row end in "…" and name the preset whole
    // in their tooltips.
    static void expectWhole(PresetsSettingsView* pane, Preset* preset, const QString& where)
    {
        const std::string context = where.toStdString() + " " + preset->name().toStdString();
        QWidget* window = pane->window();
        const QRect windowRect = window->rect();
        QScrollArea* scroll = pane->settingsScrollArea();
        ASSERT_TRUE(scroll && scroll->widget()) << context;
        EXPECT_TRUE(windowRect.contains(inWindow(scroll))) << context;
        const QRect viewport = inWindow(scroll->viewport());
        // An editor wider than its viewport would have to scroll sideways.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << context;
        QList<QWidget*> parts{pane->settingsContent(), pane->previewButton()};
        for (QComboBox* box : pane->settingsContent()->findChildren<QComboBox*>()) {
            // Combo boxes that the current preset hides are left out, since their positions mean
            // nothing. isVisibleTo asks whether the box would show with its window, so it does not
            // depend on the window being on screen.
            if (box->isVisibleTo(window))
                parts.append(box);
        }
        // Across: inside the window and the scroll area (the editor scrolls
        // only up and down).
        for (QWidget* part : parts) {
            // The list can hold a null preview button, so each entry is checked before it is
            // measured.
            ASSERT_TRUE(part) << context;
            const QRect rect = inWindow(part);
            const std::string name = part->metaObject()->className();
            // The tighter of the two borders counts on each side. With a window from 0 to 699 and
            // a viewport from 230 to 690, a part must lie between 230 and 690; QRect's right() is
            // the last pixel inside.
            EXPECT_GE(rect.left(), std::max(windowRect.left(), viewport.left())) << context << " " << name;
            EXPECT_LE(rect.right(), std::min(windowRect.right(), viewport.right())) << context << " " << name;
        }

        const QString ellipsis = QStringLiteral("\u2026");
        auto* heading = pane->findChild<ElidedLabel*>(QStringLiteral("PresetHeading"));
        ASSERT_TRUE(heading) << context;
        EXPECT_EQ(heading->fullText(), preset->name()) << context;
        // Whether the heading is cut depends on the window's size, so the expectation is computed
        // from the font. A name 300 pixels wide stands whole in a heading of 400 and must end in
        // an ellipsis in one of 250.
        const bool fits = heading->fontMetrics().horizontalAdvance(preset->name()) <= heading->contentsRect().width();
        EXPECT_EQ(heading->text().contains(ellipsis), !fits) << context;
        EXPECT_EQ(heading->text() == preset->name(), fits) << context;
        PresetCell* cell = pane->presetList()->cell(preset);
        ASSERT_TRUE(cell) << context;
        // The row is expected to be cut in every case, so this helper suits only names too long
        // for the list.
        EXPECT_TRUE(cell->nameField()->text().contains(ellipsis)) << context;
        // A name cut short shows whole under the pointer.
        TooltipManager& tooltips = TooltipManager::shared();
        for (QWidget* hovered : {static_cast<QWidget*>(heading), static_cast<QWidget*>(cell)}) {
            HV::Testing::hoverEnter(hovered);
            // The row always counts as cut, the heading only when its name does not fit; a heading
            // that shows its name whole must bring up no tooltip.
            const bool cut = hovered != heading || !fits;
            EXPECT_EQ(tooltips.isShownFor(hovered), cut) << context;
            if (cut) {
                EXPECT_EQ(tooltips.text(), preset->name()) << context;
            }
            // The tooltip manager is shared, so the tooltip is taken away before the next widget
            // is hovered and cannot be mistaken for that widget's own.
            HV::Testing::hoverLeave(hovered);
            tooltips.hideFor(hovered);
        }

        // The window system's title names the product once.
        const std::optional<QString> shown = HV::Testing::shownWindowTitle(window);
        // The title is read back from the window system and may be unavailable, so the optional is
        // checked before use.
        ASSERT_TRUE(shown) << context;
        EXPECT_TRUE(shown->contains(preset->name())) << context;
        // Qt can append the application's display name to a window title by itself, so a title
        // that already carried the name could show it twice. None of the long names contains the
        // word, so the count concerns the title alone.
        EXPECT_EQ(shown->count(QStringLiteral("Talvo")), 1) << context << " " << shown->toStdString();
    }
};

// A preset renamed to a long name of any script keeps the settings window
// and the picker's sheet whole, at every size they take, in English and
// German.
TEST_F(PresetsInMainWindowOnDisplay, ALongNameKeepsTheWindowWhole)
{
    // The display name becomes part of the shown title, so it is fixed for the whole test.
    const HV::Testing::ScopedDisplayName product(QStringLiteral("Talvo"));
    TalvoSettings::application().setDidShowIntro(true);
    Preset* preset = registry().addPreset(PresetClass::of<MP4Preset>(), QStringLiteral("Long"));
    const std::shared_ptr<MediaFile> clip = recognise(
        TalvoTestSupport::makeVideo(m_folder.filePath(QStringLiteral("clip.mp4")), 1, QStringLiteral("160x120")));
    const std::shared_ptr<ConversionGroup> clips = group(QStringLiteral("Clips"), {clip});
    // The sheet opens on its group's preset, so the group is given the preset whose name is going
    // to change.
    clips->setPreset(preset);
    MainWindow* window = openWindow();
    window->content()->setPresentationState(PresentationState::content());
    PresetPicker* picker = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (picker = window->findChild<PresetPicker*>()) != nullptr; }));

    for (const QString& language : {QStringLiteral("en"), QStringLiteral("de")}) {
        // The language holds for one round of the loop. The settings window and the sheet are
        // opened inside the round and closed before it ends, so each is made under the language
        // being tested.
        const HV::Testing::ScopedInterfaceLanguage interfaceLanguage(language);
        // The QPointer turns null when the window is deleted, which is how the end of the closing
        // is noticed below.
        QPointer<SettingsWindow> settingsWindow =
            qobject_cast<SettingsWindow*>(WindowRegistry::shared().open(SettingsWindow::windowID));
        ASSERT_TRUE(settingsWindow && HV::Testing::showActivated(settingsWindow));
        settingsWindow->view()->setSelectedPaneIdentifier(PresetsSettingsPane::paneIdentifier);
        QCoreApplication::processEvents();
        auto* pane = qobject_cast<PresetsSettingsView*>(settingsWindow->view()->paneBody());
        ASSERT_TRUE(pane);
        const QStringList names = longNames();
        for (qsizetype index = 0; index < names.size(); ++index) {
            rename(pane, preset, names[index]);
            expectWhole(pane, preset, QStringLiteral("settings window ") + language);
            // The full title is the window's own title, the preset's name and the product, joined
            // by dashes, for example “… — Family holiday videos 2024, … — Talvo”.
            EXPECT_EQ(*HV::Testing::shownWindowTitle(settingsWindow),
                      SettingsWindow::title() + QStringLiteral(" \u2014 ") + names[index] + QStringLiteral(" \u2014 Talvo"));
            // The file name holds only the index of the name, so pictures from the German round
            // would overwrite the English ones.
            if (language == QStringLiteral("en"))
                HV::Testing::saveScreenshot(settingsWindow, QStringLiteral("SettingsWindow-LongPresetName-%1").arg(index));
        }
        settingsWindow->close();
        // Waits for the deletion and not just for the hiding, so that the next round's open() does
        // not meet the old window.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !settingsWindow; }));

        // The picker's sheet at 880 × 660 and at its smallest.
        Q_EMIT picker->presetMenu()->aboutToShow();
        for (QAction* action : picker->presetMenu()->actions()) {
            if (action->text() == QStringLiteral("Manage Presets..."))
                action->trigger();
        }
        QPointer<QDialog> sheet = picker->presetManagementSheet();
        // The condition dereferences the sheet, so the null check comes first.
        ASSERT_TRUE(sheet && HV::Testing::waitUntil([&] { return sheet->isVisible(); }));
        auto* standalone = sheet->findChild<PresetsSettingsView*>();
        ASSERT_TRUE(standalone);
        for (const QSize size : {QSize(880, 660), sheet->minimumSize()}) {
            sheet->resize(size);
            // On a real display the window system may apply a new size later, and measuring before
            // that would test the old one.
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->size() == size; }));
            for (qsizetype index = 0; index < names.size(); ++index) {
                // The name is set on the preset directly this time, not typed into its row, so the
                // open sheet also has to follow a change made elsewhere.
                preset->setName(names[index]);
                QCoreApplication::processEvents();
                // Size and language go into the message, because the same names are checked at two
                // sizes in each language.
                expectWhole(standalone, preset, QStringLiteral("sheet %1x%2 %3").arg(size.width()).arg(size.height()).arg(language));
                if (language == QStringLiteral("en") && size == sheet->minimumSize())
                    HV::Testing::saveScreenshot(sheet, QStringLiteral("PresetsSheet-LongPresetName-%1").arg(index));
            }
        }
        sheet->close();
        // The sheet must be gone before the language changes, so that the next round gets a newly
        // made one.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !sheet; }));
    }
    clips->removeAllFiles();
}
