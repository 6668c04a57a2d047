/*
 * Tests splitting one audio file into segments, from the static range rules to the finished
 * conversions. The fixture opens a SplitFileView with a list of chapters; edits in a row, the trim
 * editor or addCut() go into chapterFile(), and the rows and the Done button are then checked
 * against it. Done moves the file out of its group into a new one with a part per segment. The
 * rows can lag behind the list, so several tests let events run before reading them. A final test
 * covers the hover circle of the icon button.
 */
#include "FileTools/TrimTestSupport.h"
#include "FileTools/FileToolsTestSupport.h"

#include "Talvo_4/FileTools/SplitFileView+ChapterView.h"
#include "Talvo_4/FileTools/SplitFileView.h"
#include "Talvo_4/Shared/TimeFormat.h"

#include "HVCoreUI/Controls/ToolbarItems.h"
#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Windows/ConfirmationDialog.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/Application/WebService.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace TrimTesting;

namespace {

// Builds a chapter with the start first; Chapter itself takes the end before the start. Without an
// end the segment is open.
Chapter segment(double start, std::optional<double> end = std::nullopt, const char* title = "Part")
{
    return Chapter(end, start, QString::fromUtf8(title), {});
}

TEST(SplitFileViewRules, SegmentRangesAndTheirChecks)
{
    // TimeRange takes a start and a length, not an end: 30 to 70 becomes (30, 40). An open segment
    // runs to the given duration.
    EXPECT_EQ(SplitFileView::segmentRange(segment(0), 100), TimeRange(0, 100));
    EXPECT_EQ(SplitFileView::segmentRange(segment(30, 70), 100), TimeRange(30, 40));

    Chapter chapter = segment(10, 20);
    // 40 + 60 reaches the duration of 100, so the end is dropped and the segment becomes open. One
    // millisecond less, 99.999, is kept as an end of its own.
    SplitFileView::setSegmentRange(chapter, TimeRange(40, 60), 100);
    EXPECT_EQ(chapter.start, 40);
    EXPECT_FALSE(chapter.end); // "End of File"
    SplitFileView::setSegmentRange(chapter, TimeRange(40, 59.999), 100);
    EXPECT_EQ(chapter.end, 99.999);

    struct Case
    {
        const char* name;
        QList<Chapter> chapters;
        std::optional<int> invalid;
    };
    // The result counts segments from 1, as the message in the sheet does. Segments with their own
    // ends may overlap, but an open one has to start before the next: 50 followed by 30 makes the
    // first invalid.
    const QList<Case> cases{
        {"open segments", {segment(0), segment(30), segment(70)}, std::nullopt},
        {"own ends", {segment(0, 10), segment(5, 100)}, std::nullopt},
        {"inverted", {segment(0), segment(50, 40)}, 2},
        {"empty", {segment(20, 20)}, 1},
        {"next starts earlier", {segment(50), segment(30)}, 1},
        {"past the end", {segment(0), segment(120)}, 2},
        {"ends past the end", {segment(0, 30), segment(30, 100.5)}, 2},
        {"before the start", {segment(-5, 10)}, 1},
    };
    for (const Case& row : cases)
        EXPECT_EQ(SplitFileView::invalidSegment(row.chapters, 100), row.invalid) << row.name;
}

// Types into a field and leaves it (Return would also press Done).
void type(QLineEdit* field, const QString& text)
{
    field->clear();
    QTest::keyClicks(field, text);
    Q_EMIT field->editingFinished();
}

// Presses the alert's button by its role, which does not depend on the label's wording.
void click(QMessageBox* alert, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : alert->buttons()) {
        if (alert->buttonRole(button) == role) {
            // Returns straight after the click, which may close the alert, so its buttons are not
            // touched again.
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button of role " << role;
}

class SplitFileViewTest : public QueueViewTest
{
protected:
    // Shows the sheet over a fresh presenter and waits until it is on screen, as the mouse events
    // and visibility checks need. The sheet takes the file by reference, so the caller keeps its
    // shared pointer for the test.
    SplitFileView* open(AudioFile& file, QList<Chapter> chapters)
    {
        m_presenter = std::make_unique<Presenter>();
        m_presenter->show(new QWidget);
        auto* sheet = new SplitFileView(file, ChapterFile(file.url(), std::move(chapters)), m_presenter.get());
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return sheet;
    }

    // Asks the button itself, so the check covers what the user could press.
    bool doneEnabled(const SplitFileView& sheet) const { return sheet.doneItem()->button()->isEnabled(); }

    std::unique_ptr<Presenter> m_presenter;
};

// Segments at 0, 30 and 70 of a 100-second file become three files of a new
// group named after the file, which convert to 30, 40 and 30 seconds.
TEST_F(SplitFileViewTest, DoneQueuesOneFilePerSegment)
{
    TestHTTPServer server;
    server.setResponse("/analytics/event/", TestHTTPServer::answer(200, {}));
    SettingsManager& settings = SettingsManager::shared();
    // Must be built before the next line stores the test server's address, or that address would
    // be what is put back. Being declared after the server, it also restores the setting before
    // the server goes.
    const FileToolsTesting::KeptSettings kept(settings, {WebService::baseURLSettingKey()});
    settings.storeObject(server.url(QString()).toString(), WebService::baseURLSettingKey());
    auto audio = tone(m_folder.filePath(QStringLiteral("Concert.wav")), 100);
    ASSERT_TRUE(audio);
    // The lower-case name sets this group apart from the new "Concert" in the search below, which
    // compares case.
    auto old = group(QStringLiteral("concert"), {audio});
    Preset* mp3 = PresetRegistry::shared().presetNamed(QStringLiteral("MP3"));
    ASSERT_NE(mp3, nullptr);
    // Set on the old group so that the check further down can show the preset passing to the new
    // one.
    old->setPreset(mp3);
    SplitFileView* sheet = open(*audio, {segment(0, std::nullopt, "Opening"), segment(30, std::nullopt, "Middle"),
                                         segment(70, std::nullopt, "Finale")});
    ASSERT_EQ(sheet->rows().size(), 3);
    EXPECT_TRUE(doneEnabled(*sheet));
    EXPECT_FALSE(sheet->noSegmentsView()->isVisible());
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SplitFileView-three-segments"));

    // The sheet may be deleted once it closes. The waits below ask the guarded pointer instead of
    // touching a sheet that is gone.
    const QPointer<SplitFileView> guarded(sheet);
    QSignalSpy applied(sheet, &SplitFileView::applied);
    QTest::mouseClick(sheet->doneItem()->button(), Qt::LeftButton);
    // One press makes one group.
    EXPECT_TRUE(sheet->isApplying());
    EXPECT_FALSE(doneEnabled(*sheet));
    // A second call while the first is still running must do nothing; the single group and the
    // single request below depend on it.
    sheet->apply();
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied.size() == 1 || !guarded; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !guarded || !guarded->isVisible(); }, 5000));

    EXPECT_FALSE(old->files().contains(audio));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 10000));
    // One split sends one usage event, though it makes three files and apply() was called twice.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().body,
              "event=" + (HVAnalytics::appName() + QStringLiteral(".usage.split.file")).toUtf8());
    std::shared_ptr<ConversionGroup> made;
    int named = 0;
    // The loop runs to the end without a break, so a second group of the same name would be
    // counted.
    for (const std::shared_ptr<ConversionGroup>& queued : ConversionQueue::shared().groups()) {
        if (queued->name() == QStringLiteral("Concert")) {
            made = queued;
            ++named;
        }
    }
    ASSERT_EQ(named, 1);
    EXPECT_EQ(made->preset(), mp3);
    // Set before the start, so that the converted files land in the test's own output folder.
    made->setDestinationDirectoryURL(QUrl::fromLocalFile(m_output));
    const QList<std::shared_ptr<MediaFile>> parts = made->files();
    ASSERT_EQ(parts.size(), 3);
    // Starts and lengths: the open segments end where the next begins, giving 0 to 30, 30 to 70
    // and 70 to the end at 100.
    const QList<TimeRange> expected{TimeRange(0, 30), TimeRange(30, 40), TimeRange(70, 30)};
    const QStringList titles{QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Finale")};
    for (qsizetype index = 0; index < 3; ++index) {
        auto* part = qobject_cast<AudioFile*>(parts[index].get());
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->timeRange(), expected[index]);
        EXPECT_EQ(part->customName(), titles[index]);
        // The three parts come from one Concert.wav; a conversion that removed its original would
        // take the source from the other two.
        part->setRemoveOriginalAfterConversion(false);
    }

    auto starting = made->start();
    QCoro::waitFor(std::move(starting));
    // The end of the start task is not taken as the end of the conversions, so the group's state
    // is polled until three files are complete.
    ASSERT_TRUE(QTest::qWaitFor([&] { return made->state().numberOfCompletedFiles == 3; }, 240000));
    for (qsizetype index = 0; index < 3; ++index) {
        ASSERT_TRUE(parts[index]->conversion());
        const TalvoTestSupport::Probe probe =
            TalvoTestSupport::probe(parts[index]->conversion()->destinationURL().toLocalFile());
        // A tenth of a second leaves room for an encoder that works in whole frames; MP3 cannot
        // cut at an arbitrary sample.
        EXPECT_NEAR(probe.duration, expected[index].duration(), 0.1) << index;
    }
}

