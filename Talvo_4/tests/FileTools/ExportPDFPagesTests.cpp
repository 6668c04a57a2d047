/*
 * Drives the sheet that exports chosen PDF pages, from its page list to the group that Done adds
 * to the shared conversion queue. The tests write real PDFs of a given length, build a sheet on
 * them and then work through its menu, page model and buttons, or call its static helpers
 * directly. Stored choices, destination settings and the queue are shared by the whole process, so
 * tests put settings back and empty the groups they made. A sheet that Done or Cancel closes
 * deletes itself, which is why those tests create it with new and watch it through a QPointer.
 */
#include "FileTools/FileToolsTestSupport.h"
#include "QueueViews/QueueViewTestSupport.h"

#include "Talvo_4/FileTools/ExportPDFPagesView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Presets/ImagePreset.h"
#include "TalvoKit/Queue/DestinationManager.h"
#include "TalvoKit/Values/ImagePayloadKeys.h"

#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "HVCoreUI/Controls/ToolbarItems.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

using namespace QueueViewTesting;
using namespace FileToolsTesting;

namespace {

// Used both to keep the stored choices around each test and to check that Cancel stored none of
// them. A further stored choice of the sheet has to be listed here, or it is neither kept nor
// checked.
QStringList pageKeys()
{
    return {TalvoSettings::pdfPageExportCreateFolderKey().persistenceKey.rawValue,
            TalvoSettings::pdfPageExportMagnificationKey().persistenceKey.rawValue,
            TalvoSettings::pdfPageExportPresetIdentifierKey().persistenceKey.rawValue};
}

// Fixture of all tests here: it makes the documents, reads the page labels and picks entries of
// the Select menu by their titles.
class ExportPDFPagesTest : public QueueViewTest
{
protected:
    // The name is relative to the test folder and may contain a subfolder. The result is null when
    // the written file is not recognised as a PDF, so callers assert on it before they dereference
    // it.
    std::shared_ptr<PDFFile> document(const QString& name, int pages)
    {
        // A name such as "book/Report.pdf" needs its folder before the PDF can be written into it.
        QDir().mkpath(QFileInfo(m_folder.filePath(name)).absolutePath());
        const std::shared_ptr<MediaFile> file = recognise(writePDF(m_folder.filePath(name), pages));
        return std::dynamic_pointer_cast<PDFFile>(file);
    }

    // Reads the labels through the model's display role in row order, so first() and last() of the
    // result are the labels of the first and last page. A document without pages gives an empty
    // list, on which neither may be called.
    QStringList labels(const ExportPDFPagesView& sheet) const
    {
        QStringList texts;
        const ExportPDFPagesPageModel& model = *sheet.pages();
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.data(model.index(row), Qt::DisplayRole).toString());
        return texts;
    }

    // Matches the visible title exactly and triggers only the first action that has it.
    static void trigger(const ExportPDFPagesView& sheet, const QString& title)
    {
        for (QAction* action : sheet.selectButton()->menu()->actions()) {
            if (action->text() == title)
                return action->trigger();
        }
        // Reached only when no action has the title. The failure does not end the test, so later
        // checks then run against an unchanged selection.
        ADD_FAILURE() << title.toStdString();
    }

    // Constructed before the test body and destroyed after it, so it spans every sheet a test
    // creates. The tests count on starting without stored choices: a new sheet is expected at 100
    // percent, and after Cancel the keys must hold no value.
    const KeptSettings m_kept{SettingsManager::shared(), pageKeys()};
};

} // namespace

