/*
 * Drives the presets settings pane through its own widgets and compares what they show with the
 * shared registry and its store. A test usually prepares presets in the registry, calls showPane
 * to put the pane's body in a window, then acts by keys, menu entries or direct calls. Alerts are
 * handled in two steps: the action is triggered, then openAlert polls for the message box and the
 * test presses a button in it. The registry is shared by the whole process, so presets added here
 * last until the base fixture removes them by identifier. Tests of usage events set up a local
 * HTTP server before the action and poll it afterwards.
 */
#include "PresetsPaneTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Adding.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/PresetsPane/PresetsSettingsPane.h"
#include "Talvo_4/Shared/CommitableTextField.h"
#include "Talvo_4/Shared/NoSettingsView.h"

#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/MP4Preset.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include "TalvoUIKit/Editors/WarningView.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PresetsPaneTesting;

namespace {

class PresetsSettingsPaneTest : public PresetsPaneTest
{
protected:
    // The settings window's body, shown in a window of its own.
    PresetsSettingsView* showPane()
    {
        // A second call destroys the earlier window, so view and cell pointers from before it must
        // not be used again.
        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The pane object is a temporary that is gone after this statement, so the body has to
        // work without it. The cast is unchecked and relies on makeBody giving a
        // PresetsSettingsView.
        auto* view = static_cast<PresetsSettingsView*>(PresetsSettingsPane().makeBody());
        // The layout puts the view under the host window, which deletes it; callers only borrow
        // the returned pointer.
        layout->addWidget(view);
        m_host->resize(900, 640);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(HV::Testing::showActivated(m_host.get()));
        // Handles what showing the window has queued before a test reads the widgets.
        QCoreApplication::processEvents();
        return view;
    }

    // Keeps the order of the presets, so that comparing two results compares the order as well.
    static QStringList names(const QList<Preset*>& presets)
    {
        QStringList result;
        for (const Preset* preset : presets)
            result.append(preset->name());
        return result;
    }

    // Destroyed with the fixture, which is after TearDown: a pane still open sees the added
    // presets being removed from the registry.
    std::unique_ptr<QWidget> m_host;
};

} // namespace

