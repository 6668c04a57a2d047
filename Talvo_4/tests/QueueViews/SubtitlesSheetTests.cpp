/*
 * Exercises the subtitles button of a video row, the sheet it opens and the options popover of a
 * subtitle file, by clicks and key presses. A click on the button leads to a file importer while
 * the video has no subtitles, and to the sheet of tracks once it has some. Edits made in the
 * widgets are checked in the VideoFile, its SubtitleSource entries or the SubtitleSideFile. Those
 * are mostly compared at once, while list rows and symbols are waited for, as they may follow
 * later.
 */
#include "TrackSheetTestSupport.h"

#include "Talvo_4/QueueViews/FileView+SubtitleOptionsView.h"
#include "Talvo_4/QueueViews/FileView+SubtitleTracksView.h"
#include "Talvo_4/QueueViews/FileView+SubtitlesButton.h"

#include "TalvoKit/Recognition/EncodingManager.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace TrackSheetTesting;

namespace {

class SubtitlesSheetTest : public TrackSheetTest
{
protected:
    void TearDown() override
    {
        // The button was built on a reference to a video file, so it goes before the base class
        // takes down what the test used.
        m_button.reset();
        TrackSheetTest::TearDown();
    }

    // The fixture owns the button. The returned pointer holds until the next call, which replaces
    // the button, or until TearDown.
    FileViewSubtitlesButton* button(VideoFile& file)
    {
        m_button = std::make_unique<FileViewSubtitlesButton>(file);
        m_button->show();
        return m_button.get();
    }

    // Opens the sheet the way a user does, by a click, so the file must already have subtitles or
    // the importer would come instead. GoogleTest's ASSERT macros need a void function, so a
    // missing sheet is recorded with EXPECT and null is returned; callers have to check it.
    FileViewSubtitleTracksView* openSheet(VideoFile& file)
    {
        QTest::mouseClick(button(file), Qt::LeftButton);
        FileViewSubtitleTracksView* sheet = m_button->sheet();
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        }
        return sheet;
    }

    // The flag changes how the file on disk is written, not what is declared: the encoding handed
    // over is UTF-8 in both cases. That mismatch gives the encoding test something to correct.
    std::shared_ptr<SubtitleSideFile> sideFile(const QString& name, bool latin1 = false)
    {
        return std::make_shared<SubtitleSideFile>(QUrl::fromLocalFile(makeSubtitles(path(name), latin1)),
                                                  QStringLiteral("UTF-8"));
    }

    // Gives the enabled flags in list order, so a single comparison such as {false, true} covers
    // both the values and the positions.
    static QList<bool> states(const VideoFile& file)
    {
        QList<bool> enabled;
        for (const SubtitleSource& source : file.subtitles())
            enabled.append(source.isEnabled());
        return enabled;
    }

    std::unique_ptr<FileViewSubtitlesButton> m_button;
};

