/*
 * Drives the actions menu of a file's row through a real button and checks what the items do to
 * the file, the shared conversion queue and the tool openers. A test makes files with helpers of
 * its fixture, shows the button in a small window, rebuilds the menu and triggers items found by
 * their title. Hooks held by the fixture take the place of the tool openers and record their
 * arguments, so a click can be checked without a sheet. The queue and the custom group registry
 * are shared, so group counts are compared with a count taken just before.
 */
#include "RowToolsTestSupport.h"

#include "Talvo_4/QueueViews/FileView+ActionsButton.h"
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/CustomGroup.h"
#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Errors/ErrorAlert.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/tests/ScopedHook.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace RowToolsTesting;

namespace {

// The menu's titles, "-" for a divider, a submenu as "title >".
QStringList titles(const QMenu* menu)
{
    QStringList titles;
    // Submenus are marked but not entered: an item "Split...", a divider and a submenu "Move File
    // to Group" give "Split...", "-" and "Move File to Group >".
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-")
                                         : action->text() + (action->menu() ? QStringLiteral(" >") : QString()));
    return titles;
}

// Finds the first item whose text matches exactly, or gives null. It compares the bare text, so a
// submenu is looked up without the " >" that titles() adds. Callers that trigger the result at
// once rely on the title being there.
QAction* item(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

// The button alone in a window.
struct ShownButton final
{
    // Members are initialised in the order of their declaration, so the button has to stay
    // declared above the host, which takes its pointer.
    explicit ShownButton(MediaFile& file) : button(new FileViewActionsButton(file)), host(button, QRect(8, 8, 24, 24), QSize(60, 40))
    {
        host.show();
    }
    // Each call rebuilds the menu from the file's present state. Ask for it again after a change
    // instead of reading an item found earlier.
    QMenu* menu() const
    {
        button->rebuildMenu();
        return button->menu();
    }

    FileViewActionsButton* button;
    Host host;
};

// What the tool openers were asked to open.
struct Opened final
{
    // The chapters are held by value, so a test can read them after the opener has returned; the
    // file is a bare pointer, compared by address.
    QList<std::pair<MediaFile*, ChapterFile>> splits;
    QList<std::pair<MediaFile*, Metadata>> metadata;
    // Track export, page export and combining share this list. It tells the order of the calls and
    // their files, not which opener ran.
    QList<MediaFile*> others;
};

class FileViewActionsButtonTest : public RowToolsTest
{
protected:
    // Declared above the hooks because their callbacks write to it: members are destroyed in
    // reverse order, so it outlives them. GoogleTest makes a new fixture for each test, so the
    // lists start empty.
    Opened m_opened;
    ScopedHook<FileViewToolSheets::SplitEditor> m_split{
        &FileViewToolSheets::setSplitEditor,
        [this](QWidget*, AudioFile& file, ChapterFile chapters) { m_opened.splits.append({&file, chapters}); }};
    ScopedHook<FileViewToolSheets::MetadataEditor> m_metadata{
        &FileViewToolSheets::setMetadataEditor,
        [this](QWidget*, MediaFile& file, Metadata metadata) { m_opened.metadata.append({&file, metadata}); }};
    ScopedHook<FileViewToolSheets::TrackExport> m_tracks{
        &FileViewToolSheets::setTrackExport, [this](QWidget*, AudioFile& file) { m_opened.others.append(&file); }};
    ScopedHook<FileViewToolSheets::PDFPagesExport> m_pages{
        &FileViewToolSheets::setPDFPagesExport, [this](QWidget*, PDFFile& file) { m_opened.others.append(&file); }};
    ScopedHook<FileViewToolSheets::CombineAudioAndImage> m_combine{
        &FileViewToolSheets::setCombineAudioAndImage, [this](QWidget*, MediaFile& file) { m_opened.others.append(&file); }};
};

} // namespace

