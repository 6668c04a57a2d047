/*
 * Takes the drop zones pane through adding, editing, reordering and deleting, and checks the list
 * as the kit's store holds it, not just as the widgets show it. The list view opens one editor at
 * a time; changes stay in that editor until Save, and Cancel drops them. Editors close with a
 * delay, so the tests wait until the view has none before they go on. The test server receives the
 * usage events, which tell a newly created zone from an edited one.
 */
#include "FileIntake/DropZonesTestSupport.h"

#include "Talvo_4/SettingsPanes/DropZoneEditorView.h"
#include "Talvo_4/SettingsPanes/DropZonesSettingsPane.h"
#include "Talvo_4/SettingsPanes/DropZonesSettingsView.h"
#include "Talvo_4/Shared/NoSettingsView.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/Pickers/EnumPicker.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/HVAnalytics.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace DropZonesTesting;

namespace {

// The helpers keep no state of their own: they read the store or work on the widgets handed to
// them, so they can be called at any point of a test.
class DropZonesSettingsPaneTest : public DropZonesTest
{
protected:
    // The stored list as the kit's store holds it now.
    static QList<DropZonesRegistry::DropZone> storedZones()
    {
        // A missing entry turns into empty bytes and is reported as no zones, without being passed
        // to the decoder.
        const QByteArray data = SettingsManager::talvoKit().storedObject(DropZonesRegistry::persistenceKey).toByteArray();
        return data.isEmpty() ? QList<DropZonesRegistry::DropZone>() : DropZonesRegistry::decodedData(data).zones;
    }

    static QCheckBox* toggle(DropZoneEditorView& editor, const QString& title)
    {
        // Compares the whole text and returns the first match, or null when there is no such
        // choice.
        for (QCheckBox* box : editor.choiceToggles()) {
            if (box->text() == title)
                return box;
        }
        return nullptr;
    }

    // The rows' buttons of that name; the rows replaced go first.
    static QList<QToolButton*> rowButtons(DropZonesSettingsView& view, const QString& name)
    {
        // A widget given up with deleteLater() stays a child of the list until its deletion event
        // is handled. Without this line the buttons of replaced rows could be counted with the new
        // ones, and the size checks would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.list()->findChildren<QToolButton*>(name);
    }

    static void typeName(QLineEdit* field, const QString& name)
    {
        // Real key presses make the field report an edit, which setText() does not do through
        // textEdited. The selection is deleted first, so an empty name leaves the field empty.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, name);
    }
};

TEST_F(DropZonesSettingsPaneTest, ThePaneAnswersTheSettingsWindow)
{
    // No window or view is made: the pane object alone supplies what the settings window needs for
    // its sidebar.
    const DropZonesSettingsPane pane;
    EXPECT_EQ(pane.id(), QStringLiteral("com.halvard.talvo.drop.zones"));
    EXPECT_EQ(pane.name(), QStringLiteral("Drop Zones"));
    EXPECT_EQ(pane.enhancedIcon().systemImage, QStringLiteral("dot.circle.and.pointer.arrow"));
    EXPECT_FALSE(pane.requiresScrollView());
    EXPECT_FALSE(pane.icon().isNull());
}

// The sidebar row shows the plain symbol of the tile, not the tile.
TEST_F(DropZonesSettingsPaneTest, TheSidebarRowShowsThePlainSymbol)
{
    const DropZonesSettingsPane pane;
    // Both images are drawn at 32 by 32 and converted to one format, because comparing two QImages
    // takes size and format into account as well as the pixels.
    const QImage shown = pane.icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage symbol = HV::symbolIcon(QStringLiteral("dot.circle.and.pointer.arrow"))
                              .pixmap(32, 32)
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, symbol);
}

