#include "PresetsPaneTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/SettingsPanes/BinariesSettingsPane.h"
#include "Talvo_4/SettingsPanes/SubtitlesSettingsPane.h"
#include "Talvo_4/Shared/CommitableTextField.h"

#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/ScalingView.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Presets/SpeechPresets.h"

#include "HVCoreUI/Settings/SettingsWindow.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PresetsPaneTesting;

namespace {

class PresetsPaneKeysTest : public PresetsPaneTest
{
protected:
    // The settings window's body in a window of its own, titled "Settings".
    PresetsSettingsView* showPane()
    {
        m_host = std::make_unique<QWidget>();
        m_host->setWindowTitle(QStringLiteral("Settings"));
        auto* layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = static_cast<PresetsSettingsView*>(PresetsSettingsPane().makeBody());
        layout->addWidget(view);
        m_host->resize(900, 640);
        EXPECT_TRUE(HV::Testing::showActivated(m_host.get()));
        QCoreApplication::processEvents();
        return view;
    }

    // The stored dictionary of the preset, as the settings store has it now.
    static QVariantMap stored(const Preset& preset)
    {
        return registry().store().storedObject(PresetRegistry::persistenceKey(preset.id())).toMap();
    }

    static QAction* menuEntry(PresetCell* cell, const QString& title)
    {
        for (QAction* action : cell->menuButton()->menu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    static void pickInPopUp(QComboBox* box, const QString& text)
    {
        const int row = box->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(HV::Testing::waitUntil([list] { return list->isVisible(); }));
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        ASSERT_TRUE(HV::Testing::waitUntil([list] { return !list->isVisible(); }));
    }

    // The centre of the row's name in the list's viewport.
    static QPoint nameCentre(PresetList* list, const Preset* preset)
    {
        PresetCell* cell = list->cell(preset);
        EXPECT_TRUE(cell);
        if (!cell)
            return {};
        return cell->nameField()->mapTo(list->listWidget()->viewport(), cell->nameField()->rect().center());
    }

    std::unique_ptr<QWidget> m_host;
};

} // namespace

// After "Duplicate" the copy's name field takes the focus once; a click in
// the Search field then keeps the focus there: every key filters, Return
// renames nothing, also after the field was cleared.
TEST_F(PresetsPaneKeysTest, TypingInTheSearchFieldOnlyFilters)
{
    const struct {
        const char* duplicated;
        const char* typed;
    } cases[] = {{"PNG", "PNG"}, {"GIF Animation", "GIF"}};
    PresetsSettingsView* view = showPane();
    PresetList* list = view->presetList();
    for (const auto& entry : cases) {
        Preset* original = named(QString::fromUtf8(entry.duplicated));
        ASSERT_TRUE(original);
        list->searchField()->clear();
        view->setSelectedPreset(original);
        ASSERT_TRUE(list->cell(original));
        menuEntry(list->cell(original), QStringLiteral("Duplicate"))->trigger();
        const QString copyName = original->name() + QStringLiteral(" (Copy)");
        Preset* copy = registry().presetNamed(copyName);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(HV::Testing::waitUntil([&] {
            PresetCell* row = list->cell(copy);
            return row && row->nameField()->hasFocus() && row->isRenaming();
        }));

        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(list->searchField(), Qt::LeftButton);
            list->searchField()->selectAll();
            QTest::keyClick(list->searchField(), Qt::Key_Backspace);
            QTest::keyClicks(list->searchField(), QString::fromUtf8(entry.typed));
            QTest::keyClick(list->searchField(), Qt::Key_Return);
            QCoreApplication::processEvents();
            EXPECT_EQ(list->searchField()->text(), QString::fromUtf8(entry.typed)) << entry.typed;
            EXPECT_EQ(QApplication::focusWidget(), list->searchField()) << entry.typed;
            EXPECT_EQ(copy->name(), copyName) << entry.typed;
            EXPECT_EQ(stored(*copy).value(QStringLiteral("ZQName")).toString(), copyName) << entry.typed;
            EXPECT_TRUE(list->presets().contains(copy)) << entry.typed;
            // The row shows the copy's name from its start.
            EXPECT_EQ(list->cell(copy)->nameField()->cursorPosition(), 0) << entry.typed;
        }
        HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("PresetsPane-SearchAfterDuplicate"));
    }
}