// A fresh sheet has every page chosen; the Select menu and the check boxes
// change the choice, Done follows it; a 0-page document lists nothing.
TEST_F(ExportPDFPagesTest, ChoosingPages)
{
    // Twelve pages are enough to need two digits, so the first label has to be padded to "01".
    const std::shared_ptr<PDFFile> report = document(QStringLiteral("Report.pdf"), 12);
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->numberOfPages(), 12);
    // May live on the stack, because nothing in this test closes the sheet and so it does not
    // delete itself.
    ExportPDFPagesView sheet(*report, nullptr);
    sheet.show();
    ASSERT_NE(sheet.preset(), nullptr);
    EXPECT_EQ(sheet.selectionLabel()->text(), QStringLiteral("Selected 12/12 pages"));
    EXPECT_TRUE(sheet.doneItem()->button()->isEnabled());
    const auto* magnification = sheet.findChild<IntegralSlider*>();
    ASSERT_NE(magnification, nullptr);
    EXPECT_EQ(magnification->range(), (IntegralSlider::Range{10, 500}));
    EXPECT_EQ(sheet.magnification(), 100);
    EXPECT_EQ(labels(sheet).first(), QStringLiteral("01"));
    EXPECT_EQ(labels(sheet).last(), QStringLiteral("12"));

    // Inverting a full selection leaves it empty, which on its own must disable Done, since the
    // preset is still set.
    trigger(sheet, QStringLiteral("Invert Selection"));
    EXPECT_EQ(sheet.selectionLabel()->text(), QStringLiteral("Selected 0/12 pages"));
    EXPECT_FALSE(sheet.doneItem()->button()->isEnabled());
    // Pages 1 and 3 through their boxes, then inverted.
    ExportPDFPagesPageModel& model = *sheet.pages();
    // Rows count from 0 and pages from 1: rows 0 and 2 are pages 1 and 3. Inverting {1, 3} within
    // 1 to 12 then leaves 2 and 4 to 12.
    model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole);
    model.setData(model.index(2), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(sheet.doneItem()->button()->isEnabled());
    trigger(sheet, QStringLiteral("Invert Selection"));
    EXPECT_EQ(model.selectedPages(), (QSet<int>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The check box of row 0 must follow the inversion too, not just the set of selected pages.
    EXPECT_EQ(model.data(model.index(0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    trigger(sheet, QStringLiteral("Select None"));
    EXPECT_TRUE(model.selectedPages().isEmpty());
    trigger(sheet, QStringLiteral("Select All"));
    EXPECT_EQ(sheet.selectionLabel()->text(), QStringLiteral("Selected 12/12 pages"));

    // Without an image preset Done stays disabled.
    sheet.setPreset(nullptr);
    // All twelve pages are selected at this point, so the absent preset is the only thing that can
    // disable Done.
    EXPECT_FALSE(sheet.doneItem()->button()->isEnabled());

    // The previews come on later turns, each the page drawn into the frame.
    const QImage placeholder = model.data(model.index(0), Qt::DecorationRole).value<QImage>();
    // The placeholder is still translucent in its middle. It has to be read before the event loop
    // delivers a preview, or the wait below would compare the finished page with itself and time
    // out.
    EXPECT_LT(placeholder.pixelColor(50, 50).alpha(), 200);
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return model.data(model.index(0), Qt::DecorationRole).value<QImage>() != placeholder; }));
    // The page on white paper, its ink in the middle.
    const QImage preview = model.data(model.index(0), Qt::DecorationRole).value<QImage>();
    // A point near the top edge must be fully opaque paper, while the ink is looked for only in
    // the central 40 by 40 pixels of the 100 by 100 frame.
    EXPECT_EQ(preview.pixelColor(50, 5).alpha(), 255);
    EXPECT_TRUE(HV::Testing::hasInk(preview, QRect(30, 30, 40, 40)));
    EXPECT_EQ(model.data(model.index(0), Qt::DecorationRole).value<QImage>().size(), QSize(100, 100));

    // Built directly instead of through document(), which would write a PDF with pages. Selected
    // and total are both 0 here, and Done must still be disabled: having everything selected is
    // not enough.
    PDFFile empty(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("empty.pdf"))), nullptr);
    ExportPDFPagesView none(empty, nullptr);
    EXPECT_EQ(none.pages()->rowCount(), 0);
    EXPECT_EQ(none.selectionLabel()->text(), QStringLiteral("Selected 0/0 pages"));
    EXPECT_FALSE(none.doneItem()->button()->isEnabled());
}