// Brings up three messages in turn: no preset, empty name, name already taken. The order matters,
// as the zone saved in the middle is the one that the last message needs.
TEST_F(DropZonesSettingsPaneTest, EmptyPaneAddsAZoneThroughTheEditor)
{
    DropZonesSettingsView view;
    view.resize(640, 630);
    view.show();
    ASSERT_TRUE(view.showsEmptyState());
    EXPECT_EQ(view.emptyState()->textLabel()->text(), QStringLiteral("No Drop Zones"));
    EXPECT_TRUE(HV::Testing::findButton(view.emptyState(), QStringLiteral("Add")));
    settledScreenshot(&view, QStringLiteral("DropZonesPane-Empty"));

    ASSERT_TRUE(HV::Testing::pressButton(view.emptyState(), QStringLiteral("Add")));
    DropZoneEditorView* editor = view.editor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    // Tells a new zone from an existing one. The difference counts for names: a new zone may not
    // take a stored name, while an edited one may.
    EXPECT_FALSE(editor->isEditing());
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("New Drop Zone"));

    // Save at once: the preset message, nothing stored, Save disabled.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_EQ(editor->validationError(), QStringLiteral("At least one preset must be selected."));
    EXPECT_TRUE(editor->messageLabel()->isVisible());
    EXPECT_EQ(editor->messageLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Save was enabled for the click above, which is how the message came up. It is switched off
    // while an error stands.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(DropZonesRegistry::shared().dropZones().isEmpty());
    settledScreenshot(editor, QStringLiteral("DropZoneEditor-PresetMessage"));

    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    QCheckBox* mp3Toggle = toggle(*editor, mp3->name());
    ASSERT_TRUE(mp3Toggle);
    mp3Toggle->click();
    // The message goes as soon as a preset is chosen, with no second click on Save.
    EXPECT_FALSE(editor->validationError());
    typeName(editor->nameField(), QString());
    EXPECT_EQ(editor->validationError(), QStringLiteral("Name cannot be empty."));
    settledScreenshot(editor, QStringLiteral("DropZoneEditor-NameMessage"));
    typeName(editor->nameField(), QStringLiteral("new drop zone"));
    EXPECT_FALSE(editor->validationError());

    // Built from the application's name, so the expected event stays right if that name changes.
    const QString creation = HVAnalytics::appName() + QStringLiteral(".usage.drop.zone.creation");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // Once the view has no editor the old pointer must not be used any more. It is fetched again
    // after the next "Add".
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.editor() == nullptr; }));
    // Stored at once.
    ASSERT_EQ(storedZones().size(), 1);
    EXPECT_EQ(storedZones().first().name, QStringLiteral("new drop zone"));
    // The zone refers to its preset by id, not by the name shown on the toggle.
    EXPECT_EQ(storedZones().first().presetIDs, QStringList{mp3->id()});
    EXPECT_FALSE(view.showsEmptyState());
    ASSERT_EQ(view.list()->count(), 1);
    // The event reaches the server some time after the save, hence the wait. Comparing the whole
    // list then shows that one save made one event.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !usageEvents(m_server).isEmpty(); }, 10000));
    EXPECT_EQ(usageEvents(m_server), QStringList{creation});

    // A second new zone of a stored name is refused.
    ASSERT_TRUE(HV::Testing::pressButton(&view, QStringLiteral("Add")));
    editor = view.editor();
    ASSERT_TRUE(editor);
    typeName(editor->nameField(), QStringLiteral("new drop zone"));
    // No preset is chosen in this editor either, yet the message is about the name, and it comes
    // while typing, before any click on Save.
    EXPECT_EQ(editor->validationError(), QStringLiteral("Drop zone with this name already exists."));
    settledScreenshot(editor, QStringLiteral("DropZoneEditor-DuplicateMessage"));
    // Cancel stores nothing.
    ASSERT_TRUE(HV::Testing::pressButton(editor, QStringLiteral("Cancel")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return view.editor() == nullptr; }));
    EXPECT_EQ(DropZonesRegistry::shared().dropZones().size(), 1);
}