// The pane lists every preset by name, letter case aside, and shows the
// first one's editor with its preview button; the search keeps the names
// that hold its text.
TEST_F(PresetsSettingsPaneTest, ListsByNameSelectsTheFirstAndSearches)
{
    const PresetsSettingsPane pane;
    EXPECT_EQ(pane.id(), QStringLiteral("com.halvard.talvo.presets"));
    EXPECT_EQ(pane.name(), QStringLiteral("Presets"));
    EXPECT_EQ(pane.enhancedIcon().systemImage, QStringLiteral("wrench.adjustable.fill"));
    EXPECT_FALSE(pane.requiresScrollView());

    // A digit sorts before letters, which should put this preset in the first row. It is added
    // before the pane is shown, so the list holds it from the start.
    registry().addPreset(PresetClass::of<MP3Preset>(), QStringLiteral("0 first tunes"));
    PresetsSettingsView* view = showPane();
    const QList<Preset*> listed = view->presetList()->presets();
    ASSERT_EQ(listed.size(), registry().availablePresets().size());
    QStringList sortedNames = names(listed);
    // The sort is stable, so names that differ only in letter case keep the order in which the
    // pane listed them. "mp4" before "MP4" passes, and so does the reverse.
    std::stable_sort(sortedNames.begin(), sortedNames.end(),
                     [](const QString& left, const QString& right) { return left.compare(right, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names(listed), sortedNames);
    EXPECT_EQ(listed.first()->name(), QStringLiteral("0 first tunes"));
    EXPECT_EQ(view->selectedPreset(), listed.first());
    EXPECT_EQ(view->presetList()->listWidget()->currentRow(), 0);
    ASSERT_NE(view->settingsContent(), nullptr);
    EXPECT_FALSE(view->showsNoSettings());
    // An empty registry would show the shared no-settings view with its
    // "Add Preset..." button.
    auto* empty = qobject_cast<NoSettingsView*>(view->emptyView());
    // The view exists although the registry has presets, so its text and button can be checked
    // without emptying the shared registry.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->textLabel()->text(), QStringLiteral("No Presets"));
    EXPECT_EQ(empty->additionalContent()->objectName(), QStringLiteral("AddFirstPresetButton"));
    ASSERT_NE(view->previewButton(), nullptr);
    EXPECT_FALSE(view->previewButton()->isHidden());

    // Choosing a row shows its preset with its own editor (every kind has
    // one now).
    Preset* pdf = named(QStringLiteral("PDF"));
    ASSERT_TRUE(pdf);
    // No search text is set yet, so a preset's position in the listed presets is also its row.
    view->presetList()->listWidget()->setCurrentRow(int(listed.indexOf(pdf)));
    EXPECT_EQ(view->selectedPreset(), pdf);
    EXPECT_FALSE(view->showsNoSettings());
    EXPECT_NE(view->settingsContent(), nullptr);

    Preset* mp4 = named(QStringLiteral("MP4"));
    ASSERT_TRUE(mp4);
    // Selected before the search, so that the checks below can tell a selection that stays from
    // one that follows the list.
    view->setSelectedPreset(mp4);
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("PresetsPane-MP4"));

    // Typed in lower case, so finding "MP4" also shows that the search ignores letter case.
    QTest::keyClicks(view->presetList()->searchField(), QStringLiteral("mp4"));
    for (const Preset* preset : view->presetList()->presets())
        EXPECT_TRUE(preset->name().contains(QStringLiteral("mp4"), Qt::CaseInsensitive)) << preset->name().toStdString();
    EXPECT_TRUE(view->presetList()->presets().contains(mp4));
    view->presetList()->searchField()->setText(QStringLiteral("no such preset at all"));
    EXPECT_TRUE(view->presetList()->presets().isEmpty());
    // The search only narrows the list: with no row left, the selected preset and its editor stay
    // as they were.
    EXPECT_EQ(view->selectedPreset(), mp4);
    EXPECT_NE(view->settingsContent(), nullptr);
}

// Renames are checked within the kind of output: empty names and another
// preset's exact name are refused (the field goes back), everything else
// is taken.
TEST_F(PresetsSettingsPaneTest, RenamesAreCheckedWithinTheKindOfOutput)
{
    Preset* mp4 = named(QStringLiteral("MP4"));
    Preset* hevc = named(QStringLiteral("HEVC (H.265)"));
    Preset* mp3 = named(QStringLiteral("MP3"));
    // named() reports a missing preset but still returns null, so the test has to stop here before
    // the pointers are used.
    ASSERT_TRUE(mp4 && hevc && mp3);
    using Kind = PresetCell::ValidationError::Kind;
    const struct {
        const char* typed;
        // No value means that the name is accepted.
        std::optional<Kind> expected;
    } cases[] = {
        {"", Kind::emptyName},
        {"HEVC (H.265)", Kind::duplicateName},
        {"MP4", std::nullopt},  // its own name
        {"hevc (h.265)", std::nullopt}, // letter case counts
        {"MP3", std::nullopt},  // an audio preset's name
        {" ", Kind::emptyName},  // blanks only read as an empty name
    };
    for (const auto& entry : cases) {
        // The preset being renamed is passed along with the name, so that "MP4" typed for MP4
        // itself does not count as a duplicate, while HEVC's name does.
        const std::optional<PresetCell::ValidationError> error =
            PresetCell::validate(QString::fromUtf8(entry.typed), *mp4, registry());
        EXPECT_EQ(error ? std::optional<Kind>(error->kind()) : std::nullopt, entry.expected) << entry.typed;
    }

    PresetsSettingsView* view = showPane();
    PresetCell* cell = view->presetList()->cell(mp4);
    ASSERT_TRUE(cell);
    const struct {
        QString typed;
        QString message;
    } refused[] = {{hevc->name(), QStringLiteral("A preset with that name already exists.")},
                   {QString(), QStringLiteral("Preset name cannot be empty.")}};
    for (const auto& entry : refused) {
        cell->beginRename();
        cell->nameField()->setText(entry.typed);
        // Return commits the name. The key click has to come back with the alert still open, since
        // the alert is only looked for and closed by the lines after it.
        QTest::keyClick(cell->nameField(), Qt::Key_Return);
        QMessageBox* alert = openAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(), entry.message);
        // Checked while the alert is still open: the field has gone back to the old name before
        // the user answers, and the preset itself was not renamed.
        EXPECT_EQ(cell->nameField()->text(), QStringLiteral("MP4"));
        EXPECT_EQ(mp4->name(), QStringLiteral("MP4"));
        if (entry.typed.isEmpty())
            HV::Testing::saveScreenshot(alert, QStringLiteral("PresetsPane-EmptyNameAlert"));
        alert->accept();
        // openAlert takes whichever message box is visible, so this one must be gone before the
        // next round or it could be mistaken for the new one.
        ASSERT_TRUE(HV::Testing::waitUntil([alert] { return !alert->isVisible(); }));
    }
}