// A single click on a preset's name selects it; a rename begins only from
// the menu, a double click or Return on the current row, and Escape leaves
// it without a change.
TEST_F(PresetsPaneKeysTest, AClickSelectsAndRenamingBeginsOnRequest)
{
    Preset* mp3 = registry().addPreset(PresetClass::of<MP3Preset>(), QStringLiteral("Tunes"));
    Preset* aac = named(QStringLiteral("AAC"));
    ASSERT_TRUE(mp3 && aac);
    PresetsSettingsView* view = showPane();
    PresetList* list = view->presetList();
    view->setSelectedPreset(aac);
    QTest::mouseClick(list->listWidget()->viewport(), Qt::LeftButton, {}, nameCentre(list, mp3));
    EXPECT_EQ(view->selectedPreset(), mp3);
    // The clicked row is the one highlighted, also when it was partly
    // scrolled out of view.
    ASSERT_EQ(list->listWidget()->selectedItems().size(), 1);
    EXPECT_EQ(list->listWidget()->itemWidget(list->listWidget()->selectedItems().first()), list->cell(mp3));
    EXPECT_FALSE(list->cell(mp3)->isRenaming());
    EXPECT_FALSE(list->cell(mp3)->nameField()->hasFocus());
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("PresetsPane-ClickSelects"));

    enum class Start { doubleClick, returnKey, menu };
    const struct {
        Start start;
        const char* newName;
    } starts[] = {{Start::doubleClick, "Tunes A"}, {Start::returnKey, "Tunes B"}, {Start::menu, "Tunes C"}};
    for (const auto& entry : starts) {
        const QString before = mp3->name();
        view->setSelectedPreset(mp3);
        const auto begin = [&] {
            switch (entry.start) {
            case Start::doubleClick:
                QTest::mouseDClick(list->listWidget()->viewport(), Qt::LeftButton, {}, nameCentre(list, mp3));
                break;
            case Start::returnKey:
                list->listWidget()->setFocus();
                QTest::keyClick(list->listWidget(), Qt::Key_Return);
                break;
            case Start::menu: menuEntry(list->cell(mp3), QStringLiteral("Rename"))->trigger(); break;
            }
        };
        // Escape leaves the name as it was.
        begin();
        PresetCell* cell = list->cell(mp3);
        ASSERT_TRUE(HV::Testing::waitUntil([cell] { return cell->isRenaming() && cell->nameField()->hasFocus(); }))
            << int(entry.start);
        QTest::keyClicks(cell->nameField(), QStringLiteral("dropped"));
        QTest::keyClick(cell->nameField(), Qt::Key_Escape);
        EXPECT_FALSE(cell->isRenaming());
        EXPECT_EQ(cell->nameField()->text(), before);
        EXPECT_EQ(mp3->name(), before);
        // Return commits the typed name.
        begin();
        cell = list->cell(mp3);
        ASSERT_TRUE(HV::Testing::waitUntil([cell] { return cell->isRenaming() && cell->nameField()->hasFocus(); }))
            << int(entry.start);
        cell->nameField()->selectAll();
        QTest::keyClicks(cell->nameField(), QString::fromUtf8(entry.newName));
        QTest::keyClick(cell->nameField(), Qt::Key_Return);
        EXPECT_EQ(mp3->name(), QString::fromUtf8(entry.newName));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return list->cell(mp3) && !list->cell(mp3)->isRenaming(); }));
        EXPECT_EQ(view->selectedPreset(), mp3);
    }
}