// Sets the default locale for a scope (widgets made in it read it).
class ScopedLocale final
{
public:
    // A default-built QLocale is a copy of the current default, and it is stored before the body
    // replaces that default; the destructor can thus restore it, also when a test leaves early.
    explicit ScopedLocale(const QLocale& locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST_F(SubtitlesSheetTest, WithoutSubtitlesTheButtonImportsAndTheSymbolFills)
{
    const std::shared_ptr<MediaFile> clipFile = clip(QStringLiteral("plain.mov"));
    const auto file = std::dynamic_pointer_cast<VideoFile>(clipFile);
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->hasSubtitles());
    group(QStringLiteral("subtitles-import"), {file});
    FileViewSubtitlesButton* subtitles = button(*file);
    EXPECT_FALSE(subtitles->showsFilledSymbol());
    EXPECT_EQ(subtitles->accessibleName(), QStringLiteral("Subtitles"));

    // Cancelled: nothing changes.
    QTest::mouseClick(subtitles, Qt::LeftButton);
    EXPECT_EQ(subtitles->sheet(), nullptr);
    ASSERT_NE(subtitles->importer(), nullptr);
    EXPECT_TRUE(subtitles->importer()->nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.srt")));
    subtitles->importer()->reject();
    // There is no signal to wait for when nothing should happen, so the event loop runs briefly to
    // let an unwanted late import show itself.
    QTest::qWait(50);
    EXPECT_FALSE(file->hasSubtitles());

    QTest::mouseClick(subtitles, Qt::LeftButton);
    // The spy has to exist before the file is chosen. Its wait() counts signals that arrive after
    // the call, so the import must report its end from the event loop and not from within
    // choose().
    QSignalSpy finished(subtitles, &FileViewSubtitlesButton::importFinished);
    const QString srt = makeSubtitles(path(QStringLiteral("plain.srt")));
    choose(subtitles->importer(), srt);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(file->subtitles().size(), 1);
    ASSERT_TRUE(file->subtitles().at(0).isFile());
    EXPECT_EQ(file->subtitles().at(0).sourceFile()->url(), QUrl::fromLocalFile(srt));
    // The import fills the list but does not open the sheet; that takes another click.
    EXPECT_EQ(subtitles->sheet(), nullptr);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return subtitles->showsFilledSymbol(); }));

    // Now the sheet opens; removing the file empties the symbol again and
    // leaves the sheet open.
    QTest::mouseClick(subtitles, Qt::LeftButton);
    FileViewSubtitleTracksView* sheet = subtitles->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 1; }));
    EXPECT_EQ(labelText(sheet->list()->row(0), "title"), QStringLiteral("File '%1'").arg(HV::isolatedFileName(QStringLiteral("plain.srt"))));
    auto* remove = sheet->list()->row(0)->findChild<QPushButton*>(QStringLiteral("deleteButton"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The model is checked straight after the click, whereas the symbol and the list below get
    // time to catch up.
    EXPECT_FALSE(file->hasSubtitles());
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !subtitles->showsFilledSymbol() && sheet->list()->count() == 0; }));
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(SubtitlesSheetTest, ListsEmbeddedTracksAndFilesAndSwitchesOnlyTheTracks)
{
    const std::shared_ptr<VideoFile> file = embeddedSubtitles();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->subtitles().size(), 1);
    group(QStringLiteral("subtitles-tracks"), {file});
    // The list is edited as a copy and set back as a whole. The embedded track stays at index 0
    // and the file comes at 1, the order the rows and flags below rely on.
    QList<SubtitleSource> subtitles = file->subtitles();
    subtitles.append(SubtitleSource::file(sideFile(QStringLiteral("beside.srt"))));
    file->setSubtitles(subtitles);

    FileViewSubtitleTracksView* sheet = openSheet(*file);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->header()->labelText(), QStringLiteral("Subtitles"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 2; }));
    // The first subtitle track, whatever the streams before it.
    ASSERT_GT(file->subtitles().at(0).sourceTrack()->track().trackNumber(), 0);
    // The stream number is above 0 because other streams come first. A title made from it by
    // adding one would read at least "Track #2", so this shows that subtitle tracks are counted on
    // their own.
    EXPECT_EQ(labelText(sheet->list()->row(0), "title"), QStringLiteral("Track #1"));
    EXPECT_EQ(labelText(sheet->list()->row(1), "title"), QStringLiteral("File '%1'").arg(HV::isolatedFileName(QStringLiteral("beside.srt"))));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("SubtitlesSheet"));

    QMenu* menu = sheet->optionsMenuButton()->menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Enable All"));
    // The second action switches the tracks off. The side file keeps its true, so two enabled
    // entries become {false, true} and not {false, false}.
    actions.at(1)->trigger();
    EXPECT_EQ(states(*file), (QList<bool>{false, true}));
    // The row is fetched again at each try, so the check also holds if the list replaces its row
    // widgets when it refreshes.
    EXPECT_TRUE(HV::Testing::waitUntil(
        [&] { return !sheet->list()->row(0)->findChild<QCheckBox*>(QStringLiteral("trackToggle"))->isChecked(); }));
    actions.at(0)->trigger();
    EXPECT_EQ(states(*file), (QList<bool>{true, true}));
    QTest::mouseClick(sheet->list()->row(0)->findChild<QCheckBox*>(QStringLiteral("trackToggle")), Qt::LeftButton);
    EXPECT_EQ(states(*file), (QList<bool>{false, true}));

    // The last row dragged to the top moves the kit's entry to the front.
    const SubtitleSource external = file->subtitles().at(1);
    // Moves row 1 in front of row 0 through the model, as a drag would: {track, file} becomes
    // {file, track}. The entry was copied beforehand to be recognised at its new place.
    ASSERT_TRUE(sheet->list()->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
    EXPECT_EQ(file->subtitles().at(0), external);

    // "Add Subtitle File..." appends another one.
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    QSignalSpy finished(sheet, &FileViewSubtitleTracksView::importFinished);
    choose(sheet->importer(), makeSubtitles(path(QStringLiteral("more.srt"))));
    ASSERT_TRUE(finished.wait(30000));
    // Two entries were there, so the new one must land at index 2, behind the reordered pair.
    ASSERT_EQ(file->subtitles().size(), 3);
    EXPECT_EQ(file->subtitles().at(2).sourceFile()->url().fileName(), QStringLiteral("more.srt"));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 3; }));
}

