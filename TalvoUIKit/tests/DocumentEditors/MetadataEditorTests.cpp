/*
 * Edits tags in the metadata editor as a user would and then checks the files themselves, with
 * ExifTool or a fresh read, not just the editor's state. Each test makes short tone files with
 * FFmpeg in its own temporary folder, reads their metadata and hands both to an editor. Edits go
 * from a row's field into the editor's metadata, and saving writes them to the file or keeps them
 * on the media file for its conversion. Writing, reading and converting run asynchronously, so the
 * tests wait for a state before they look at results. The tools ffmpeg and exiftool must be on the
 * search path. Tests that type dates also set the default locale, since it decides the form a date
 * is typed in.
 */
#include "TalvoUIKit/DocumentEditors/MetadataEditor.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/DocumentEditors/MetadataAddTagMenu.h"
#include "TalvoUIKit/DocumentEditors/MetadataDateField.h"
#include "TalvoUIKit/DocumentEditors/MetadataForm.h"
#include "TalvoUIKit/DocumentEditors/MetadataValueField.h"
#include "TalvoUIKit/DocumentEditors/StringArrayEditor.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QComboBox>
#include <QCalendarWidget>
#include <QCryptographicHash>
#include <QLocale>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Runs a tool to its end, for at most a minute, and returns its standard output. A non-zero exit
// code is recorded as a failure but does not stop the test, so callers go on with whatever was
// printed.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << " " << arguments.join(u' ').toStdString();
    return process.readAllStandardOutput();
}

// With -s3 ExifTool prints the bare value without the tag's name, and the trimming removes the
// line break. A tag the file does not have gives an empty string, which the tests use to show that
// a tag is gone.
QString exifTag(const QString& path, const QString& tag)
{
    return QString::fromUtf8(run(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QLatin1Char('-') + tag, path})).trimmed();
}

// A hash over the whole content; two equal digests show that a file was not changed in between,
// not even in parts no tag reader looks at.
QByteArray digest(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class MetadataEditorTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // `ffmpeg -f lavfi -i sine=d=1 -metadata title=Orig -metadata comment=C <name>`, recognised.
    std::shared_ptr<MediaFile> audioFile(const QString& name)
    {
        // The extension in the name picks the container FFmpeg writes, so the same helper makes
        // m4a and mkv files.
        const QString path = m_folder.filePath(name);
        run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                       QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1"),
                                       QStringLiteral("-metadata"), QStringLiteral("title=Orig"), QStringLiteral("-metadata"),
                                       QStringLiteral("comment=C"), path});
        auto recognised = awaitTask(MediaFileFactory::mediaFile(QUrl::fromLocalFile(path)), 60000);
        // Two things can be missing: the task's result, and the media file inside it when the type
        // was not recognised.
        EXPECT_TRUE(recognised.value && *recognised.value);
        // Null when the task gave no result, so callers assert the pointer before using it.
        return recognised.value ? std::shared_ptr<MediaFile>(std::move(*recognised.value)) : nullptr;
    }

    // Reads the tags from the file again, so the result shows what was really written. When the
    // reading fails, the failure is recorded and empty metadata for the same URL returned, which
    // lets the caller go on without a check of its own.
    Metadata read(const QString& path)
    {
        auto read = awaitTask(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(path)), 60000);
        EXPECT_TRUE(read.value);
        return read.value ? *read.value : Metadata(QUrl::fromLocalFile(path), {});
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Deletes the folder with its files when the fixture is destroyed; GoogleTest makes a new
    // fixture for each test, so files of the same name cannot meet.
    QTemporaryDir m_folder;
};

// Null when the row is edited by another kind of widget, such as the QPlainTextEdit of a comment.
QLineEdit* lineEdit(MetadataValueField* field)
{
    return qobject_cast<QLineEdit*>(field->editor());
}

// The default locale for a test, put back afterwards.
class ScopedDefaultLocale final
{
public:
    explicit ScopedDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_previous); }
    // A copy would put the locale back a second time, at the end of its own life, so copying is
    // ruled out.
    ScopedDefaultLocale(const ScopedDefaultLocale&) = delete;
    ScopedDefaultLocale& operator=(const ScopedDefaultLocale&) = delete;

private:
    // Needs no initializer: a default-constructed QLocale is the current default, and members are
    // built before the constructor's body sets the new one.
    QLocale m_previous;
};