TEST_F(SplitFileViewTest, AddCutStartsWhereTheLastSegmentEnds)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("tone.wav")), 100);
    ASSERT_TRUE(audio);
    SplitFileView* sheet = open(*audio, {});
    EXPECT_TRUE(sheet->noSegmentsView()->isVisible());
    EXPECT_FALSE(doneEnabled(*sheet));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SplitFileView-no-segments"));

    QTest::mouseClick(sheet->addCutButton(), Qt::LeftButton);
    // Lets pending events run before rows() is read, since the rows may follow the chapter list
    // later.
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->chapterFile().chapters.size(), 1);
    EXPECT_EQ(sheet->chapterFile().chapters[0].start, 0);
    EXPECT_EQ(sheet->chapterFile().chapters[0].title, QStringLiteral("New Segment"));
    EXPECT_TRUE(doneEnabled(*sheet));
    EXPECT_EQ(sheet->rows().size(), 1);

    // The new segment starts at the end of the last one, or at its start if it is open: 10 to 95.5
    // gives 95.5, while the open one at 60 gives 60.
    for (const auto& [last, start] : QList<std::pair<Chapter, double>>{{segment(60), 60}, {segment(10, 95.5), 95.5}}) {
        sheet->setChapterFile(ChapterFile(audio->url(), {segment(0, 5), last}));
        sheet->addCut();
        EXPECT_EQ(sheet->chapterFile().chapters.last().start, start);
        EXPECT_FALSE(sheet->chapterFile().chapters.last().end);
    }
    sheet->close();
}