// "Duplicate" names the copy "(Copy)", then "(Copy 1)", ... over every kind,
// selects it and gives its name field the focus; removing the selected
// preset selects the first one left; "Reset..." asks and then writes the
// preset's dictionary.
TEST_F(PresetsSettingsPaneTest, DuplicateResetAndRemove)
{
    // Uses a preset called "Video" if the registry has one and adds one otherwise, so the names
    // expected below hold either way.
    Preset* video = registry().presetNamed(QStringLiteral("Video"));
    if (!video)
        video = registry().addPreset(PresetClass::of<MP4Preset>(), QStringLiteral("Video"));
    EXPECT_EQ(PresetCell::duplicateName(*video, registry()), QStringLiteral("Video (Copy)"));
    // An audio preset takes the name on purpose. Renaming would allow the same name in another
    // kind, but a copy's name has to be free in every kind, so the proposal moves on to "Video
    // (Copy 1)".
    Preset* taken = registry().addPreset(PresetClass::of<MP3Preset>(), QStringLiteral("Video (Copy)"));
    EXPECT_EQ(PresetCell::duplicateName(*video, registry()), QStringLiteral("Video (Copy 1)"));
    // Frees the name again, since the duplicate made below is expected to be called "Video
    // (Copy)".
    registry().removePreset(*taken);

    PresetsSettingsView* view = showPane();
    view->setSelectedPreset(video);
    PresetCell* cell = view->presetList()->cell(video);
    ASSERT_TRUE(cell);
    const QList<QAction*> entries = cell->menuButton()->menu()->actions();
    // The separator is an action too and counts as one of the five. The entries are used by
    // position from here on.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.at(0)->text(), QStringLiteral("Rename"));
    EXPECT_EQ(entries.at(1)->text(), QStringLiteral("Remove..."));
    EXPECT_EQ(entries.at(2)->text(), QStringLiteral("Duplicate"));
    EXPECT_TRUE(entries.at(3)->isSeparator());
    EXPECT_EQ(entries.at(4)->text(), QStringLiteral("Reset to Default Settings..."));
    entries.at(2)->trigger();
    Preset* copy = registry().presetNamed(QStringLiteral("Video (Copy)"));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id(), video->id());
    EXPECT_EQ(view->selectedPreset(), copy);
    // The focus may come later than the menu entry's action, and the new row may not exist at
    // once, so the cell is looked up again on each try. On failure the message names the widget
    // that has the focus instead.
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        PresetCell* row = view->presetList()->cell(copy);
        return row && row->nameField()->hasFocus();
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->parentWidget()->objectName()) : "")
        << " active " << (QApplication::activeWindow() == m_host.get());
    // The row that is current in the list must be the copy's, found by its position among the
    // listed presets.
    EXPECT_EQ(view->presetList()->listWidget()->currentItem(),
              view->presetList()->listWidget()->item(int(view->presetList()->presets().indexOf(copy))));
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("PresetsPane-Duplicate"));

    // Reset: Cancel keeps the stored dictionary away, "Reset" writes it.
    SettingsManager& store = registry().store();
    const QString key = PresetRegistry::persistenceKey(copy->id());
    EXPECT_EQ(key, QStringLiteral("ZQPresetPersistence_") + copy->id());
    // Storing an invalid QVariant leaves no readable entry under the key. An entry found later
    // must therefore have been written by the reset.
    store.storeObject(QVariant(), key);
    PresetCell* copyCell = view->presetList()->cell(copy);
    copyCell->confirmReset();
    QMessageBox* question = openAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), QStringLiteral("Do you really want to reset this preset to its default settings?"));
    EXPECT_EQ(question->informativeText(), QStringLiteral("Any modifications made to this preset will be lost."));
    ASSERT_TRUE(HV::Testing::pressButton(question, QStringLiteral("Cancel")));
    // Cancel must not have written anything, so the key is still without an entry.
    EXPECT_FALSE(store.storedObject(key).isValid());
    copyCell->confirmReset();
    question = openAlert();
    // The && keeps a null question from reaching pressButton.
    ASSERT_TRUE(question && HV::Testing::pressButton(question, QStringLiteral("Reset")));
    EXPECT_TRUE(store.storedObject(key).isValid());
    // The reset changes the preset in place: the same object is still registered, and it keeps its
    // name.
    EXPECT_EQ(registry().presetNamed(QStringLiteral("Video (Copy)")), copy);

    // Removing the selected copy selects the first preset by name.
    view->presetList()->cell(copy)->confirmRemoval();
    question = openAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), QStringLiteral("Do you really want to remove this preset?"));
    EXPECT_EQ(question->informativeText(), QStringLiteral("This action cannot be undone."));
    ASSERT_TRUE(HV::Testing::pressButton(question, QStringLiteral("Delete")));
    // Looked up by name, because the copy's pointer should not be used once the preset has been
    // removed.
    EXPECT_FALSE(registry().presetNamed(QStringLiteral("Video (Copy)")));
    // The registry's sorted order and the list's order agree, so the first sorted preset is the
    // one in row 0.
    EXPECT_EQ(view->selectedPreset(), registry().sortedPresets().first());
    EXPECT_EQ(view->presetList()->listWidget()->currentRow(), 0);
}