// The items by kind of file, with one group in the queue (no move).
TEST_F(FileViewActionsButtonTest, ItemsByKind)
{
    const QString create = QStringLiteral("Create New Group with File...");
    const QString metadata = QStringLiteral("Edit Metadata...");
    const QString remove = QStringLiteral("Remove Original When Done");
    // Video and audio share this block. It brings its own leading divider, so a case can append it
    // straight after the create item.
    const QStringList splitItems{QStringLiteral("-"), QStringLiteral("Split..."), QStringLiteral("Split Using External File..."),
                                 QStringLiteral("-"), QStringLiteral("Export Tracks...")};
    struct Case
    {
        const char* name;
        std::shared_ptr<MediaFile> file;
        QStringList items;
    };
    // The combine item of a sound follows "Export Tracks..." in the same section, while that of a
    // picture opens a section of its own. A text file has no tools, so the metadata section comes
    // right after the create item.
    const QList<Case> cases{
        {"video", video(), QStringList{create} + splitItems + QStringList{"-", metadata, "-", remove}},
        {"audio", audio(),
         QStringList{create} + splitItems
             + QStringList{QStringLiteral("Combine with Image Into Video..."), "-", metadata, "-", remove}},
        {"picture", picture(), {create, "-", QStringLiteral("Combine with Audio Into Video..."), "-", metadata, "-", remove}},
        {"pdf", pdf(), {create, "-", QStringLiteral("Export Pages as Images..."), "-", metadata, "-", remove}},
        {"text", text(), {create, "-", metadata, "-", remove}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A failed ASSERT ends the whole test, not just this case; the file is dereferenced from
        // here on.
        ASSERT_TRUE(testCase.file);
        const auto made = group(QString::fromLatin1(testCase.name), {testCase.file});
        ShownButton shown(*testCase.file);
        // The move submenus stand after the first item when the queue and
        // the registry offer anything.
        QStringList expected = testCase.items;
        // The order of the two insertions matters. For text, the first turns create, "-" into
        // create, "Move File to Group >", "-"; the first divider is then at index 2, and the
        // custom submenu goes in before it, behind the other one. Without a second group the
        // divider is at index 1 and the custom submenu follows the create item.
        if (ConversionQueue::shared().groups().size() >= 2)
            expected.insert(1, QStringLiteral("Move File to Group >"));
        if (!CustomGroupRegistry::shared().customGroups().isEmpty())
            expected.insert(expected.indexOf(QStringLiteral("-")), QStringLiteral("Move File to Custom Group >"));
        EXPECT_EQ(titles(shown.menu()), expected);
        EXPECT_FALSE(shown.button->icon().isNull());
        // Takes the file out before the next case makes its group. The check after the loop runs
        // only if the queue holds no group by then.
        made->removeAllFiles();
    }
    // With this test's group alone in the queue there is nothing to move to.
    if (ConversionQueue::shared().groups().isEmpty()) {
        const std::shared_ptr<MediaFile> alone = text();
        group(QStringLiteral("alone"), {alone});
        ShownButton shownAlone(*alone);
        EXPECT_FALSE(item(shownAlone.menu(), QStringLiteral("Move File to Group")));
    }
    // A page entry of an export carries payload data: no page export.
    const std::shared_ptr<MediaFile> page = pdf();
    // This entry is what sets the file apart from the one in the "pdf" case above, whose menu does
    // have the export item. It is added before the button is made.
    qobject_cast<PDFFile*>(page.get())->additionalPayloadData.insert(QStringLiteral("page"), 1);
    ShownButton shownPage(*page);
    EXPECT_FALSE(item(shownPage.menu(), QStringLiteral("Export Pages as Images...")));
    // The picture's menu, open.
    const std::shared_ptr<MediaFile> shownPicture = picture();
    ShownButton open(*shownPicture);
    QMenu* menu = open.menu();
    // popup() returns at once, unlike exec(), so the screenshot is taken while the menu is up.
    menu->popup(open.button->mapToGlobal(QPoint(0, 24)));
    HV::Testing::saveScreenshot(menu, QStringLiteral("FileViewActionsButton-menu"));
    menu->hide();
}

// With two groups the move submenu offers the other one, which takes the
// file; a custom group's group joins the queue once; the group a file
// left stays.
TEST_F(FileViewActionsButtonTest, MovesBetweenGroups)
{
    const std::shared_ptr<MediaFile> file = video();
    // Stays behind in "First" when the other file moves, so that group is not empty then, and
    // later serves as the second file for the custom group.
    const std::shared_ptr<MediaFile> second = video();
    const auto first = group(QStringLiteral("First"), {file, second});
    const auto other = group(QStringLiteral("Other"), {});
    ShownButton shown(*file);
    QMenu* menu = shown.menu();
    QAction* move = item(menu, QStringLiteral("Move File to Group"));
    ASSERT_TRUE(move && move->menu());
    QStringList targets;
    for (QAction* action : move->menu()->actions())
        targets << action->text();
    // Only these two names are looked for, not the whole list, since the shared queue may hold
    // further groups.
    EXPECT_FALSE(targets.contains(QStringLiteral("First")));
    EXPECT_TRUE(targets.contains(QStringLiteral("Other")));
    item(move->menu(), QStringLiteral("Other"))->trigger();
    EXPECT_EQ(file->group(), other.get());
    EXPECT_TRUE(ConversionQueue::shared().containsGroup(*first));

    // A custom group not in the queue is added once, for both files.
    Preset* preset = PresetRegistry::shared().defaultPreset(MediaFile::FileType::video);
    ASSERT_TRUE(preset);
    // The registry takes ownership with the unique_ptr. The plain pointer it returns is for use
    // only until removeGroup() below.
    CustomGroup* custom = CustomGroupRegistry::shared().addGroup(std::make_unique<CustomGroup>(QStringLiteral("Saved"), *preset));
    ASSERT_TRUE(custom);
    const std::shared_ptr<ConversionGroup> target = custom->group();
    // Counted after "First" and "Other" have joined and before the custom group does. From n
    // groups the first move makes n + 1, and the second must leave it at n + 1.
    const qsizetype groupsBefore = ConversionQueue::shared().groups().size();
    QAction* customMove = item(shown.menu(), QStringLiteral("Move File to Custom Group"));
    ASSERT_TRUE(customMove && customMove->menu());
    item(customMove->menu(), QStringLiteral("Saved"))->trigger();
    EXPECT_EQ(file->group(), target.get());
    ShownButton secondShown(*second);
    item(item(secondShown.menu(), QStringLiteral("Move File to Custom Group"))->menu(), QStringLiteral("Saved"))->trigger();
    EXPECT_EQ(second->group(), target.get());
    EXPECT_EQ(ConversionQueue::shared().groups().size(), groupsBefore + 1);
    // Choosing it again for a file it holds changes nothing.
    shown.button->moveToCustomGroup(*custom);
    // The two files moved above; adding the same one twice would make three.
    EXPECT_EQ(target->files().size(), 2);
    // The registry outlasts the test, and a group left in it would put the custom submenu into the
    // menus of other tests.
    target->removeAllFiles();
    CustomGroupRegistry::shared().removeGroup(*custom);
}

// "Create New Group with File..." proposes the name without the last
// extension, keeps Create disabled while the field is empty and makes a
// new group with a new identifier each time.
TEST_F(FileViewActionsButtonTest, CreatingAGroup)
{
    // Two dots in the name show which part is dropped: "Holiday.final.mov" must give
    // "Holiday.final", not "Holiday".
    const QString path = m_folder.filePath(QStringLiteral("Holiday.final.mov"));
    ASSERT_TRUE(QFile::copy(MediaFixtures::path(QStringLiteral("h264.mp4")), path));
    const std::shared_ptr<MediaFile> file = recognise(path);
    ASSERT_TRUE(file);
    const auto old = group(QStringLiteral("Old"), {file});
    ShownButton shown(*file);
    item(shown.menu(), QStringLiteral("Create New Group with File..."))->trigger();
    // Checked straight after the trigger, without waiting: the item has to open the alert and
    // return, not block until it is closed.
    ASSERT_TRUE(shown.button->newGroupAlert());
    EXPECT_EQ(shown.button->newGroupNameField()->text(), QStringLiteral("Holiday.final"));
    EXPECT_EQ(shown.button->newGroupNameField()->placeholderText(), QStringLiteral("Group Name"));
    EXPECT_TRUE(shown.button->createButton()->isEnabled());
    HV::Testing::saveScreenshot(shown.button->newGroupAlert(), QStringLiteral("FileViewActionsButton-new-group"));
    shown.button->newGroupNameField()->clear();
    EXPECT_FALSE(shown.button->createButton()->isEnabled());
    // Types the name of a group that already exists, so the result shows that a name may occur
    // twice and that the group is not looked up by it.
    QTest::keyClicks(shown.button->newGroupNameField(), QStringLiteral("Old"));
    const qsizetype before = ConversionQueue::shared().groups().size();
    // A click on a disabled button does nothing, so the new group also proves that typing has
    // enabled Create again.
    QTest::mouseClick(shown.button->createButton(), Qt::LeftButton);
    ASSERT_EQ(ConversionQueue::shared().groups().size(), before + 1);
    // A new group joins at the end of the queue, which is how it is found here.
    const std::shared_ptr<ConversionGroup> made = ConversionQueue::shared().groups().last();
    EXPECT_EQ(made->name(), QStringLiteral("Old"));
    EXPECT_NE(made->id(), old->id());
    EXPECT_EQ(file->group(), made.get());
    EXPECT_TRUE(ConversionQueue::shared().containsGroup(*old));
    // fromString() gives a null UUID for text it can't parse, so this checks that the identifier
    // has the form of a UUID.
    EXPECT_TRUE(QUuid::fromString(made->id()).isNull() == false);
}

// The tools open through their openers with the row's file, and the
// export and combine items report their usage events first.
TEST_F(FileViewActionsButtonTest, ToolsAndUsageEvents)
{
    // Has to be declared before the service that is given it, so that it is destroyed after it.
    TestHTTPServer server;
    const ScopedWebService service(server);
    const std::shared_ptr<MediaFile> sound = audio();
    const std::shared_ptr<MediaFile> document = pdf();
    ShownButton shownSound(*sound);
    ShownButton shownDocument(*document);

    item(shownSound.menu(), QStringLiteral("Split..."))->trigger();
    ASSERT_EQ(m_opened.splits.size(), 1);
    EXPECT_EQ(m_opened.splits.first().first, sound.get());
    // A reference into the recorded list, valid as long as no further split is added; the clicks
    // below open other tools.
    const ChapterFile& segment = m_opened.splits.first().second;
    EXPECT_EQ(segment.fileURL(), std::optional<QUrl>(sound->url()));
    ASSERT_EQ(segment.chapters.size(), 1);
    EXPECT_EQ(segment.chapters.first().start, 0);
    // The proposed segment starts at 0 and its end is left unset, not filled in with the length of
    // the sound.
    EXPECT_FALSE(segment.chapters.first().end.has_value());
    EXPECT_EQ(segment.chapters.first().title, QStringLiteral("New Segment"));

    item(shownSound.menu(), QStringLiteral("Export Tracks..."))->trigger();
    item(shownSound.menu(), QStringLiteral("Combine with Image Into Video..."))->trigger();
    item(shownDocument.menu(), QStringLiteral("Export Pages as Images..."))->trigger();
    // The sound appears twice, once for the track export and once for combining; here the order of
    // the clicks counts.
    EXPECT_EQ(m_opened.others, (QList<MediaFile*>{sound.get(), sound.get(), document.get()}));
    const QString app = HVAnalytics::appName();
    const QStringList expected{app + QStringLiteral(".usage.export.tracks"), app + QStringLiteral(".usage.combined.audio.video"),
                               app + QStringLiteral(".usage.pdf.export.pages.as.images")};
    // Four items were triggered, but "Split..." has no event in the expected list, which leaves
    // three. They arrive over HTTP, possibly in another order than they were sent, so both lists
    // are sorted before they are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return usageEvents(server).size() >= 3; }, 10000));
    QStringList events = usageEvents(server);
    events.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(events, sorted);

    // The removal choice follows the file.
    QAction* remove = item(shownSound.menu(), QStringLiteral("Remove Original When Done"));
    EXPECT_TRUE(remove->isCheckable());
    EXPECT_FALSE(remove->isChecked());
    remove->trigger();
    EXPECT_TRUE(sound->removeOriginalAfterConversion());
    // Read from a rebuilt menu, so the check mark comes from the file and not from the action just
    // toggled.
    EXPECT_TRUE(item(shownSound.menu(), QStringLiteral("Remove Original When Done"))->isChecked());
    sound->setRemoveOriginalAfterConversion(false);
}

// "Edit Metadata..." reads the file with ExifTool when it has no edited
// metadata and opens the editor with it; a file that cannot be read shows
// an alert and opens nothing.
TEST_F(FileViewActionsButtonTest, EditingMetadata)
{
    const std::shared_ptr<MediaFile> file = picture();
    ShownButton shown(*file);
    item(shown.menu(), QStringLiteral("Edit Metadata..."))->trigger();
    // ExifTool runs as a separate process, so the editor opens some time after the click.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !m_opened.metadata.isEmpty(); }, 30000));
    EXPECT_EQ(m_opened.metadata.first().first, file.get());
    // Reading alone must not store anything: the file would otherwise count as having edited
    // metadata.
    EXPECT_EQ(file->metadata(), nullptr);

    // Edited metadata opens as it is.
    file->setMetadata(std::make_shared<Metadata>(m_opened.metadata.first().second));
    item(shown.menu(), QStringLiteral("Edit Metadata..."))->trigger();
    // No wait here: with metadata on the file there is nothing to read, and the editor opens
    // during the click.
    EXPECT_EQ(m_opened.metadata.size(), 2);

    const QString path = m_folder.filePath(QStringLiteral("gone.png"));
    ASSERT_TRUE(QFile::copy(MediaFixtures::path(QStringLiteral("picture.png")), path));
    const std::shared_ptr<MediaFile> gone = recognise(path);
    ASSERT_TRUE(gone);
    // Removed only after it was recognised, so that there is a file object whose content can no
    // longer be read.
    ASSERT_TRUE(QFile::remove(path));
    ShownButton goneShown(*gone);
    item(goneShown.menu(), QStringLiteral("Edit Metadata..."))->trigger();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return goneShown.button->errorManager().error().has_value(); }, 30000));
    EXPECT_EQ(m_opened.metadata.size(), 2);
}