// Types the text over the field's text and ends the editing as Return does.
void typeDate(MetadataDateField* field, const QString& text)
{
    field->lineEdit()->setFocus();
    // Selecting and pressing Backspace empties the field even when the text to type is empty;
    // typing alone would then send no key and leave the old date in place.
    field->lineEdit()->selectAll();
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(field->lineEdit(), text);
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
}

} // namespace

// A file without a group: its name in the title, no picker, a plain "Save".
// Title shows "Orig"; after an edit, a removal and Save the file holds the
// new title and no comment, the sheet closes and the usage event is posted.
TEST_F(MetadataEditorTest, SavesIntoTheFile)
{
    TestHTTPServer server;
    server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
    SettingsManager& settings = SettingsManager::shared();
    // Web requests go to the local server from here on. This has to happen before saving, which
    // posts the event, and the empty value stored at the end removes the address for later tests.
    settings.storeObject(server.url(QString()).toString(), WebService::baseURLSettingKey());

    const std::shared_ptr<MediaFile> file = audioFile(QStringLiteral("a.m4a"));
    ASSERT_TRUE(file);
    QWidget window;
    window.resize(700, 600);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    // A QPointer turns null when the sheet is deleted, which can happen while the test waits for
    // it to close.
    QPointer<MetadataEditor> editor = MetadataEditor::open(&window, *file, read(path(QStringLiteral("a.m4a"))));
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit metadata for a.m4a"));
    EXPECT_EQ(editor->filePicker(), nullptr);
    EXPECT_EQ(editor->saveButton()->menu(), nullptr);
    EXPECT_TRUE(editor->form()->sectionNames().contains(QStringLiteral("Generic Metadata")));
    MetadataValueField* title = editor->form()->field(MetadataTagKey::title());
    ASSERT_TRUE(title);
    EXPECT_EQ(lineEdit(title)->text(), QStringLiteral("Orig"));
    HV::Testing::saveScreenshot(editor, QStringLiteral("MetadataEditor-File"));

    // With the old text selected, typing replaces "Orig" instead of adding to it.
    lineEdit(title)->selectAll();
    QTest::keyClicks(lineEdit(title), QStringLiteral("Renamed"));
    // No Return was pressed: the metadata follows the text while it is typed.
    EXPECT_EQ(editor->metadata().value(MetadataTagKey::title())->stringValue(), QStringLiteral("Renamed"));
    MetadataValueField* comment = editor->form()->field(MetadataTagKey::comment());
    ASSERT_TRUE(comment);
    comment->remove();
    EXPECT_FALSE(editor->metadata().value(MetadataTagKey::comment()));

    editor->saveButton()->click();
    // Checked right after the click, before the event loop runs again, so the writing state must
    // be set at once. The disabled button keeps a second click from starting another write.
    EXPECT_TRUE(editor->isWriting());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->overlay()->isHidden());
    HV::Testing::saveScreenshot(editor, QStringLiteral("MetadataEditor-Writing"));
    // Closed means deleted or merely hidden; testing the pointer first keeps the second half from
    // touching a deleted sheet.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor || !editor->isVisible(); }, 60000));
    EXPECT_EQ(exifTag(path(QStringLiteral("a.m4a")), QStringLiteral("Title")), QStringLiteral("Renamed"));
    EXPECT_EQ(exifTag(path(QStringLiteral("a.m4a")), QStringLiteral("Comment")), QString());

    const QByteArray event = "event=" + (HVAnalytics::appName() + QStringLiteral(".usage.metadata.save")).toUtf8();
    // The event is sent apart from the write and may arrive after the sheet has closed.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !server.requests().isEmpty(); }, 10000));
    // Stops the test here when nothing came in, since first() on an empty list is not allowed.
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(server.requests().first().body, event);
    settings.storeObject(QVariant(), WebService::baseURLSettingKey());
}