// A segment that would not become an output blocks Done with a message.
TEST_F(SplitFileViewTest, AnInvertedSegmentBlocksDone)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("tone.wav")), 100);
    ASSERT_TRUE(audio);
    SplitFileView* sheet = open(*audio, {segment(0), segment(50, 40, "Backwards")});
    EXPECT_FALSE(doneEnabled(*sheet));
    EXPECT_EQ(sheet->problemLabel()->text(), QStringLiteral("Segment 2 must start before it ends, within the file."));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SplitFileView-inverted"));
    // Called directly, past the disabled button: apply() has to check the segments itself.
    sheet->apply();
    EXPECT_FALSE(sheet->isApplying());

    // The message counts from 1, the list from 0, so segment 2 is row 1. With the end at 60 it
    // runs from 50 to 60 and Done is free again.
    SplitFileChapterView* row = sheet->rows().at(1);
    type(row->customEndField(), QStringLiteral("60"));
    EXPECT_EQ(sheet->chapterFile().chapters[1].end, 60);
    EXPECT_TRUE(doneEnabled(*sheet));
    EXPECT_TRUE(sheet->problemLabel()->text().isEmpty());
    sheet->close();
}

// On a 30-second file "Custom" proposes the file's end, a later end typed
// is held at it and shown so, and a chapter that ends past the file ends
// with it.
TEST_F(SplitFileViewTest, ACustomEndIsHeldWithinTheFile)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("short.wav")), 30);
    ASSERT_TRUE(audio);
    // Read from the file, since the comparisons below are exact and the measured length need not
    // be 30 to the last digit.
    const double duration = audio->duration();
    ASSERT_GT(duration, 29);
    SplitFileView* sheet = open(*audio, {segment(0), segment(10, 95, "Imported")});
    // The end of 95 is already cut back when the sheet opens, before a field is touched.
    EXPECT_EQ(sheet->chapterFile().chapters[1].end, duration);
    EXPECT_EQ(sheet->rows().at(1)->customEndField()->text(), TimeFormat{}.format(duration));

    SplitFileChapterView* row = sheet->rows().at(0);
    row->endPicker()->setCurrentIndex(1);
    // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the test
    // sends it. Index 1 is "Custom", index 0 "End of File".
    Q_EMIT row->endPicker()->activated(1);
    EXPECT_EQ(sheet->chapterFile().chapters[0].end, duration);
    EXPECT_EQ(row->customEndField()->text(), TimeFormat{}.format(duration));
    // One minute lies past the 30-second file. Both the stored end and the text in the field have
    // to fall back to the file's end.
    type(row->customEndField(), QStringLiteral("00:01:00.000"));
    EXPECT_EQ(sheet->chapterFile().chapters[0].end, duration);
    EXPECT_EQ(row->customEndField()->text(), TimeFormat{}.format(duration));
    EXPECT_TRUE(doneEnabled(*sheet));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SplitFileView-end-within-file"));
    // An end inside the file is taken as typed, which shows that the limit does not overwrite
    // valid input.
    type(row->customEndField(), QStringLiteral("12"));
    EXPECT_EQ(sheet->chapterFile().chapters[0].end, 12);
    sheet->close();
}