// The list is one Tab stop: Tab goes from the search field to the list and
// on past it; the arrow keys walk the rows (the editor follows), Space
// switches the current one on or off.
TEST_F(PresetsPaneKeysTest, TheListIsOneTabStopWalkedWithTheArrowKeys)
{
    PresetsSettingsView* view = showPane();
    PresetList* list = view->presetList();
    list->searchField()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list->searchField(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list->listWidget());
    const QList<Preset*> rows = list->presets();
    ASSERT_GE(rows.size(), 3);
    view->setSelectedPreset(rows.first());
    QTest::keyClick(list->listWidget(), Qt::Key_Down);
    QTest::keyClick(list->listWidget(), Qt::Key_Down);
    EXPECT_EQ(view->selectedPreset(), rows.at(2));
    EXPECT_EQ(list->listWidget()->currentRow(), 2);
    QTest::keyClick(list->listWidget(), Qt::Key_Up);
    EXPECT_EQ(view->selectedPreset(), rows.at(1));
    const bool wasEnabled = rows.at(1)->isEnabled();
    QTest::keyClick(list->listWidget(), Qt::Key_Space);
    EXPECT_EQ(rows.at(1)->isEnabled(), !wasEnabled);
    QTest::keyClick(list->listWidget(), Qt::Key_Space);
    EXPECT_EQ(rows.at(1)->isEnabled(), wasEnabled);
    // No control of a row takes the focus from the keyboard.
    for (Preset* preset : rows) {
        PresetCell* cell = list->cell(preset);
        EXPECT_EQ(cell->enabledSwitch()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(cell->nameField()->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(cell->menuButton()->focusPolicy(), Qt::NoFocus);
    }
    QTest::keyClick(list->listWidget(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_TRUE(next);
    EXPECT_FALSE(list->isAncestorOf(next)) << next->metaObject()->className();
}

// The window's title carries the selected preset's name while the pane is
// on screen, follows a rename and goes when the pane leaves.
TEST_F(PresetsPaneKeysTest, TheWindowSubtitleNamesTheSelectedPreset)
{
    Preset* mp4 = registry().addPreset(PresetClass::of<MP4Preset>(), QStringLiteral("Clips"));
    PresetsSettingsView* view = showPane();
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Settings \u2014 ") + view->selectedPreset()->name());
    view->setSelectedPreset(mp4);
    EXPECT_EQ(view->windowSubtitle(), QStringLiteral("Clips"));
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Settings \u2014 Clips"));
    mp4->setName(QStringLiteral("Clips Mine"));
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Settings \u2014 Clips Mine"));
    view->hide();
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Settings"));
    view->show();
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Settings \u2014 Clips Mine"));
}

// In the settings window, the pane that follows the presets pane shows the
// window's own title, without the name of a preset it does not show.
TEST_F(PresetsPaneKeysTest, ThePanesAfterThePresetsPaneShowTheWindowsOwnTitle)
{
    Preset* aac = registry().addPreset(PresetClass::of<AACPreset>(), QStringLiteral("Title AAC"));
    std::optional<QString> selection = PresetsSettingsPane::paneIdentifier;
    SettingsWindow window({std::make_shared<PresetsSettingsPane>(), std::make_shared<BinariesSettingsPane>(),
                           std::make_shared<SubtitlesSettingsPane>()},
                          SettingsView::Selection::variable(&selection));
    const QString own = window.windowTitle();
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    for (const QString& other : {BinariesSettingsPane::paneIdentifier, SubtitlesSettingsPane::paneIdentifier}) {
        SCOPED_TRACE(other.toStdString());
        window.view()->setSelectedPaneIdentifier(PresetsSettingsPane::paneIdentifier);
        auto* presets = window.findChild<PresetsSettingsView*>();
        ASSERT_TRUE(presets);
        presets->setSelectedPreset(aac);
        EXPECT_EQ(window.windowTitle(), own + QStringLiteral(" \u2014 Title AAC")) << window.windowTitle().toStdString();
        window.view()->setSelectedPaneIdentifier(other);
        EXPECT_EQ(window.windowTitle(), own) << window.windowTitle().toStdString();
    }
    HV::Testing::saveScreenshot(&window, QStringLiteral("SettingsWindow-SubtitlesAfterPresets"));
}

// A preset added while the list is filtered is selected and listed: a
// search that would hide it goes, one that lists it stays.
TEST_F(PresetsPaneKeysTest, APresetAddedWhileTheListIsFilteredIsListed)
{
    PresetsSettingsView* view = showPane();
    PresetList* list = view->presetList();
    const struct {
        const char* search;
        const char* name;
        const char* searchAfter;
    } cases[] = {
        {"MP4", "Filtered Tunes", ""},
        {"Kept", "Kept Tunes", "Kept"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.search);
        list->searchField()->setText(QString::fromUtf8(entry.search));
        view->showAddPreset();
        AddPresetView* sheet = view->addPresetSheet();
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->isVisible(); }));
        sheet->setType(AddPresetView::PresetType::audio);
        sheet->setPresetClass(&PresetClass::of<AACPreset>());
        sheet->setName(QString::fromUtf8(entry.name));
        ASSERT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Add Preset")));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->addPresetSheet(); }));
        Preset* added = registry().presetNamed(QString::fromUtf8(entry.name));
        ASSERT_TRUE(added);
        EXPECT_EQ(view->selectedPreset(), added);
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return list->currentCell() && list->currentCell()->preset() == added; }));
        EXPECT_EQ(list->searchField()->text(), QString::fromUtf8(entry.searchAfter));
        HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("PresetsPane-AddedWhileFiltered-%1").arg(entry.search));
    }
}