// Page labels by the document's length; page file names with at least two
// digits, in page order, with their payloads; a one-page document keeps its
// bare name.
TEST_F(ExportPDFPagesTest, PageFilesAndLabels)
{
    struct Label
    {
        int page;
        int count;
        const char* text;
    };
    // The label is as wide as the page count: 9 gives one digit, 42 two and 150 three, so page 7
    // reads "7" of 9 but "07" of 42, and page 1 of 150 reads "001".
    for (const Label& label : {Label{7, 9, "7"}, Label{7, 42, "07"}, Label{42, 42, "42"}, Label{1, 150, "001"},
                               Label{150, 150, "150"}}) {
        EXPECT_EQ(ExportPDFPagesPageModel::formattedPageNumber(label.page, label.count), QString::fromLatin1(label.text));
    }

    const std::shared_ptr<PDFFile> report = document(QStringLiteral("Report.pdf"), 12);
    ASSERT_NE(report, nullptr);
    // The pages go in unordered and must come out ascending as 2, 5, 9. The 10 is the
    // magnification in percent, and false leaves out the folder.
    const QList<std::shared_ptr<PDFFile>> pages = ExportPDFPagesView::pageFiles(*report, {5, 2, 9}, 10, false);
    ASSERT_EQ(pages.size(), 3);
    const QStringList names{QStringLiteral("Report - 02"), QStringLiteral("Report - 05"), QStringLiteral("Report - 09")};
    // The payload counts pages from 0, while names and selection count from 1: page 2 is stored as
    // 1, page 5 as 4 and page 9 as 8.
    const QList<int> indexes{1, 4, 8};
    for (int index = 0; index < 3; ++index) {
        const PDFFile& page = *pages.at(index);
        EXPECT_EQ(page.customName(), std::optional<QString>(names.at(index)));
        // The type is checked by itself because toInt() would also convert a string or a double
        // and hide a wrong type.
        EXPECT_EQ(page.additionalPayloadData.value(ImagePayloadKeys::pdfPage).metaType().id(), QMetaType::Int);
        EXPECT_EQ(page.additionalPayloadData.value(ImagePayloadKeys::pdfPage).toInt(), indexes.at(index));
        // The percentage is stored as a factor: 10 becomes 0.1.
        EXPECT_DOUBLE_EQ(page.additionalPayloadData.value(ImagePayloadKeys::pdfMagnification).toDouble(), 0.1);
        // Exactly the page and the magnification; a further payload entry has to be allowed for
        // here.
        EXPECT_EQ(page.additionalPayloadData.size(), 2);
        EXPECT_FALSE(page.customDestinationURL().has_value());
        // Each page is a file object of its own, so writing its payload must leave the source
        // document's payload empty, as checked after the loop.
        EXPECT_NE(&page, report.get());
    }
    EXPECT_TRUE(report->additionalPayloadData.isEmpty());

    // The subfolder keeps this PDF from overwriting the first one while its base name stays
    // "Report".
    const std::shared_ptr<PDFFile> book = document(QStringLiteral("book/Report.pdf"), 150);
    ASSERT_NE(book, nullptr);
    ExportPDFPagesView sheet(*book, nullptr);
    const QStringList shown = [&] {
        QStringList texts;
        for (int row = 0; row < sheet.pages()->rowCount(); ++row)
            texts.append(sheet.pages()->data(sheet.pages()->index(row), Qt::DisplayRole).toString());
        return texts;
    }();
    ASSERT_EQ(shown.size(), 150);
    EXPECT_EQ(shown.first(), QStringLiteral("001"));
    EXPECT_EQ(shown.last(), QStringLiteral("150"));
    // File names pad to two digits whatever the page count, unlike the labels: page 3 of 150 is
    // labelled "003" but named "Report - 03". Page 120 is at index 1 because the pages are sorted.
    EXPECT_EQ(ExportPDFPagesView::pageFiles(*book, {120, 3}, 100, false).at(1)->customName(),
              std::optional<QString>(QStringLiteral("Report - 120")));
    EXPECT_EQ(ExportPDFPagesView::pageFiles(*book, {120, 3}, 100, false).at(0)->customName(),
              std::optional<QString>(QStringLiteral("Report - 03")));

    const std::shared_ptr<PDFFile> flyer = document(QStringLiteral("Flyer.pdf"), 1);
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(ExportPDFPagesView::pageFiles(*flyer, {1}, 250, false).first()->customName(),
              std::optional<QString>(QStringLiteral("Flyer")));
}