// "Restore to Original" brings the title back; a PNG cover is stored as
// JPEG; a two-line description reaches the file whole and reads back; a
// failed write keeps the sheet and its edits, with the alert.
TEST_F(MetadataEditorTest, RestoresCoversAndMultiLineValues)
{
    const std::shared_ptr<MediaFile> file = audioFile(QStringLiteral("b.m4a"));
    ASSERT_TRUE(file);
    MetadataEditor editor(*file, read(path(QStringLiteral("b.m4a"))));
    editor.resize(620, 640);
    MetadataValueField* title = editor.form()->field(MetadataTagKey::title());
    // The lambda runs at once: it copies the row's value and changes just the string, so whatever
    // else the value carries stays as it was read.
    title->setValue([&] {
        MetadataValue changed = title->value();
        changed.setStringValue(QStringLiteral("Edited"));
        return changed;
    }());
    title->restoreOriginal();
    QApplication::processEvents();
    EXPECT_EQ(editor.metadata().value(MetadataTagKey::title())->stringValue(), QStringLiteral("Orig"));
    // The row is looked up again after the events have run, because restoring may have replaced
    // its widget.
    EXPECT_EQ(lineEdit(editor.form()->field(MetadataTagKey::title()))->text(), QStringLiteral("Orig"));

    // The tone file was made without a cover or a description, so both rows have to be added
    // before they can be found.
    editor.addTagMenu()->add(MetadataTagKey::coverArt());
    editor.addTagMenu()->add(MetadataTagKey::description());
    QApplication::processEvents();
    const QString png = path(QStringLiteral("cover.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(png));
    MetadataValueField* cover = editor.form()->field(MetadataTagKey::coverArt());
    ASSERT_TRUE(cover);
    cover->importPicture(png);
    const QByteArray jpeg = editor.metadata().value(MetadataTagKey::coverArt())->dataValue();
    ASSERT_GE(jpeg.size(), 2);
    // FF D8 are the two bytes each JPEG file starts with; a stored PNG would begin with 89 50.
    EXPECT_EQ(jpeg.left(2), QByteArray("\xFF\xD8"));
    cover->importPicture(path(QStringLiteral("missing.png")));
    EXPECT_TRUE(editor.errorManager()->error());
    // Cleared so that the next check for an error cannot be met by this old one.
    editor.errorManager()->setError(std::nullopt);

    MetadataValueField* description = editor.form()->field(MetadataTagKey::description());
    ASSERT_TRUE(description);
    auto* text = qobject_cast<QPlainTextEdit*>(description->editor());
    ASSERT_TRUE(text);
    text->setPlainText(QStringLiteral("Line one\nLine two"));
    HV::Testing::saveScreenshot(&editor, QStringLiteral("MetadataEditor-Kinds"));

    // The file gone: the write fails, the sheet keeps the edits.
    const QByteArray kept = digest(path(QStringLiteral("b.m4a")));
    // Renaming makes the path invalid while the content survives, so the same file can be put back
    // for a second try.
    QFile::rename(path(QStringLiteral("b.m4a")), path(QStringLiteral("b-away.m4a")));
    editor.saveToFile();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor.isWriting(); }, 60000));
    EXPECT_TRUE(editor.errorManager()->error());
    // The dialog has not been accepted: a failed write must not end it as a successful one would.
    EXPECT_EQ(editor.result(), 0);
    EXPECT_EQ(editor.metadata().value(MetadataTagKey::description())->stringValue(), QStringLiteral("Line one\nLine two"));
    editor.errorManager()->setError(std::nullopt);

    QFile::rename(path(QStringLiteral("b-away.m4a")), path(QStringLiteral("b.m4a")));
    EXPECT_EQ(digest(path(QStringLiteral("b.m4a"))), kept);
    // Saves again with the same editor and without typing anything anew, so the description found
    // below can only come from the edits it kept.
    editor.saveToFile();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor.isWriting(); }, 60000));
    EXPECT_FALSE(editor.errorManager()->error());
    EXPECT_EQ(read(path(QStringLiteral("b.m4a"))).value(MetadataTagKey::description())->stringValue(),
              QStringLiteral("Line one\nLine two"));
}