// A name of blanks only is refused like an empty one, in a rename and in
// the add sheet.
TEST_F(PresetsPaneKeysTest, ABlankNameIsRefusedLikeAnEmptyOne)
{
    Preset* mp4 = named(QStringLiteral("MP4"));
    ASSERT_TRUE(mp4);
    AddPresetView sheet(std::nullopt);
    for (const char* blank : {"", " ", "   ", "\t", " \u00a0 "}) {
        const QString text = QString::fromUtf8(blank);
        const std::optional<PresetCell::ValidationError> error = PresetCell::validate(text, *mp4, registry());
        ASSERT_TRUE(error) << blank;
        EXPECT_EQ(error->kind(), PresetCell::ValidationError::Kind::emptyName) << blank;
        sheet.setName(text);
        EXPECT_EQ(sheet.validate(), AddPresetView::ValidationResult::empty) << blank;
        EXPECT_FALSE(sheet.addButton()->isEnabled()) << blank;
        EXPECT_EQ(sheet.addPreset(), nullptr) << blank;
    }
    EXPECT_EQ(sheet.errorLabel()->text(), QStringLiteral("Preset name cannot be empty."));
    sheet.setName(QStringLiteral(" Padded "));
    EXPECT_EQ(sheet.validate(), AddPresetView::ValidationResult::valid);

    PresetsSettingsView* view = showPane();
    PresetCell* cell = view->presetList()->cell(mp4);
    ASSERT_TRUE(cell);
    cell->beginRename();
    cell->nameField()->setText(QStringLiteral("   "));
    QTest::keyClick(cell->nameField(), Qt::Key_Return);
    QMessageBox* alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Preset name cannot be empty."));
    EXPECT_EQ(mp4->name(), QStringLiteral("MP4"));
    alert->accept();
}

// The add sheet's proposed name follows the chosen preset until the user
// types one.
TEST_F(PresetsPaneKeysTest, TheProposedNameFollowsTheChosenPreset)
{
    AddPresetView sheet(MediaFile::FileType::audio);
    sheet.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet.isVisible(); }));
    const struct {
        AddPresetView::PresetType type;
        const PresetClass* chosen;
    } cases[] = {
        {AddPresetView::PresetType::audio, &PresetClass::of<WAVPreset>()},
        {AddPresetView::PresetType::audio, &PresetClass::of<FLACPreset>()},
        {AddPresetView::PresetType::text, &PresetClass::of<SpeechToTextPreset>()},
    };
    for (const auto& entry : cases) {
        sheet.setType(entry.type);
        pickInPopUp(sheet.classPicker(), entry.chosen->defaultName());
        EXPECT_EQ(sheet.presetClass(), entry.chosen);
        EXPECT_EQ(sheet.name(), AddPresetView::defaultName(*entry.chosen)) << entry.chosen->defaultName().toStdString();
    }
    HV::Testing::saveScreenshot(&sheet, QStringLiteral("AddPresetView-NameFollowsPreset"));
    // A typed name stays.
    sheet.setType(AddPresetView::PresetType::audio);
    sheet.nameField()->setFocus();
    sheet.nameField()->selectAll();
    QTest::keyClicks(sheet.nameField(), QStringLiteral("My Tunes"));
    pickInPopUp(sheet.classPicker(), PresetClass::of<WAVPreset>().defaultName());
    EXPECT_EQ(sheet.name(), QStringLiteral("My Tunes"));
}

namespace {

// Escape in an open drop-down of the add sheet closes the drop-down only.
void escapeClosesOnlyTheDropDown()
{
    AddPresetView sheet(std::nullopt);
    sheet.setType(AddPresetView::PresetType::custom);
    ASSERT_TRUE(HV::Testing::showActivated(&sheet));
    for (QComboBox* box : {sheet.typePicker(), sheet.containerPicker(), sheet.audioFormatPicker()}) {
        const int before = box->currentIndex();
        box->setFocus();
        box->showPopup();
        QAbstractItemView* popUp = box->view();
        ASSERT_TRUE(HV::Testing::waitUntil([popUp] { return popUp->isVisible(); }));
        QTest::keyClick(popUp, Qt::Key_Escape);
        ASSERT_TRUE(HV::Testing::waitUntil([popUp] { return !popUp->isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(sheet.isVisible()) << box->accessibleName().toStdString();
        EXPECT_EQ(sheet.result(), 0);
        EXPECT_EQ(box->currentIndex(), before);
    }
    // Escape outside a pop-up still cancels the sheet.
    QTest::keyClick(sheet.nameField(), Qt::Key_Escape);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !sheet.isVisible(); }));
}

} // namespace