// The chapter importer: a list opens the split editor with its chapters; a
// file no parser reads shows an alert; cancelling changes nothing.
TEST_F(FileViewActionsButtonTest, SplittingWithAChapterFile)
{
    const std::shared_ptr<MediaFile> file = audio();
    ShownButton shown(*file);
    // Writes the chapter file, opens the importer from the menu and then accepts or cancels it.
    // The file is closed before the importer opens, so its content is on disk when it is read.
    const auto choose = [&](const QString& name, const QByteArray& contents, bool accept) {
        const QString path = m_folder.filePath(name);
        QFile chapterFile(path);
        EXPECT_TRUE(chapterFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        chapterFile.write(contents);
        chapterFile.close();
        item(shown.menu(), QStringLiteral("Split Using External File..."))->trigger();
        QFileDialog* importer = shown.button->chapterFileImporter();
        EXPECT_TRUE(importer);
        if (!importer)
            return;
        if (!accept) {
            importer->reject();
            return;
        }
        importer->selectFile(path);
        // A focused name field keeps its text through selectFile().
        if (auto* field = importer->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            field->setText(path);
        // accept() is protected in QFileDialog and public in QDialog. The call goes through the
        // base and, being virtual, still runs the file dialog's own version.
        static_cast<QDialog*>(importer)->accept();
    };
    choose(QStringLiteral("cuts.edl"), "0\t1\t3\n", false);
    // Nothing signals that a cancelled import did nothing, so the event loop gets a moment in
    // which a late editor or alert would show up.
    QTest::qWait(100);
    EXPECT_TRUE(m_opened.splits.isEmpty());
    EXPECT_FALSE(shown.button->errorManager().error().has_value());

    choose(QStringLiteral("cuts.edl"), "0\t1\t3\n", true);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !m_opened.splits.isEmpty(); }, 10000));
    EXPECT_EQ(m_opened.splits.first().first, file.get());
    // The one line of the list gives two chapters, so the count does not follow the number of
    // lines.
    EXPECT_EQ(m_opened.splits.first().second.chapters.size(), 2);

    choose(QStringLiteral("broken.json"), "{ not json", true);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return shown.button->errorManager().error().has_value(); }, 10000));
    // Still the one from the list before: the failed import added none.
    EXPECT_EQ(m_opened.splits.size(), 1);
}