// In a group: the picker lists the group's files, "Apply to all files in
// group" fills the others' metadata, "Save to Conversion Result" leaves the
// file as it was and its conversion's output carries the tags; a file whose
// tags cannot be read puts the picker back, with an alert.
TEST_F(MetadataEditorTest, WorksWithTheFilesOfItsGroup)
{
    const std::shared_ptr<MediaFile> first = audioFile(QStringLiteral("one.m4a"));
    const std::shared_ptr<MediaFile> second = audioFile(QStringLiteral("two.m4a"));
    const std::shared_ptr<MediaFile> third = audioFile(QStringLiteral("three.m4a"));
    ASSERT_TRUE(first && second && third);
    auto group = std::make_shared<ConversionGroup>(QStringLiteral("Tagged"), QUuid::createUuid().toString());
    group->addFiles({first, second, third}, ConversionGroup::FileAddingMode::regular);
    // Adding a file also sets its link back to the group, from which the editor learns that there
    // are other files to offer.
    ASSERT_EQ(first->group(), group.get());

    QWidget window;
    window.resize(700, 600);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    QPointer<MetadataEditor> editor = MetadataEditor::open(&window, *first, read(path(QStringLiteral("one.m4a"))));
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Metadata"));
    ASSERT_TRUE(editor->filePicker());
    EXPECT_EQ(editor->filePicker()->count(), 3);
    EXPECT_EQ(editor->filePicker()->text(1), QStringLiteral("two.m4a"));
    EXPECT_EQ(editor->saveToFileAction()->text(), QStringLiteral("Save to 'one.m4a'"));
    HV::Testing::saveScreenshot(editor, QStringLiteral("MetadataEditor-Group"));

    MetadataValueField* title = editor->form()->field(MetadataTagKey::title());
    // Nothing is selected this time, so the keys extend the text: "Orig" becomes "Orig Shared".
    QTest::keyClicks(lineEdit(title), QStringLiteral(" Shared"));
    title->applyToAllFilesInGroup();
    // The other files have no metadata in memory yet. Theirs is read first, which takes time, and
    // the shared title is then put into it.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return second->metadata() && third->metadata(); }, 60000));
    EXPECT_EQ(second->metadata()->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Orig Shared"));
    EXPECT_EQ(third->metadata()->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Orig Shared"));
    // The edited file itself gets nothing yet: its changes stay in the editor until one of the
    // save actions runs.
    EXPECT_FALSE(first->metadata());

    // The third file vanished: reading it fails, the picker returns.
    QFile::remove(path(QStringLiteral("three.m4a")));
    // Row 2 is the file just deleted. The picker moves there first and returns to row 0 once the
    // reading has failed.
    EditorTesting::pickInPopUp(editor->filePicker()->comboBox(), 2);
    EXPECT_TRUE(editor->isBusy());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor->isBusy(); }, 60000));
    EXPECT_EQ(editor->filePicker()->currentIndex(), 0);
    EXPECT_EQ(editor->file(), first.get());
    EXPECT_TRUE(editor->errorManager()->error());
    // The failed switch must not cost the edits made to the first file.
    EXPECT_EQ(editor->metadata().value(MetadataTagKey::title())->stringValue(), QStringLiteral("Orig Shared"));
    editor->errorManager()->setError(std::nullopt);

    const QByteArray before = digest(path(QStringLiteral("one.m4a")));
    editor->saveToResultAction()->trigger();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !editor || !editor->isVisible(); }));
    // The same bytes as before: this way of saving keeps the tags on the media file in memory and
    // writes nothing to its source.
    EXPECT_EQ(digest(path(QStringLiteral("one.m4a"))), before);
    ASSERT_TRUE(first->metadata());
    EXPECT_EQ(first->metadata()->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Orig Shared"));

    // A conversion of the file writes those tags into its output.
    M4APreset preset(QStringLiteral("t.metadata.m4a"), QStringLiteral("M4A"));
    // The output takes the preset's own extension and falls back to "m4a" when the preset names
    // none.
    const QString output = path(QStringLiteral("converted.") + preset.pathExtension().value_or(QStringLiteral("m4a")));
    auto created = awaitTask(Conversion::create(PresetConversionAdapter::make(preset), {first}, GroupCustomizations(),
                                                QUrl::fromLocalFile(output), true),
                             60000);
    // Both the task's result and the conversion inside it have to be there before it is
    // dereferenced.
    ASSERT_TRUE(created.value && *created.value);
    std::shared_ptr<Conversion> conversion = *created.value;
    auto started = awaitTask(conversion->start(), 60000);
    ASSERT_TRUE(started.value && *started.value);
    // The task of start() reports just that the conversion began; its end is seen in the state,
    // with a longer limit.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return conversion->state() == Conversion::State::finished; }, 120000));
    EXPECT_FALSE(conversion->error());
    EXPECT_EQ(exifTag(output, QStringLiteral("Title")), QStringLiteral("Orig Shared"));
    // Undoes addFiles() while the media files are still alive, since the group is handed plain
    // pointers here.
    group->removeFiles({first.get(), second.get(), third.get()});
}