// Leaving the pane writes the whole registry.
TEST_F(PresetsSettingsPaneTest, LeavingThePaneSavesTheRegistry)
{
    SettingsManager& store = registry().store();
    const QString identifiers = QStringLiteral("ZQPresetIdentifiers");
    PresetsSettingsView* view = showPane();
    // Cleared only after the pane is shown, so that a save made while opening it cannot satisfy
    // the check below.
    store.storeObject(QVariant(), identifiers);
    ASSERT_FALSE(store.storedObject(identifiers).isValid());
    // No events are processed between hiding and checking, so the save has to happen within hide()
    // itself.
    view->hide();
    EXPECT_TRUE(store.storedObject(identifiers).isValid());
    // One identifier is stored for each preset in the registry, not just for those that changed.
    EXPECT_EQ(store.storedObject(identifiers).toStringList().size(), registry().availablePresets().size());
}

// Showing a preset's editor and leaving the pane, with no edit of the
// user's, changes no preset: what is stored of it stays as it was (the
// registry keeps a stored entry that could not be read until its preset
// changes, which this would defeat).
TEST_F(PresetsSettingsPaneTest, ShowingAPresetAndLeavingChangesNoPreset)
{
    SettingsManager& store = registry().store();
    for (const QString& name : {QStringLiteral("JPEG"), QStringLiteral("PNG"), QStringLiteral("HEIC"),
                                QStringLiteral("MP3"), QStringLiteral("MP4")}) {
        SCOPED_TRACE(name.toStdString());
        Preset* preset = named(name);
        ASSERT_TRUE(preset);
        // Saved first, so that the store holds an entry for the preset's present state and the
        // comparison starts from there.
        registry().savePreset(*preset);
        const PersistedDictionary before = preset->dictionaryRepresentation();
        const QVariant storedBefore = store.storedObject(PresetRegistry::persistenceKey(preset->id()));
        PresetsSettingsView* view = showPane();
        view->setSelectedPreset(preset);
        QCoreApplication::processEvents();
        // Hiding saves the registry, and destroying the window after it also brings in whatever
        // the editors do as they go away. Only then are the values compared.
        view->hide();
        m_host.reset();
        // Both are needed: the first finds a change in the preset itself, the second a change in
        // what is stored of it.
        EXPECT_EQ(preset->dictionaryRepresentation(), before);
        EXPECT_EQ(store.storedObject(PresetRegistry::persistenceKey(preset->id())), storedBefore);
    }
}