TEST_F(SubtitlesSheetTest, TitlesAndDispositionsAreStoredAsEdited)
{
    const std::shared_ptr<VideoFile> file = embeddedSubtitles();
    ASSERT_NE(file, nullptr);
    group(QStringLiteral("subtitles-properties"), {file});
    const std::shared_ptr<SubtitleSideFile> beside = sideFile(QStringLiteral("titled.srt"));
    QList<SubtitleSource> subtitles = file->subtitles();
    subtitles.append(SubtitleSource::file(beside));
    file->setSubtitles(subtitles);
    FileViewSubtitleTracksView* sheet = openSheet(*file);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 2; }));
    // Taken once and read again after each edit, so the checks pass only if the sheet's changes
    // are visible through this very object.
    const std::shared_ptr<SubtitleSource::Track> track = file->subtitles().at(0).sourceTrack();

    // Both kinds of row: typing stores the title, clearing stores "".
    const struct {
        int row;
        // A function and not a value, as the stored title is read anew before typing, after typing
        // and after clearing.
        std::function<std::optional<QString>()> stored;
    } rows[] = {
        {0, [&] { return track->track().trackName(); }},
        {1, [&] { return beside->trackName(); }},
    };
    for (const auto& entry : rows) {
        SCOPED_TRACE(entry.row);
        auto* properties = sheet->list()->row(entry.row)->findChild<TrackPropertyRow*>();
        ASSERT_NE(properties, nullptr);
        EXPECT_EQ(properties->nameField()->placeholderText(), QStringLiteral("Untitled"));
        // Three states are told apart: nullopt for a title never set, the typed text, and an empty
        // string once cleared. Comparing with QString() accepts any empty string but not nullopt.
        EXPECT_EQ(entry.stored(), std::nullopt);
        QTest::keyClicks(properties->nameField(), QStringLiteral("Commentary"));
        // No Return key and no change of focus comes before this, so the title must be stored
        // while it is typed.
        EXPECT_EQ(entry.stored(), std::optional<QString>(QStringLiteral("Commentary")));
        properties->nameField()->selectAll();
        QTest::keyClick(properties->nameField(), Qt::Key_Backspace);
        EXPECT_EQ(entry.stored(), std::optional<QString>(QString()));
    }

    // Any combination of the three dispositions.
    using Disposition = SubtitleTrack::Disposition;
    // The check boxes are addressed by index below and must follow this same order: 0 default, 1
    // hearing impaired, 2 closed captions.
    const QList<Disposition> order{Disposition::defaultTrack, Disposition::hearingImpaired, Disposition::closedCaptions};
    EXPECT_EQ(SubtitleTrack::rawValue(order.at(0)), QStringLiteral("default"));
    EXPECT_EQ(SubtitleTrack::rawValue(order.at(1)), QStringLiteral("hearing_impaired"));
    EXPECT_EQ(SubtitleTrack::rawValue(order.at(2)), QStringLiteral("captions"));
    auto* properties = sheet->list()->row(1)->findChild<TrackPropertyRow*>();
    QTest::mouseClick(properties->dispositionsButton(), Qt::LeftButton);
    DispositionsEditor* editor = properties->dispositionsEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const QList<QCheckBox*> boxes = editor->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 3);
    const struct {
        // The rows build on each other, since each click flips a box and nothing is reset between
        // them. From the empty set, 0 and 2 give default and captions; 1 adds hearing impaired; 0,
        // 1 and 2 clear all three; 1 leaves hearing impaired alone. Reordering the rows would
        // break the expected sets.
        QList<int> clicks;
        QSet<Disposition> expected;
    } combinations[] = {
        {{0, 2}, {Disposition::defaultTrack, Disposition::closedCaptions}},
        {{1}, {Disposition::defaultTrack, Disposition::hearingImpaired, Disposition::closedCaptions}},
        {{0, 1, 2}, {}},
        {{1}, {Disposition::hearingImpaired}},
    };
    for (const auto& combination : combinations) {
        for (int index : combination.clicks)
            toggleBox(boxes.at(index));
        EXPECT_EQ(beside->dispositions(), combination.expected);
    }
    HV::Testing::saveScreenshot(editor, QStringLiteral("SubtitlesSheet-dispositions"));
    editor->close();

    // The embedded track's set goes into its value.
    auto* trackProperties = sheet->list()->row(0)->findChild<TrackPropertyRow*>();
    QTest::mouseClick(trackProperties->dispositionsButton(), Qt::LeftButton);
    ASSERT_NE(trackProperties->dispositionsEditor(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trackProperties->dispositionsEditor()));
    const QList<QCheckBox*> trackBoxes = trackProperties->dispositionsEditor()->findChildren<QCheckBox*>();
    // The embedded track may bring dispositions of its own, so the expected set is built from what
    // it had. Toggling adds hearing impaired only if the track did not have it yet.
    const QSet<Disposition> before = track->track().dispositions();
    toggleBox(trackBoxes.at(1));
    QSet<Disposition> expected = before;
    expected.insert(Disposition::hearingImpaired);
    EXPECT_EQ(track->track().dispositions(), expected);
}