TEST_F(PresetsPaneKeysTest, EscapeInAnOpenDropDownClosesOnlyTheDropDown)
{
    escapeClosesOnlyTheDropDown();
}

// The same on an X display, where the pop-up and the sheet are windows of
// the display server.
class PresetsPaneKeysOnDisplay : public PresetsPaneKeysTest
{
};

TEST_F(PresetsPaneKeysOnDisplay, EscapeInAnOpenDropDownClosesOnlyTheDropDown)
{
    escapeClosesOnlyTheDropDown();
}

// An edit in the editor is written to the store when it is committed, with
// the pane still on screen (a crash later loses nothing).
TEST_F(PresetsPaneKeysTest, AnEditIsWrittenWhenItIsCommitted)
{
    Preset* aac = registry().addPreset(PresetClass::of<AACPreset>(), QStringLiteral("My AAC"));
    PresetsSettingsView* view = showPane();
    view->setSelectedPreset(aac);
    auto* quality = view->settingsContent()->findChild<AudioQualitySection*>();
    ASSERT_TRUE(quality);
    pickInPopUp(quality->quality()->comboBox(), QStringLiteral("Custom"));
    EXPECT_TRUE(HV::Testing::waitUntil([&] {
        return stored(*aac).value(QStringLiteral("ZQAudioFormat")).toMap().value(QStringLiteral("ZQAudioQuality")).toInt()
               == int(Format::Quality::custom);
    }));
    NumberField* bitrate = quality->bitrate()->field();
    // The drop-down's pop-up took the activation; the window has it again.
    QApplication::setActiveWindow(m_host.get());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == m_host.get(); }));
    bitrate->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(bitrate->hasFocus());
    bitrate->selectAll();
    QTest::keyClicks(bitrate, QStringLiteral("200"));
    QTest::keyClick(bitrate, Qt::Key_Tab);
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return stored(*aac).value(QStringLiteral("ZQAudioFormat")).toMap().value(QStringLiteral("ZQAudioBitrate")).toInt()
               == 200;
    }));
    EXPECT_TRUE(view->isVisible());

    // The registry read afresh from the store has the edit.
    PresetRegistry::Configuration readOnly;
    readOnly.isReadOnly = true;
    PresetRegistry again(registry().store(), readOnly);
    Preset* reread = nullptr;
    for (Preset* preset : again.availablePresets()) {
        if (preset->id() == aac->id())
            reread = preset;
    }
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->dictionaryRepresentation(), aac->dictionaryRepresentation());
}

// "Reset to Default Settings..." in the row's menu puts back the resize and
// the frame rate, the editor shows the defaults at once and the store holds
// them.
TEST_F(PresetsPaneKeysTest, ResetPutsBackWhatTheUserChanged)
{
    Preset* web = registry().addPreset(PresetClass::of<MP4Preset>(), QStringLiteral("Web MP4"));
    auto* mp4 = static_cast<MP4Preset*>(web);
    PresetsSettingsView* view = showPane();
    view->setSelectedPreset(web);
    auto* scaling = view->settingsContent()->findChild<ScalingView*>();
    ASSERT_TRUE(scaling);
    scaling->resizeToggle()->click();
    EXPECT_TRUE(mp4->videoFormat().scaling().has_value());
    mp4->videoFormat().setFramerate(VideoFormat::Framerate{12, std::nullopt, std::nullopt});
    registry().savePreset(*web);

    menuEntry(view->presetList()->cell(web), QStringLiteral("Reset to Default Settings..."))->trigger();
    QMessageBox* question = openAlert();
    ASSERT_TRUE(question && HV::Testing::pressButton(question, QStringLiteral("Reset")));
    EXPECT_FALSE(mp4->videoFormat().scaling().has_value());
    EXPECT_FALSE(mp4->videoFormat().framerate().has_value());
    const QVariantMap format = stored(*web).value(QStringLiteral("ZQVideoFormat")).toMap();
    EXPECT_FALSE(format.contains(QStringLiteral("ZQSizeRestriction")));
    EXPECT_FALSE(format.contains(QStringLiteral("ZQVideoFramerate")));
    EXPECT_EQ(web->name(), QStringLiteral("Web MP4"));
    scaling = view->settingsContent()->findChild<ScalingView*>();
    ASSERT_TRUE(scaling);
    EXPECT_FALSE(scaling->resizeToggle()->isChecked());
    EXPECT_FALSE(scaling->widthField()->isVisible());
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("PresetsPane-AfterReset"));
}