// The add sheet proposes a free name, checks it within the kind, adds the
// preset, makes it the pane's selection and reports its creation.
TEST_F(PresetsSettingsPaneTest, AddingAPresetProposesAFreeNameAndReportsIt)
{
    TestHTTPServer server;
    // Declared after the server, so it is destroyed first and the server outlives it.
    const ScopedWebService service(server);
    ASSERT_TRUE(named(QStringLiteral("MP4")));
    // With "MP4" and "MP4 1" both taken, the next free proposal is "MP4 2".
    registry().addPreset(PresetClass::of<MP4Preset>(), QStringLiteral("MP4 1"));
    EXPECT_EQ(AddPresetView::defaultName(PresetClass::of<MP4Preset>()), QStringLiteral("MP4 2"));

    PresetsSettingsView* view = showPane();
    view->showAddPreset();
    AddPresetView* sheet = view->addPresetSheet();
    ASSERT_TRUE(sheet && HV::Testing::waitUntil([sheet] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->type(), AddPresetView::PresetType::video);
    // A proposed name follows the class, made free.
    const QString proposed = sheet->name();
    EXPECT_EQ(proposed, AddPresetView::defaultName(*sheet->presetClass()));
    // Changing the class replaces the proposed name by one for the new class.
    sheet->setPresetClass(&PresetClass::of<MP4Preset>());
    EXPECT_EQ(sheet->name(), QStringLiteral("MP4 2"));
    EXPECT_TRUE(sheet->addButton()->isEnabled());

    // Names: checked on every keystroke, within the kind of output.
    const struct {
        // The type decides which names count as taken. "MP3" is free for a video preset but a
        // duplicate for an audio one, and a custom preset shares its names with the video presets,
        // so "MP4" is taken there.
        AddPresetView::PresetType type;
        QString name;
        AddPresetView::ValidationResult expected;
    } names[] = {
        {AddPresetView::PresetType::video, QString(), AddPresetView::ValidationResult::empty},
        {AddPresetView::PresetType::video, QStringLiteral(" "), AddPresetView::ValidationResult::empty},
        {AddPresetView::PresetType::video, QStringLiteral("MP4"), AddPresetView::ValidationResult::duplicate},
        {AddPresetView::PresetType::video, QStringLiteral("mp4"), AddPresetView::ValidationResult::valid},
        {AddPresetView::PresetType::video, QStringLiteral("MP3"), AddPresetView::ValidationResult::valid},
        {AddPresetView::PresetType::audio, QStringLiteral("MP3"), AddPresetView::ValidationResult::duplicate},
        {AddPresetView::PresetType::custom, QStringLiteral("MP4"), AddPresetView::ValidationResult::duplicate},
    };
    for (const auto& entry : names) {
        // The type goes first, because changing it can put a proposed name in the field and
        // overwrite the one under test.
        sheet->setType(entry.type);
        sheet->setName(entry.name);
        EXPECT_EQ(sheet->validate(), entry.expected) << entry.name.toStdString();
        EXPECT_EQ(sheet->addButton()->isEnabled(), entry.expected == AddPresetView::ValidationResult::valid);
        // Holds for the valid result as well, so a message left from the row before would be
        // noticed.
        EXPECT_EQ(sheet->errorLabel()->text(), AddPresetView::errorMessage(entry.expected));
    }
    // The table ended on the custom type with "MP4" as the name. Going through video makes the
    // next line a real change of type, which then proposes a name.
    sheet->setType(AddPresetView::PresetType::video);
    sheet->setType(AddPresetView::PresetType::custom);
    EXPECT_EQ(sheet->name(), QStringLiteral("My Custom Preset"));
    sheet->setType(AddPresetView::PresetType::image);
    EXPECT_EQ(AddPresetView::initialType(MediaFile::FileType::picture), AddPresetView::PresetType::image);
    // Changing the type also chooses a class: the first one offered for that type.
    EXPECT_EQ(sheet->presetClass(), AddPresetView::presetClasses(AddPresetView::PresetType::image).first());
    sheet->setType(AddPresetView::PresetType::video);
    sheet->setPresetClass(&PresetClass::of<MP4Preset>());
    sheet->nameField()->selectAll();
    // The typing replaces the selected text one character at a time. It passes through "MP4",
    // which is taken, and ends on the free "MP4 2", so the error must be gone again by the last
    // key.
    QTest::keyClicks(sheet->nameField(), AddPresetView::defaultName(PresetClass::of<MP4Preset>()));
    EXPECT_EQ(sheet->name(), QStringLiteral("MP4 2"));
    EXPECT_TRUE(sheet->addButton()->isEnabled());
    EXPECT_FALSE(sheet->errorLabel()->isVisible());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("AddPresetView"));

    QTest::keyClick(sheet->nameField(), Qt::Key_Return);
    // The pane forgets the sheet once it has closed, so a null pointer marks the end of the
    // adding.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->addPresetSheet(); }));
    Preset* added = registry().presetNamed(QStringLiteral("MP4 2"));
    ASSERT_TRUE(added);
    // The identifier is the type identifier, an underscore and an upper-case UUID in groups of 8,
    // 4, 4, 4 and 12 digits. The type identifier is escaped so that characters such as dots match
    // only themselves.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(added->presetTypeIdentifier())
                                   + QStringLiteral("_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(added->id())
                    .hasMatch())
        << added->id().toStdString();
    EXPECT_EQ(view->selectedPreset(), added);
    const QString event = HVAnalytics::appName() + QStringLiteral(".preset.creation.") + added->presetTypeIdentifier();
    // The event travels over HTTP and arrives some time after the preset was added, so the
    // server's record is polled.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return usageEvents(server).contains(event); }, 10000))
        << usageEvents(server).join(QLatin1Char(',')).toStdString();
}