// A two-line comment reaches the file whole and reads back unchanged, by
// ExifTool (m4a) and by FFmpeg's remux (mkv).
TEST_F(MetadataEditorTest, MultiLineValuesRoundTripOnBothRoutes)
{
    // Each round makes its own file, and its extension decides which tool writes the tags.
    for (const char* name : {"lines.m4a", "lines.mkv"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<MediaFile> file = audioFile(QString::fromLatin1(name));
        ASSERT_TRUE(file);
        MetadataEditor editor(*file, read(file->url().toLocalFile()));
        MetadataValueField* comment = editor.form()->field(MetadataTagKey::comment());
        ASSERT_TRUE(comment);
        auto* text = qobject_cast<QPlainTextEdit*>(comment->editor());
        ASSERT_TRUE(text);
        text->setPlainText(QStringLiteral("First line\nSecond line"));
        editor.saveToFile();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor.isWriting(); }, 60000));
        // GoogleTest evaluates the message only when the check fails, that is when there is an
        // error to describe.
        ASSERT_FALSE(editor.errorManager()->error()) << editor.errorManager()->error()->errorDescription().toStdString();
        const std::optional<MetadataValue> readBack = read(file->url().toLocalFile()).value(MetadataTagKey::comment());
        ASSERT_TRUE(readBack);
        EXPECT_EQ(readBack->stringValue(), QStringLiteral("First line\nSecond line"));
    }
}

// A date typed in the shown form is the value as typed, in each locale's
// form; any other text is refused, with the earlier value kept and shown
// and a line that says so.
TEST_F(MetadataEditorTest, ADateIsTypedAsItReads)
{
    // The 37 seconds matter: the shown form has none, so a date that was parsed from its own text
    // would come back as 20:01:00.
    const QDateTime earlier(QDate(2026, 6, 28), QTime(20, 1, 37));
    const QDateTime typedDate(QDate(2001, 6, 15), QTime(10, 30));
    // An empty optional marks a text that must be refused. Extra spaces are accepted, but a day
    // that does not exist (31 Feb), an hour past 23, a missing time and an empty field are not,
    // and none of them may be bent into a nearby date.
    const struct {
        QLocale locale;
        const char* typed;
        std::optional<QDateTime> read;
    } cases[] = {
        {QLocale::c(), "15 Jun 2001 10:30", typedDate},
        {QLocale::c(), "  15 Jun 2001   10:30 ", typedDate},
        {QLocale(QLocale::English, QLocale::UnitedStates), "6/15/2001 10:30", typedDate},
        {QLocale(QLocale::German, QLocale::Germany), "15.06.2001 10:30", typedDate},
        {QLocale::c(), "15 June 2001 at half past ten", std::nullopt},
        {QLocale::c(), "31 Feb 2001 10:30", std::nullopt},
        {QLocale::c(), "15 Jun 2001 25:30", std::nullopt},
        {QLocale::c(), "15 Jun 2001", std::nullopt},
        {QLocale::c(), "", std::nullopt},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.locale.name().toStdString() + " \"" + entry.typed + "\"");
        // Set before the field is made, so that the field shows and reads dates in this locale; it
        // is put back at the end of each round.
        const ScopedDefaultLocale locale(entry.locale);
        QWidget window;
        auto* field = new MetadataDateField(earlier, &window);
        (new QVBoxLayout(&window))->addWidget(field);
        window.resize(420, 90);
        ASSERT_TRUE(HV::Testing::showActivated(&window));
        const QString shown = field->lineEdit()->text();
        EXPECT_EQ(shown, entry.locale.toString(earlier, MetadataDateField::displayFormat(entry.locale)));
        // Four digits for the year, because with two the years 1926 and 2026 would look the same.
        EXPECT_TRUE(MetadataDateField::displayFormat(entry.locale).contains(QStringLiteral("yyyy")));
        QSignalSpy edits(field, &MetadataDateField::valueEdited);
        typeDate(field, QString::fromUtf8(entry.typed));
        if (entry.read) {
            EXPECT_EQ(field->value(), *entry.read);
            // One commit gives exactly one signal, though Return and a loss of focus can both end
            // an editing.
            ASSERT_EQ(edits.size(), 1);
            EXPECT_EQ(edits.first().first().toDateTime(), *entry.read);
            EXPECT_EQ(field->lineEdit()->text(), entry.locale.toString(*entry.read, MetadataDateField::displayFormat(entry.locale)));
            EXPECT_FALSE(field->refusalLabel()->isVisible());
        } else {
            EXPECT_EQ(field->value(), earlier);
            EXPECT_TRUE(edits.isEmpty());
            // The refused text is replaced by the earlier date, so the field never shows something
            // that is not its value.
            EXPECT_EQ(field->lineEdit()->text(), shown);
            EXPECT_TRUE(field->refusalLabel()->isVisible());
            if (QString::fromUtf8(entry.typed).startsWith(QStringLiteral("15 June")))
                HV::Testing::saveScreenshot(&window, QStringLiteral("MetadataDateField-Refused"));
        }
    }

    // The shown text itself, committed again, keeps the seconds; the
    // calendar changes the day and keeps the time.
    const ScopedDefaultLocale locale(QLocale::c());
    QWidget window;
    auto* field = new MetadataDateField(earlier, &window);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    QSignalSpy edits(field, &MetadataDateField::valueEdited);
    // Types "28 Jun 2026 20:01" over itself. Taken as a new date it would set the seconds to 0, so
    // an unchanged text must count as no edit.
    typeDate(field, field->lineEdit()->text());
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(field->value(), earlier);
    field->openCalendar();
    ASSERT_TRUE(field->calendar());
    HV::Testing::saveScreenshot(field->calendar(), QStringLiteral("MetadataDateField-Calendar"));
    // Emits the calendar's signal in place of a mouse click on a day cell. Day 28 becomes 3 while
    // 20:01:37 stays, although the text shows just 20:01.
    Q_EMIT field->calendar()->clicked(QDate(2026, 6, 3));
    EXPECT_EQ(field->value(), QDateTime(QDate(2026, 6, 3), QTime(20, 1, 37)));
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("3 Jun 2026 20:01"));
}