// "Create Folder" puts the pages into a folder of the document's name in the
// fixed destination, else beside the PDF with the source-folder setting,
// else nowhere of their own.
TEST_F(ExportPDFPagesTest, CreateFolderFollowsTheDestinationSettings)
{
    // pageFiles() takes no settings argument and yet follows what is set through this object, so
    // the values are shared state and must be put back.
    TalvoKitSettings kit = TalvoKitSettings::kit();
    // Members initialise in declaration order, so kit has to come before the two values read from
    // it. The destructor also runs when an ASSERT leaves the test early.
    struct Restore final
    {
        TalvoKitSettings kit;
        std::optional<QUrl> fixed = kit.fixedDestinationURL();
        bool sourceFolder = kit.saveFilesToSourceFolder();
        ~Restore()
        {
            kit.setFixedDestinationURL(fixed);
            kit.setSaveFilesToSourceFolder(sourceFolder);
        }
    } const restore{kit};
    const std::shared_ptr<PDFFile> report = document(QStringLiteral("Report.pdf"), 3);
    ASSERT_NE(report, nullptr);
    // Calls pageFiles() anew each time, so every check sees the settings as they are at that
    // moment.
    auto destination = [&](bool createFolder) {
        return ExportPDFPagesView::pageFiles(*report, {1, 2}, 100, createFolder).first()->customDestinationURL();
    };
    kit.setSaveFilesToSourceFolder(false);
    kit.setFixedDestinationURL(QUrl::fromLocalFile(m_output));
    // The folder is the fixed destination plus the PDF's base name; without the switch the pages
    // carry no destination of their own.
    EXPECT_EQ(destination(true), std::optional<QUrl>(QUrl::fromLocalFile(m_output + QStringLiteral("/Report"))));
    EXPECT_FALSE(destination(false).has_value());
    kit.setFixedDestinationURL(std::nullopt);
    kit.setSaveFilesToSourceFolder(true);
    // The PDF lies directly in the test folder, so its own folder is created beside it there.
    EXPECT_EQ(destination(true), std::optional<QUrl>(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Report")))));
    kit.setSaveFilesToSourceFolder(false);
    // With neither setting there is no place to derive the folder from, so the switch alone gives
    // no destination.
    EXPECT_FALSE(destination(true).has_value());
}

// Done with "Create Folder" makes the folder the pages go into (a free name
// beside one that exists), so the destination of each page lies in a folder
// that is there; a folder that cannot be made is an alert over the sheet,
// which stays open with nothing queued.
TEST_F(ExportPDFPagesTest, CreateFolderMakesTheFolder)
{
    TalvoKitSettings kit = TalvoKitSettings::kit();
    struct Restore final
    {
        TalvoKitSettings kit;
        std::optional<QUrl> fixed = kit.fixedDestinationURL();
        bool sourceFolder = kit.saveFilesToSourceFolder();
        ~Restore()
        {
            kit.setFixedDestinationURL(fixed);
            kit.setSaveFilesToSourceFolder(sourceFolder);
        }
    } const restore{kit};
    kit.setSaveFilesToSourceFolder(false);
    kit.setFixedDestinationURL(QUrl::fromLocalFile(m_output));
    const QString reportFolder = m_output + QStringLiteral("/Report");

    // The cases run in this order and build on each other: the folder made by the first is still
    // there for the second and is replaced by a file in the third. The last one redirects the
    // fixed destination, which any case after it would inherit.
    const struct
    {
        const char* name;
        // What stands in the destination before Done.
        std::function<void()> before;
        QString folder; // empty: Done fails
    } cases[] = {
        {"new folder", [] {}, reportFolder},
        {"a folder of that name exists", [&] { QDir().mkpath(reportFolder); }, reportFolder + QStringLiteral(" 2")},
        {"a file of that name exists",
         [&] {
             // The folder left by the earlier cases has to go first, because a file cannot be
             // created at the path of a folder. The empty file stays behind when the QFile goes
             // out of scope.
             QDir(reportFolder).removeRecursively();
             QFile file(reportFolder);
             file.open(QIODevice::WriteOnly);
         },
         reportFolder + QStringLiteral(" 2")},
        // (/proc rather than a read-only folder: tests may run as root,
        // whom permissions do not stop.)
        {"a destination that takes no folders",
         [&] { kit.setFixedDestinationURL(QUrl::fromLocalFile(QStringLiteral("/proc"))); }, QString()},
    };
    for (const auto& folderCase : cases) {
        SCOPED_TRACE(folderCase.name);
        // Whatever holds the name "Report 2" from the previous case is cleared, folder or file, as
        // otherwise that name would not be free and the expected one would differ.
        QDir(reportFolder + QStringLiteral(" 2")).removeRecursively();
        QFile::remove(reportFolder + QStringLiteral(" 2"));
        folderCase.before();
        const std::shared_ptr<PDFFile> report = document(QStringLiteral("Report.pdf"), 3);
        ASSERT_NE(report, nullptr);
        group(QStringLiteral("documents"), {report});
        // (A copy: an emptied group of an earlier case may leave the queue meanwhile.)
        const QList<std::shared_ptr<ConversionGroup>> groupsBefore = ConversionQueue::shared().groups();
        // Created with new because a successful Done closes and deletes it; the QPointer turns
        // null when that happens.
        auto* sheet = new ExportPDFPagesView(*report, nullptr);
        const QPointer<ExportPDFPagesView> open(sheet);
        sheet->show();
        sheet->createFolderSwitch()->setChecked(true);
        sheet->pages()->setSelectedPages({1, 3});
        ASSERT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Done")));
        if (folderCase.folder.isEmpty()) {
            QMessageBox* alert = nullptr;
            // The alert comes some time after the press. The QPointer is tested on every turn, so
            // that a sheet that closed after all is not dereferenced.
            ASSERT_TRUE(HV::Testing::waitUntil([&] {
                alert = open ? open->findChild<QMessageBox*>() : nullptr;
                return alert && alert->isVisible();
            }));
            EXPECT_TRUE(alert->text().contains(QStringLiteral("“Report” cannot be created in /proc")))
                << alert->text().toStdString();
            EXPECT_FALSE(alert->informativeText().isEmpty());
            HV::Testing::saveScreenshot(alert, QStringLiteral("pdf-pages-folder-refused"));
            alert->accept();
            EXPECT_TRUE(open);
            // Nothing is queued: no group came that was not there before.
            for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups())
                EXPECT_TRUE(groupsBefore.contains(queued)) << queued->name().toStdString();
            // A refused Done leaves the sheet open, so this case has to close it itself.
            sheet->close();
            continue;
        }
        // The queue is read only once the sheet is gone, when the new group must be its last one.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !open; }));
        EXPECT_TRUE(QFileInfo(folderCase.folder).isDir());
        const std::shared_ptr<ConversionGroup> made = ConversionQueue::shared().groups().last();
        ASSERT_EQ(made->files().size(), 2);
        for (const auto& page : made->files()) {
            EXPECT_EQ(page->customDestinationURL(), std::optional<QUrl>(QUrl::fromLocalFile(folderCase.folder)));
            // The name the conversion reserves lies in the made folder.
            std::optional<QUrl> destination;
            // waitFor() runs the event loop until the coroutine is done. The outer braces of the
            // call sit inside its parentheses, so the macro sees a single argument.
            EXPECT_NO_THROW(destination = QCoro::waitFor(DestinationManager::shared().destinationURL(
                                {page}, made->preset(), std::nullopt, QStringLiteral("png"))));
            ASSERT_TRUE(destination);
            EXPECT_EQ(QFileInfo(destination->toLocalFile()).absolutePath(), folderCase.folder);
            // Asking for the destination leaves a reserved file on disk, which no conversion will
            // fill here.
            QFile::remove(destination->toLocalFile());
        }
        // Emptying the group takes it out of the shared queue, so it does not pile up over the
        // cases.
        made->removeAllFiles();
    }
}

// Done makes the group of the chosen pages under the chosen preset, locked,
// takes the PDF out of its group and stores the choices; Cancel stores
// nothing. A stored preset is chosen again; one that no longer exists falls
// back to an image preset.
TEST_F(ExportPDFPagesTest, DoneMakesTheGroupAndStoresTheChoices)
{
    SettingsManager& store = SettingsManager::shared();
    const std::shared_ptr<PDFFile> report = document(QStringLiteral("Report.pdf"), 4);
    ASSERT_NE(report, nullptr);
    const auto source = group(QStringLiteral("documents"), {report});
    QList<Preset*> images;
    // Only image presets suit this sheet, so other picture presets are left out. The second one is
    // chosen so that a sheet that merely took the first would be noticed.
    for (Preset* preset : PresetRegistry::shared().availablePresets(MediaFile::FileType::picture)) {
        if (qobject_cast<NSImagePreset*>(preset))
            images.append(preset);
    }
    ASSERT_GE(images.size(), 2);
    Preset* chosen = images.at(1);

    {
        // Two choices are changed before Cancel, so the check shows that touching the controls
        // alone stores nothing.
        auto* cancelled = new ExportPDFPagesView(*report, nullptr);
        const QPointer<ExportPDFPagesView> stillOpen(cancelled);
        cancelled->show();
        cancelled->createFolderSwitch()->setChecked(true);
        cancelled->setMagnification(250);
        ASSERT_TRUE(HV::Testing::pressButton(cancelled, QStringLiteral("Cancel")));
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return !stillOpen; }));
        for (const QString& key : pageKeys())
            EXPECT_FALSE(store.storedObject(key).isValid()) << key.toStdString();
        EXPECT_EQ(source->files().size(), 1);
    }

    // Counted while the source group is still queued. Done removes that group and adds one, so the
    // size must come out the same.
    const qsizetype groupsBefore = ConversionQueue::shared().groups().size();
    auto* sheet = new ExportPDFPagesView(*report, nullptr);
    const QPointer<ExportPDFPagesView> open(sheet);
    sheet->show();
    sheet->setPreset(chosen);
    sheet->setMagnification(250);
    sheet->createFolderSwitch()->setChecked(true);
    // Given as 3, 1 but a set has no order; the files must come out as pages 1 and 3.
    sheet->pages()->setSelectedPages({3, 1});
    ASSERT_TRUE(HV::Testing::pressButton(sheet, QStringLiteral("Done")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !open; }));
    // The emptied source group leaves the queue, the new one comes last.
    EXPECT_FALSE(ConversionQueue::shared().groups().contains(source));
    ASSERT_EQ(ConversionQueue::shared().groups().size(), groupsBefore);
    const std::shared_ptr<ConversionGroup> made = ConversionQueue::shared().groups().last();
    EXPECT_EQ(made->name(), QStringLiteral("Export pages from 'Report'"));
    // fromString() returns a null UUID for text it cannot parse, so this checks the form of the
    // group's id.
    EXPECT_FALSE(QUuid::fromString(made->id()).isNull());
    EXPECT_EQ(made->preset(), chosen);
    EXPECT_FALSE(made->isPresetUserSelectionAllowed());
    ASSERT_EQ(made->files().size(), 2);
    EXPECT_EQ(made->files().at(0)->customName(), std::optional<QString>(QStringLiteral("Report - 01")));
    EXPECT_EQ(made->files().at(1)->customName(), std::optional<QString>(QStringLiteral("Report - 03")));
    EXPECT_TRUE(source->files().isEmpty());
    // The preset is stored by its id, which initialPreset() turns back into the same object below.
    EXPECT_EQ(store.value(TalvoSettings::pdfPageExportPresetIdentifierKey()), std::optional<QString>(chosen->id()));
    EXPECT_EQ(store.value(TalvoSettings::pdfPageExportMagnificationKey()), 250);
    EXPECT_TRUE(store.value(TalvoSettings::pdfPageExportCreateFolderKey()));

    EXPECT_EQ(ExportPDFPagesView::initialPreset(chosen->id()), chosen);
    Preset* fallback = ExportPDFPagesView::initialPreset(QStringLiteral("no such preset"));
    // The cast gives null for a null preset as well as for one of another kind, so this also
    // proves that there is a fallback.
    EXPECT_NE(qobject_cast<NSImagePreset*>(fallback), nullptr);
    made->removeAllFiles();
}