// The segment row: its end picker, its fields, and deletion after asking
// (in a file long enough for the minute "Custom" proposes).
TEST_F(SplitFileViewTest, RowsEditTheirSegment)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("tone.wav")), 200);
    ASSERT_TRUE(audio);
    // The first and last segments have equal fields but separate ids, for the deletion below; the
    // middle one is edited.
    SplitFileView* sheet = open(*audio, {segment(0, std::nullopt, "Same"), segment(75), segment(0, std::nullopt, "Same")});
    SplitFileChapterView* row = sheet->rows().at(1);
    EXPECT_EQ(row->endPicker()->currentText(), QStringLiteral("End of File"));
    EXPECT_FALSE(row->customEndField()->isVisible());

    row->endPicker()->setCurrentIndex(1);
    Q_EMIT row->endPicker()->activated(1);
    EXPECT_TRUE(row->customEndField()->isVisible());
    // "Custom" proposes a minute after the segment's start: 75 + 60 = 135, which fits into the 200
    // seconds.
    EXPECT_EQ(row->customEndField()->text(), TimeFormat{}.format(135));
    EXPECT_EQ(sheet->chapterFile().chapters[1].end, 135);
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SplitFileView-custom-end"));
    row->endPicker()->setCurrentIndex(0);
    Q_EMIT row->endPicker()->activated(0);
    EXPECT_FALSE(row->customEndField()->isVisible());
    // Going back to "End of File" clears the stored end as well as hiding the field; a leftover
    // 135 would still cut the segment.
    EXPECT_FALSE(sheet->chapterFile().chapters[1].end);

    // Minutes and seconds are accepted without the hours: 1:20 is 80 seconds.
    type(row->startField(), QStringLiteral("1:20"));
    EXPECT_EQ(sheet->chapterFile().chapters[1].start, 80);
    // The keys are typed after the existing "Part", as the field is not cleared first.
    QTest::keyClicks(row->titleField(), QStringLiteral(" B"));
    EXPECT_EQ(sheet->chapterFile().chapters[1].title, QStringLiteral("Part B"));

    // Cancel keeps the segment; Delete removes the first one equal to the
    // row's (here the last row's own, not its twin's of equal fields).
    SplitFileChapterView* last = sheet->rows().at(2);
    QTest::mouseClick(last->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(last->deletionDialog()->alert());
    EXPECT_EQ(last->deletionDialog()->alert()->text(), QStringLiteral("Do you really want to remove this segment?"));
    HV::Testing::saveScreenshot(last->deletionDialog()->alert(), QStringLiteral("SplitFileView-delete-alert"));
    click(last->deletionDialog()->alert(), QMessageBox::RejectRole);
    // Events run before the count, so that a removal wrongly set off by Cancel would have had time
    // to happen.
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->chapterFile().chapters.size(), 3);
    // With equal titles and starts, the id is what tells the twins apart; finding it still in
    // front proves that the last segment went.
    const QUuid kept = sheet->chapterFile().chapters[0].id();
    QTest::mouseClick(last->deleteButton(), Qt::LeftButton);
    ASSERT_TRUE(last->deletionDialog()->alert());
    click(last->deletionDialog()->alert(), QMessageBox::DestructiveRole);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->rows().size() == 2; }, 5000));
    EXPECT_EQ(sheet->chapterFile().chapters.size(), 2);
    EXPECT_EQ(sheet->chapterFile().chapters[0].id(), kept);
    sheet->close();
}