// The date typed in the editor is the one ExifTool reads from the saved
// file; a refused text leaves the file's date as it was.
TEST_F(MetadataEditorTest, ATypedDateReachesTheFileAsTyped)
{
    // Fixes the form in which the dates below are typed; under another default locale "15 Jun 2001
    // 10:30" could be refused.
    const ScopedDefaultLocale locale(QLocale::c());
    const std::shared_ptr<MediaFile> file = audioFile(QStringLiteral("dated.m4a"));
    ASSERT_TRUE(file);
    const QString filePath = path(QStringLiteral("dated.m4a"));
    // The starting date is written by ExifTool itself, so it does not depend on the editor. The
    // option -overwrite_original keeps it from leaving a backup copy in the folder.
    run(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                     QStringLiteral("-ContentCreateDate=2026:06:28 20:01:00"), filePath});
    // Compares the beginning only, as a time zone may follow the seconds.
    ASSERT_TRUE(exifTag(filePath, QStringLiteral("ContentCreateDate")).startsWith(QStringLiteral("2026:06:28 20:01:00")));

    // The refused text comes first, while the file still holds the date of 2026; after the second
    // round that date is gone.
    for (const char* typed : {"not a date", "15 Jun 2001 10:30"}) {
        SCOPED_TRACE(typed);
        // A new editor with a fresh read in each round, so nothing typed in the last one is
        // carried over.
        MetadataEditor editor(*file, read(filePath));
        editor.resize(620, 640);
        editor.show();
        MetadataValueField* row = editor.form()->field(MetadataTagKey::date());
        ASSERT_TRUE(row);
        auto* field = qobject_cast<MetadataDateField*>(row->editor());
        ASSERT_TRUE(field);
        typeDate(field, QString::fromUtf8(typed));
        if (QString::fromUtf8(typed) == QStringLiteral("not a date")) {
            // The Return that ended the refused text did not press Save.
            EXPECT_FALSE(editor.isWriting());
            EXPECT_TRUE(field->refusalLabel()->isVisible());
            // Waits for other work of the editor to end before the picture is taken and the save
            // is started.
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor.isBusy(); }, 60000));
            HV::Testing::saveScreenshot(&editor, QStringLiteral("MetadataEditor-DateRefused"));
        }
        // Saves after the refused text too: the row still holds the earlier date, and writing that
        // must leave the file's date unchanged.
        editor.saveToFile();
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor.isWriting(); }, 60000));
        ASSERT_FALSE(editor.errorManager()->error());
        const QString written = exifTag(filePath, QStringLiteral("ContentCreateDate"));
        const QString expected = QString::fromUtf8(typed) == QStringLiteral("not a date") ? QStringLiteral("2026:06:28 20:01:00")
                                                                                          : QStringLiteral("2001:06:15 10:30:00");
        EXPECT_TRUE(written.startsWith(expected)) << written.toStdString();
    }
}