TEST_F(DropZonesSettingsPaneTest, RowsEditReorderAndDeleteAtOnce)
{
    const QList<Preset*> presets = presetsFor(MediaFile::FileType::video, 3);
    ASSERT_EQ(presets.size(), 3);
    // The zones exist before the view is created, so the view has to pick them up from the
    // registry. Adding them this way reports no usage event, which the check for an empty list
    // further down relies on.
    for (int index = 0; index < 3; ++index)
        DropZonesRegistry::shared().add(presetsZone(QStringLiteral("Zone %1").arg(index + 1), {presets.at(index)}));
    DropZonesSettingsView view;
    view.resize(640, 630);
    view.show();
    ASSERT_EQ(view.list()->count(), 3);
    settledScreenshot(&view, QStringLiteral("DropZonesPane-ThreeZones"));
    // Reads the names from the store, so a new order or name counts only when it has been saved.
    const auto names = [] {
        QStringList result;
        for (const DropZonesRegistry::DropZone& zone : storedZones())
            result.append(zone.name);
        return result;
    };

    // The first row dragged below the last.
    QMimeData* data = view.list()->model()->mimeData({view.list()->model()->index(0, 0)});
    ASSERT_TRUE(data);
    // Two pixels above the bottom edge of the last row is in its lower part, so the drop lands
    // after that row. The order 1, 2, 3 becomes 2, 3, 1.
    const QRect last = view.list()->visualItemRect(view.list()->item(2));
    EXPECT_TRUE(HV::Testing::dropOn(view.list()->viewport(), data, QPoint(last.center().x(), last.bottom() - 2)));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zone 2"), QStringLiteral("Zone 3"), QStringLiteral("Zone 1")}));
    EXPECT_EQ(view.list()->count(), 3);

    // Editing: a rename to another zone's name is accepted; Cancel keeps all.
    QList<QToolButton*> edits = rowButtons(view, QStringLiteral("EditDropZoneButton"));
    ASSERT_EQ(edits.size(), 3);
    // After the drag the first row is "Zone 2", so the rename to "Zone 3" meets the name of
    // another zone.
    QTest::mouseClick(edits.first(), Qt::LeftButton);
    DropZoneEditorView* editor = view.editor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isEditing());
    typeName(editor->nameField(), QStringLiteral("Zone 3"));
    EXPECT_FALSE(editor->validationError());
    ASSERT_TRUE(HV::Testing::pressButton(editor, QStringLiteral("Cancel")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view.editor() == nullptr; }));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zone 2"), QStringLiteral("Zone 3"), QStringLiteral("Zone 1")}));

    // Custom colour: black on; a colour at half opacity stored with 0.5.
    edits = rowButtons(view, QStringLiteral("EditDropZoneButton"));
    // The buttons were looked up again just before, since rows can be replaced and the earlier
    // pointers may no longer be valid.
    QTest::mouseClick(edits.first(), Qt::LeftButton);
    editor = view.editor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->colorButton()->isVisible());
    editor->customColorToggle()->click();
    // Switching the custom colour on gives opaque black at once, before a colour is picked.
    EXPECT_EQ(editor->dropZone().color, (DropZonesRegistry::ResolvedColor{0, 0, 0, 1}));
    EXPECT_TRUE(editor->colorButton()->isVisible());
    QTest::mouseClick(editor->colorButton(), Qt::LeftButton);
    QColorDialog* colors = editor->colorDialog();
    ASSERT_TRUE(colors);
    EXPECT_TRUE(colors->testOption(QColorDialog::ShowAlphaChannel));
    // Setting the colour and accepting stands for a user's choice in the dialog.
    colors->setCurrentColor(QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.5f));
    colors->accept();
    ASSERT_TRUE(editor->dropZone().color);
    // Compared with a margin because colour channels are rounded. In eight bits, for example, a
    // half becomes 128/255, about 0.502.
    EXPECT_NEAR(editor->dropZone().color->opacity, 0.5, 0.01);
    EXPECT_NEAR(editor->dropZone().color->blue, 0.8, 0.01);
    settledScreenshot(editor, QStringLiteral("DropZoneEditor-CustomColor"));
    // Off and on again: black again.
    editor->customColorToggle()->click();
    // Off means that the zone has no colour at all, not that it has a default one.
    EXPECT_FALSE(editor->dropZone().color);
    // On, off and on again. The half transparent blue picked before does not return: each
    // switching on starts from black.
    editor->customColorToggle()->click();
    editor->customColorToggle()->click();
    editor->customColorToggle()->click();
    EXPECT_EQ(editor->dropZone().color, (DropZonesRegistry::ResolvedColor{0, 0, 0, 1}));
    // Switching to custom groups without one chosen shows the group message.
    editor->typePicker()->comboBox()->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which QComboBox keeps for choices made by the
    // user, so the test emits it.
    Q_EMIT editor->typePicker()->comboBox()->activated(1);
    EXPECT_EQ(editor->dropZone().type, DropZonesRegistry::DropZoneType::customGroups);
    EXPECT_EQ(editor->validationError(), QStringLiteral("At least one custom group must be selected."));
    editor->typePicker()->comboBox()->setCurrentIndex(0);
    Q_EMIT editor->typePicker()->comboBox()->activated(0);
    // Going back to presets leaves no message, so the zone's preset is still chosen after the
    // detour through custom groups.
    EXPECT_FALSE(editor->validationError());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view.editor() == nullptr; }));
    ASSERT_EQ(storedZones().size(), 3);
    EXPECT_EQ(storedZones().first().color, (DropZonesRegistry::ResolvedColor{0, 0, 0, 1}));
    // Saving an existing zone reports nothing.
    QTest::qWait(100);
    EXPECT_TRUE(usageEvents(m_server).isEmpty());

    // Delete asks nothing and is saved at once; the last one brings the
    // empty state back.
    for (int left = 3; left > 0; --left) {
        QList<QToolButton*> deletes = rowButtons(view, QStringLiteral("DeleteDropZoneButton"));
        ASSERT_EQ(deletes.size(), left);
        QTest::mouseClick(deletes.first(), Qt::LeftButton);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return storedZones().size() == left - 1; }));
    }
    EXPECT_TRUE(view.showsEmptyState());
}