TEST_F(SubtitlesSheetTest, TheDelayShowsOneDigitInTheLocaleAndTheSteppersStopAt99)
{
    const struct {
        QLocale locale;
        const char* shown;
    } locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "2.0"},
        {QLocale(QLocale::German, QLocale::Germany), "2,0"},
    };
    const std::shared_ptr<SubtitleSideFile> file = sideFile(QStringLiteral("delayed.srt"));
    file->setDelay(2);
    for (const auto& entry : locales) {
        // Declared before the view, so the view is built under this locale and destroyed before
        // the old one returns.
        ScopedLocale locale(entry.locale);
        FileViewSubtitleOptionsView options(*file);
        EXPECT_EQ(options.delayField()->text(), QString::fromUtf8(entry.shown));
    }

    // Built once the scoped locales are gone, so it follows the test run's own default locale; the
    // typed "-250.5" below depends on that locale using a point.
    FileViewSubtitleOptionsView options(*file);
    SubtitleDelayField* field = options.delayField();
    const struct {
        // One step is 0.1. 98.9 plus one step reaches 99.0, and 98.0 plus 30 steps would be 101.0
        // but stops at 99.0, with the negative side mirrored. 150.0 lies beyond the limit already:
        // stepping up leaves it there and does not pull it back to 99.
        double start;
        int steps;
        double expected;
    } steps[] = {
        {98.9, 1, 99.0}, {99.0, 1, 99.0}, {98.0, 30, 99.0}, {-98.9, -1, -99.0}, {-99.0, -1, -99.0}, {0.0, 3, 0.3},
        {150.0, 1, 150.0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.start);
        file->setDelay(step.start);
        // File and field are both set, so the step starts from a known value whether or not the
        // field follows the file by itself.
        field->setValue(step.start);
        field->stepBy(step.steps);
        // Tenths have no exact binary form, 0.1 added three times is not quite 0.3, hence the
        // small tolerance.
        EXPECT_NEAR(file->delay(), step.expected, 1e-9);
    }
    file->setDelay(0);
    // Lets any update still queued from the steps above run now, so it cannot overwrite the values
    // set next.
    QApplication::processEvents();
    field->setValue(0);
    EXPECT_FALSE(field->stepEnabled() == QAbstractSpinBox::StepNone);
    field->setValue(99);
    // At the upper limit the up arrow goes off while the down arrow stays usable; a field that
    // merely ignored the step would fail here.
    EXPECT_FALSE(field->stepEnabled().testFlag(QAbstractSpinBox::StepUpEnabled));
    EXPECT_TRUE(field->stepEnabled().testFlag(QAbstractSpinBox::StepDownEnabled));

    // Typed values have no bounds.
    field->selectAll();
    // Typing over the selection replaces the old text. The limit of 99 belongs to the steppers, so
    // 150 has to reach the file unchanged.
    QTest::keyClicks(field, QStringLiteral("150"));
    EXPECT_NEAR(file->delay(), 150.0, 1e-9);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("-250.5"));
    EXPECT_NEAR(file->delay(), -250.5, 1e-9);
}