// An advanced custom preset is a fully custom video preset, with only the
// warning and the name; a custom one takes the chosen formats.
TEST_F(PresetsSettingsPaneTest, TheCustomKinds)
{
    TestHTTPServer server;
    const ScopedWebService service(server);
    AddPresetView sheet(std::nullopt);
    sheet.setType(AddPresetView::PresetType::advancedCustom);
    // A widget counts as visible only when its window is shown, so the sheet has to be on screen
    // before the two checks below.
    sheet.show();
    EXPECT_TRUE(sheet.findChild<WarningView*>()->isVisible());
    EXPECT_FALSE(sheet.classPicker()->isVisible());
    HV::Testing::saveScreenshot(&sheet, QStringLiteral("AddPresetView-AdvancedCustom"));
    sheet.setName(QStringLiteral("My Command Line"));
    Preset* fully = sheet.addPreset();
    // The cast gives null both for a preset of another class and for no preset at all, so one
    // check covers both.
    ASSERT_TRUE(dynamic_cast<FullyCustomVideoPreset*>(fully));
    EXPECT_EQ(fully->name(), QStringLiteral("My Command Line"));

    AddPresetView custom(MediaFile::FileType::video);
    custom.setType(AddPresetView::PresetType::custom);
    custom.show();
    EXPECT_TRUE(custom.containerPicker()->isVisible());
    ASSERT_GT(custom.audioFormatPicker()->count(), 1);
    // Picks an entry other than the first, so that the preset can only match if the picker's
    // change has reached it.
    custom.audioFormatPicker()->setCurrentIndex(1);
    const QString audioFormat = custom.audioFormatPicker()->currentData().toString();
    EXPECT_EQ(custom.customPreset().audioFormatClass(), audioFormat);
    // Read before the preset is added, because the expected event name is built from the video
    // format the sheet proposed and the audio format chosen.
    const QString videoFormat = custom.customPreset().videoFormatClass();
    Preset* made = custom.addPreset();
    ASSERT_TRUE(made);
    // No name was set on this sheet, so the preset gets the proposed one.
    EXPECT_EQ(made->name(), QStringLiteral("My Custom Preset"));
    // The advanced kind reports a fixed ending, while the custom kind reports its two format
    // classes joined by a plus sign.
    const QStringList expected{HVAnalytics::appName() + QStringLiteral(".custom.preset.creation.fully.custom"),
                               HVAnalytics::appName() + QStringLiteral(".custom.preset.creation.") + videoFormat
                                   + QLatin1Char('+') + audioFormat};
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return usageEvents(server).contains(expected.at(0)) && usageEvents(server).contains(expected.at(1)); }, 10000))
        << usageEvents(server).join(QLatin1Char(',')).toStdString();
}

// A standalone page without a preset opens the add sheet for its kind as it
// comes on screen.
TEST_F(PresetsSettingsPaneTest, TheStandalonePageOpensTheAddSheetForItsKind)
{
    std::unique_ptr<QWidget> page(PresetsSettingsPane::makeStandaloneView(nullptr, MediaFile::FileType::audio, nullptr));
    auto* view = qobject_cast<PresetsSettingsView*>(page.get());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isStandalone());
    page->resize(800, 600);
    page->show();
    // The sheet is opened by showing the page, not by creating it, so it is waited for.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view->addPresetSheet() && view->addPresetSheet()->isVisible(); }));
    EXPECT_EQ(view->addPresetSheet()->type(), AddPresetView::PresetType::audio);
    view->addPresetSheet()->reject();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->addPresetSheet(); }));
    // Cancelling the sheet leaves the page usable, with the first preset by name selected.
    EXPECT_EQ(view->selectedPreset(), registry().sortedPresets().first());

    Preset* mp3 = named(QStringLiteral("MP3"));
    std::unique_ptr<QWidget> onPreset(PresetsSettingsPane::makeStandaloneView(mp3, MediaFile::FileType::audio, nullptr));
    onPreset->show();
    // Gives a sheet that would open on showing the chance to appear, so that its absence below
    // means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(qobject_cast<PresetsSettingsView*>(onPreset.get())->addPresetSheet());
    // A page made for a given preset selects it, even though a file type was passed as well.
    EXPECT_EQ(qobject_cast<PresetsSettingsView*>(onPreset.get())->selectedPreset(), mp3);
}