// "Edit..." shows the trim editor for the segment, running to the end of
// the file without an end of its own; its Done writes the segment back and
// brings the list again, Cancel only the list.
TEST_F(SplitFileViewTest, EditingASegmentInTheTrimEditor)
{
    auto audio = tone(m_folder.filePath(QStringLiteral("tone.wav")), 100);
    ASSERT_TRUE(audio);
    SplitFileView* sheet = open(*audio, {segment(0), segment(30)});
    QTest::mouseClick(sheet->rows().at(0)->editButton(), Qt::LeftButton);
    ASSERT_NE(sheet->trimView(), nullptr);
    EXPECT_EQ(sheet->contentMode().kind(), PresentationState::Kind::trim);
    TrimView* trim = sheet->trimView();
    // The editor opens with 0 to 100 although the next segment starts at 30: an open end means the
    // end of the file here.
    EXPECT_EQ(trim->trimRange(), (TrimView::Range{0, 100}));
    EXPECT_FALSE(trim->canApplyToAllFilesInGroup());
    ASSERT_TRUE(waitForPreview(*trim));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SplitFileView-trim"));
    // Two steps of ten seconds back take the upper bound from 100 to 80.
    press(*trim, TrimView::Bound::upper, TrimView::SkipValue::tenBack, 2);
    QTest::mouseClick(trim->doneButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->contentMode().kind(), PresentationState::Kind::content);
    EXPECT_FALSE(sheet->editedChapter());
    EXPECT_EQ(sheet->trimView(), nullptr);
    // The segment is written back by the time the click returns, whereas the rows are read after
    // the events have run.
    EXPECT_EQ(sheet->chapterFile().chapters[0].end, 80);
    QCoreApplication::processEvents();
    ASSERT_EQ(sheet->rows().size(), 2);
    EXPECT_EQ(sheet->rows().at(0)->chapter().end, 80);
    // isVisibleTo() asks whether the field would show along with the sheet. It is there because
    // the segment now has an end of its own.
    EXPECT_TRUE(sheet->rows().at(0)->customEndField()->isVisibleTo(sheet));

    QTest::mouseClick(sheet->rows().at(1)->editButton(), Qt::LeftButton);
    ASSERT_NE(sheet->trimView(), nullptr);
    // Moves the lower bound on from 30 inside the editor, so that Cancel has a change to discard;
    // the stored start must still be 30.
    press(*sheet->trimView(), TrimView::Bound::lower, TrimView::SkipValue::fiveForward);
    QTest::mouseClick(sheet->trimView()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->contentMode().kind(), PresentationState::Kind::content);
    EXPECT_EQ(sheet->chapterFile().chapters[1].start, 30);
    sheet->close();
}

} // namespace

namespace {

// The pointer over an icon button shows the faint circle; away it goes; a
// press changes nothing of it.
TEST(CircleHighlightingButtonOnDisplay, TheCircleFollowsThePointer)
{
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(160, 80);
    auto* button = new CircleHighlightingButton(&window);
    button->setIcon(HV::symbolIcon(QStringLiteral("pencil")));
    button->setGeometry(60, 20, button->sizeHint().width(), button->sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    // Puts the pointer at a known place outside the button first; otherwise the picture taken as
    // the resting state could already contain the circle.
    QTest::mouseMove(&window, QPoint(5, 5));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !button->isMouseInside(); }));
    const QImage away = button->grab().toImage();

    QTest::mouseMove(button, button->rect().center());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return button->isMouseInside(); }));
    const QImage over = HV::Testing::saveScreenshot(&window, QStringLiteral("CircleHighlightingButton-hover"));
    // A corner of the circle's square stays clear; its middle edge is tinted.
    const QImage hovered = button->grab().toImage();
    // Two pixels below the middle of the top edge lies inside the circle, and the corner (0, 0)
    // outside it, so one must differ from the resting picture and the other must not.
    EXPECT_NE(hovered.pixelColor(hovered.width() / 2, 2), away.pixelColor(away.width() / 2, 2));
    EXPECT_EQ(hovered.pixelColor(0, 0), away.pixelColor(0, 0));

    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The whole picture is compared, so a pressed look of any kind would fail here.
    EXPECT_EQ(button->grab().toImage(), hovered);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());

    QTest::mouseMove(&window, QPoint(5, 5));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !button->isMouseInside(); }));
    // Leaving must bring back the resting picture exactly, without a trace of tint or press.
    EXPECT_EQ(button->grab().toImage(), away);
}

} // namespace