TEST_F(DropZonesSettingsPaneTest, AZoneWhosePresetsAreGoneCannotBeSavedAsItIs)
{
    DropZonesRegistry::DropZone zone = DropZonesRegistry::DropZone::make(QStringLiteral("Orphan"));
    zone.presetIDs = {QStringLiteral("no-such-preset")};
    // The registry takes the zone although its preset id matches nothing. The checks on presets
    // belong to the editor.
    DropZonesRegistry::shared().add(zone);
    DropZonesSettingsView view;
    view.show();
    auto* description = view.list()->findChild<QLabel*>(QStringLiteral("DropZoneRowDescription"));
    ASSERT_TRUE(description);
    // An id without a preset adds no name, so nothing follows the label.
    EXPECT_EQ(description->text(), QStringLiteral("Presets: "));
    view.openEditor(zone);
    DropZoneEditorView* editor = view.editor();
    ASSERT_TRUE(editor);
    for (QCheckBox* box : editor->choiceToggles())
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The unknown id does not count as a selection, so an untouched editor is refused just like
    // one with no preset chosen.
    EXPECT_EQ(editor->validationError(), QStringLiteral("At least one preset must be selected."));
    // The refused save left the stored zone as it was, with the unknown id still in it.
    EXPECT_EQ(storedZones().first().presetIDs, QStringList{QStringLiteral("no-such-preset")});
    // Choosing a preset rewrites the list without the missing id.
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    toggle(*editor, mp3->name())->click();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return view.editor() == nullptr; }));
    EXPECT_EQ(storedZones().first().presetIDs, QStringList{mp3->id()});
}

} // namespace