// A new Year starts empty and, left empty, writes no year; the year typed
// reaches the file, by ExifTool (m4a) and by FFmpeg's remux (mkv). An
// emptied field leaves the tag without a number again.
TEST_F(MetadataEditorTest, ANewYearStartsEmptyAndWritesOnlyATypedYear)
{
    for (const char* name : {"year.m4a", "year.mkv"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<MediaFile> file = audioFile(QString::fromLatin1(name));
        ASSERT_TRUE(file);
        const QString filePath = file->url().toLocalFile();
        // The empty round has to come first. It must leave the file without a year, so that the
        // second round starts from a file that has none as well.
        for (const char* typed : {"", "1999"}) {
            SCOPED_TRACE(typed);
            MetadataEditor editor(*file, read(filePath));
            editor.resize(620, 480);
            ASSERT_TRUE(HV::Testing::showActivated(&editor));
            editor.addTagMenu()->add(MetadataTagKey::year());
            QApplication::processEvents();
            MetadataValueField* year = editor.form()->field(MetadataTagKey::year());
            ASSERT_TRUE(year);
            QLineEdit* field = lineEdit(year);
            ASSERT_TRUE(field);
            EXPECT_EQ(field->text(), QString());
            // The tag is there but has no number, which is different from a missing tag and from
            // the year 0.
            EXPECT_TRUE(editor.metadata().value(MetadataTagKey::year())->isEmptyNumber());
            if (std::string(name) == "year.m4a" && *typed == '\0')
                HV::Testing::saveScreenshot(&editor, QStringLiteral("MetadataEditor-NewYear"));
            field->setFocus();
            // For the empty text no key is sent, and Return then commits an untouched field.
            QTest::keyClicks(field, QString::fromLatin1(typed));
            QTest::keyClick(field, Qt::Key_Return);
            editor.saveToFile();
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return !editor.isWriting(); }, 60000));
            ASSERT_FALSE(editor.errorManager()->error()) << editor.errorManager()->error()->errorDescription().toStdString();
            // Read from the file again: a row left empty must not show up there, not even as 0.
            const std::optional<MetadataValue> written = read(filePath).value(MetadataTagKey::year());
            if (*typed == '\0') {
                // The number in the message is read only when the check fails, and then there is a
                // value to read it from.
                EXPECT_FALSE(written) << written->integerValue();
            } else {
                ASSERT_TRUE(written);
                EXPECT_EQ(written->integerValue(), 1999);
            }
        }
    }

    const std::shared_ptr<MediaFile> file = audioFile(QStringLiteral("emptied.m4a"));
    ASSERT_TRUE(file);
    MetadataEditor editor(*file, read(file->url().toLocalFile()));
    editor.addTagMenu()->add(MetadataTagKey::year());
    QApplication::processEvents();
    QLineEdit* field = lineEdit(editor.form()->field(MetadataTagKey::year()));
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("2024"));
    // setText() does not emit editingFinished(), so the test does it to commit the text as the end
    // of typing would.
    Q_EMIT field->editingFinished();
    EXPECT_EQ(editor.metadata().value(MetadataTagKey::year())->integerValue(), 2024);
    // Two spaces count as empty: the number 2024 goes away, the tag stays without one, and the
    // field drops the spaces.
    field->setText(QStringLiteral("  "));
    Q_EMIT field->editingFinished();
    EXPECT_TRUE(editor.metadata().value(MetadataTagKey::year())->isEmptyNumber());
    EXPECT_EQ(field->text(), QString());
}