TEST_F(SubtitlesSheetTest, TheEncodingPickerStoresTheConverterName)
{
    const std::shared_ptr<VideoFile> clipFile = std::dynamic_pointer_cast<VideoFile>(clip(QStringLiteral("encoded.mov")));
    ASSERT_NE(clipFile, nullptr);
    group(QStringLiteral("subtitles-encoding"), {clipFile});
    const std::shared_ptr<SubtitleSideFile> beside = sideFile(QStringLiteral("latin.srt"), true);
    beside->setDelay(1.5);
    beside->setTrackName(QStringLiteral("Latin"));
    // Replaces the whole list, so the sheet has exactly one row and row 0 is the side file. Its
    // delay and title were set beforehand to show later that choosing an encoding leaves them
    // alone.
    clipFile->setSubtitles({SubtitleSource::file(beside)});
    FileViewSubtitleTracksView* sheet = openSheet(*clipFile);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 1; }));
    auto* options = sheet->list()->row(0)->findChild<QToolButton*>(QStringLiteral("optionsButton"));
    ASSERT_NE(options, nullptr);

    // The picker is searched by the same localized name it displays, so the test does not depend
    // on the language it runs in.
    const QString windows1252 = EncodingManager::localizedName(StringEncoding::windowsCP1252());
    // The first round chooses an encoding; the second opens the popover anew and checks that the
    // choice is read back from the file.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(options, Qt::LeftButton);
        ASSERT_NE(sheet->optionsPopover(), nullptr);
        auto* view = sheet->optionsPopover()->findChild<FileViewSubtitleOptionsView*>();
        ASSERT_NE(view, nullptr);
        QComboBox* picker = view->encodingPicker();
        EXPECT_EQ(picker->count(), EncodingManager::shared().sortedEncodings().size());
        if (round == 0) {
            EXPECT_EQ(picker->currentText(), EncodingManager::localizedName(StringEncoding::utf8()));
            EXPECT_EQ(view->delayField()->text(), QStringLiteral("1.5"));
            HV::Testing::saveScreenshot(sheet->optionsPopover(), QStringLiteral("SubtitlesSheet-options"));
            const int index = picker->findText(windows1252);
            // findText() returns -1 when nothing matches, and setting that index would clear the
            // picker.
            ASSERT_GE(index, 0);
            picker->setCurrentIndex(index);
            // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so
            // the signal is sent by hand to stand for the pick.
            Q_EMIT picker->activated(index);
            const std::optional<QByteArray> name = EncodingManager::converterName(StringEncoding::windowsCP1252());
            ASSERT_TRUE(name.has_value());
            // What gets stored is the converter's name, not the localized text shown in the
            // picker.
            EXPECT_EQ(beside->encoding(), QString::fromLatin1(*name));
            // The other properties stay.
            EXPECT_EQ(beside->delay(), 1.5);
            EXPECT_EQ(beside->trackName(), std::optional<QString>(QStringLiteral("Latin")));
        } else {
            // Opened again, it shows the encoding chosen.
            EXPECT_EQ(picker->currentText(), windows1252);
        }
        sheet->optionsPopover()->close();
        // The popover must be gone before the next round, or the lookup after the second click
        // could find the old one.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->optionsPopover() == nullptr; }));
    }
}
