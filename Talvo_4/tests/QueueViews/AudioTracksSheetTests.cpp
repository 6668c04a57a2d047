/*
 * Checks the sheet that lists a video's audio tracks, and the subtitle text it builds for a track.
 * Each sheet test makes a file with two audio tracks, puts it in a group and opens the sheet by
 * clicking the file's row button. The group has to come first, because its preset decides whether
 * several tracks may be on and whether external audio can be added. Clicks, keys and row moves go
 * to the widgets, and their effect is read from the file's audio sources. Those change at once,
 * while the rows may follow later and are waited for; an import reports its end by a signal.
 */
#include "TrackSheetTestSupport.h"

#include "Talvo_4/QueueViews/FileView+AudioTracksButton.h"
#include "Talvo_4/QueueViews/FileView+AudioTracksView.h"
#include "Talvo_4/Shared/LanguagePicker.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCore/Text/FileNameDisplay.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace TrackSheetTesting;

namespace {

class AudioTracksSheetTest : public TrackSheetTest
{
protected:
    // The sheet of the file, opened by its row button in a window.
    FileViewAudioTracksView* open(VideoFile& file)
    {
        // A second call replaces the button, so a sheet pointer from an earlier call must not be
        // used again.
        m_button = std::make_unique<FileViewAudioTracksButton>(file);
        m_button->show();
        QTest::mouseClick(m_button.get(), Qt::LeftButton);
        FileViewAudioTracksView* sheet = m_button->sheet();
        // Reports a missing sheet but still returns null, so callers have to check the result
        // before using it.
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        }
        return sheet;
    }

    void TearDown() override
    {
        // The button refers to the file, so it goes before the base class cleans up.
        m_button.reset();
        TrackSheetTest::TearDown();
    }

    // Finds the box anew on each call, so a row rebuilt in the meantime does no harm.
    static QCheckBox* toggle(FileViewAudioTracksView* sheet, int row)
    {
        return sheet->list()->row(row)->findChild<QCheckBox*>(QStringLiteral("trackToggle"));
    }

    // One state for each source, in the order of the file's sources, which is also the order of
    // the rows.
    static QList<bool> enabledTracks(const VideoFile& file)
    {
        QList<bool> states;
        for (const AudioFile::AudioSource& source : file.audioSources())
            states.append(source.isEnabled());
        return states;
    }

    std::unique_ptr<FileViewAudioTracksButton> m_button;
};

} // namespace

TEST(AudioTrackSubtitle, NamesFormatChannelsFrequencyAndAKnownBitrate)
{
    // Zero is treated differently by field: a bit rate of 0 drops its part, but a frequency of 0
    // is still written. So 6, 0, 0 gives "AAC - 6 channels, 0 Hz".
    const struct {
        int channels;
        int frequency;
        int bitrate;
        const char* expected;
    } cases[] = {
        {2, 48000, 128, "AAC - 2 channels, 48000 Hz, 128 kbit/s"},
        // One channel in the singular; an unknown bit rate is left out.
        {1, 44100, 96, "AAC - 1 channel, 44100 Hz, 96 kbit/s"},
        {6, 0, 0, "AAC - 6 channels, 0 Hz"},
        {2, 48000, 0, "AAC - 2 channels, 48000 Hz"},
    };
    for (const auto& entry : cases) {
        AudioTrack::Values values;
        values.humanReadableFormat = QStringLiteral("AAC");
        values.numberOfChannels = entry.channels;
        values.frequency = entry.frequency;
        values.bitrate = entry.bitrate;
        EXPECT_EQ(FileViewAudioTracksView::subtitle(AudioTrack(values)), QString::fromUtf8(entry.expected));
    }
}

TEST_F(AudioTracksSheetTest, ListsTheTracksWithTheProbesValues)
{
    const std::shared_ptr<VideoFile> file = twoAudioTracks();
    ASSERT_NE(file, nullptr);
    group(QStringLiteral("audio-list"), {file});
    FileViewAudioTracksView* sheet = open(*file);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isModal());
    EXPECT_EQ(sheet->header()->labelText(), QStringLiteral("Audio Tracks"));
    EXPECT_EQ(sheet->header()->fileText(), QStringLiteral("two-audio.mp4"));
    ASSERT_EQ(sheet->list()->count(), 2);
    EXPECT_EQ(labelText(sheet->list()->row(0), "title"), QStringLiteral("Track #1"));
    EXPECT_EQ(labelText(sheet->list()->row(1), "title"), QStringLiteral("Track #2"));
    // Only the channels and the frequency are compared; the format's name and the bit rate around
    // them are left open.
    EXPECT_TRUE(labelText(sheet->list()->row(0), "subtitle").contains(QStringLiteral("2 channels, 48000 Hz")))
        << labelText(sheet->list()->row(0), "subtitle").toStdString();
    EXPECT_TRUE(labelText(sheet->list()->row(1), "subtitle").contains(QStringLiteral("1 channel, 48000 Hz")))
        << labelText(sheet->list()->row(1), "subtitle").toStdString();
    EXPECT_GE(sheet->width(), 640);
    EXPECT_GE(sheet->height(), 320);
    EXPECT_GE(sheet->list()->visualItemRect(sheet->list()->item(0)).height(), TrackList::minimumRowHeight);
    // Under the default video preset the import is offered.
    ASSERT_NE(sheet->addButton(), nullptr);
    EXPECT_EQ(sheet->addButton()->text(), QStringLiteral("Add Audio From External File..."));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("AudioTracksSheet"));
}

TEST_F(AudioTracksSheetTest, OneTrackAtMostUnderAnotherPresetAnyUnderAVideoPreset)
{
    const std::shared_ptr<VideoFile> file = twoAudioTracks();
    ASSERT_NE(file, nullptr);
    const auto audioGroup = groupUnder(QStringLiteral("audio-only"), file, MediaFile::FileType::audio);
    // The one-track rule depends on the preset not being a video preset, so this is made certain
    // before anything is clicked.
    ASSERT_EQ(dynamic_cast<VideoPreset*>(audioGroup->preset()), nullptr);
    FileViewAudioTracksView* sheet = open(*file);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->addButton(), nullptr);
    // Sets the starting state directly in the track, before any click: the first track on, the
    // second off.
    file->audioSources().at(1).sourceTrack()->setEnabled(false);
    ASSERT_EQ(enabledTracks(*file), (QList<bool>{true, false}));

    // Switching the second on switches the first off.
    QTest::mouseClick(toggle(sheet, 1), Qt::LeftButton);
    EXPECT_EQ(enabledTracks(*file), (QList<bool>{false, true}));
    // The file has changed already; the other row's box may follow later, so it is waited for.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !toggle(sheet, 0)->isChecked(); }));
    // Switching the last one off switches the first on again.
    QTest::mouseClick(toggle(sheet, 1), Qt::LeftButton);
    EXPECT_EQ(enabledTracks(*file), (QList<bool>{true, false}));
    // The first again: off, then on by the rule.
    QTest::mouseClick(toggle(sheet, 0), Qt::LeftButton);
    // The states end as they began: with no other track on, switching the first off makes the rule
    // switch it on again.
    EXPECT_EQ(enabledTracks(*file), (QList<bool>{true, false}));
    sheet->close();

    // Under a video preset both, one or none may be on.
    audioGroup->setPreset(PresetRegistry::shared().defaultPreset(MediaFile::FileType::video));
    // Opened again so that the sheet is built under the new preset. The states are still first on,
    // second off, so one click on the second gives both on, and one more click on each gives none.
    sheet = open(*file);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(toggle(sheet, 1), Qt::LeftButton);
    EXPECT_EQ(enabledTracks(*file), (QList<bool>{true, true}));
    QTest::mouseClick(toggle(sheet, 0), Qt::LeftButton);
    QTest::mouseClick(toggle(sheet, 1), Qt::LeftButton);
    EXPECT_EQ(enabledTracks(*file), (QList<bool>{false, false}));
}

TEST_F(AudioTracksSheetTest, ImportsReordersEditsAndDeletesExternalAudio)
{
    const std::shared_ptr<VideoFile> file = twoAudioTracks();
    ASSERT_NE(file, nullptr);
    group(QStringLiteral("audio-import"), {file});
    FileViewAudioTracksView* sheet = open(*file);
    ASSERT_NE(sheet, nullptr);

    // A cancelled importer changes nothing.
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    ASSERT_NE(sheet->importer(), nullptr);
    sheet->importer()->reject();
    // Leaves time for an import started by mistake to show up before the sources are counted.
    QTest::qWait(50);
    EXPECT_EQ(file->audioSources().size(), 2);

    const QString external = audioFile(QStringLiteral("narration.m4a"));
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    // Made before the file is chosen, since a spy created later could miss the signal.
    QSignalSpy finished(sheet, &FileViewAudioTracksView::importFinished);
    choose(sheet->importer(), external);
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_EQ(file->audioSources().size(), 3);
    // A copy of the new source, which was added after the two tracks. It is kept to recognise the
    // file again after the moves below.
    const AudioFile::AudioSource attached = file->audioSources().at(2);
    ASSERT_TRUE(attached.isFile());
    EXPECT_EQ(attached.sourceFile()->url(), QUrl::fromLocalFile(external));
    EXPECT_GT(attached.sourceFile()->duration(), 0.5);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 3; }));
    EXPECT_EQ(labelText(sheet->list()->row(2), "title"), QStringLiteral("File '%1'").arg(HV::isolatedFileName(QStringLiteral("narration.m4a"))));

    // The external file's title goes into its stream (which is not signalled).
    auto* properties = sheet->list()->row(2)->findChild<TrackPropertyRow*>();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->nameField()->placeholderText(), QStringLiteral("Untitled"));
    QTest::keyClicks(properties->nameField(), QStringLiteral("Narration"));
    // The name arrives while typing, without Return or a change of focus.
    EXPECT_EQ(attached.sourceFile()->audioTrack.trackName(), std::optional<QString>(QStringLiteral("Narration")));
    properties->nameField()->selectAll();
    QTest::keyClick(properties->nameField(), Qt::Key_Backspace);
    // Clearing the field stores an empty name, which is not the same as having no value.
    EXPECT_EQ(attached.sourceFile()->audioTrack.trackName(), std::optional<QString>(QString()));
    HV::Testing::saveScreenshot(sheet, QStringLiteral("AudioTracksSheet-external"));

    // Dragging the file to the top reorders the inputs at once.
    ASSERT_TRUE(sheet->list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    ASSERT_EQ(file->audioSources().size(), 3);
    EXPECT_EQ(file->audioSources().at(0), attached);
    // The target of moveRow is the row to insert before, counted before the move. Moving row 0 to
    // the end of three rows therefore takes 3, not 2.
    ASSERT_TRUE(sheet->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    EXPECT_EQ(file->audioSources().at(2), attached);
    EXPECT_TRUE(file->audioSources().at(0).isTrack());

    // Delete removes it at once; the tracks stay.
    QTest::qWait(50);
    auto* remove = sheet->list()->row(2)->findChild<QPushButton*>(QStringLiteral("deleteButton"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The source is gone from the file at once; the list's count is waited for below.
    ASSERT_EQ(file->audioSources().size(), 2);
    EXPECT_TRUE(file->audioSources().at(0).isTrack() && file->audioSources().at(1).isTrack());
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return sheet->list()->count() == 2; }));
}

TEST_F(AudioTracksSheetTest, AVideoAsExternalAudioGivesTheKitsAlert)
{
    const std::shared_ptr<VideoFile> file = twoAudioTracks();
    ASSERT_NE(file, nullptr);
    group(QStringLiteral("audio-refused"), {file});
    FileViewAudioTracksView* sheet = open(*file);
    ASSERT_NE(sheet, nullptr);
    const QString clip = TalvoTestSupport::makeVideo(path(QStringLiteral("picture.mp4")));
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    QSignalSpy finished(sheet, &FileViewAudioTracksView::importFinished);
    choose(sheet->importer(), clip);
    // The signal also ends an import that was refused, so success has to be read from the sources
    // and the error.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(file->audioSources().size(), 2);
    ASSERT_TRUE(sheet->errorManager().error().has_value());
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        // Searches below the sheet only, so a message box belonging to another window is not taken
        // for this one.
        alert = sheet->findChild<QMessageBox*>();
        return alert && alert->isVisible();
    }));
    EXPECT_FALSE(alert->text().isEmpty());
    EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
}

TEST_F(AudioTracksSheetTest, DispositionsAndLanguageGoIntoTheTrack)
{
    const std::shared_ptr<VideoFile> file = twoAudioTracks();
    ASSERT_NE(file, nullptr);
    group(QStringLiteral("audio-dispositions"), {file});
    FileViewAudioTracksView* sheet = open(*file);
    ASSERT_NE(sheet, nullptr);
    // Uses the second row, so a change written to the first track by mistake would be noticed.
    auto* properties = sheet->list()->row(1)->findChild<TrackPropertyRow*>();
    ASSERT_NE(properties, nullptr);
    QTest::mouseClick(properties->dispositionsButton(), Qt::LeftButton);
    DispositionsEditor* editor = properties->dispositionsEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const QList<QCheckBox*> boxes = editor->findChildren<QCheckBox*>();
    // There is one box for each disposition, in the same order, so boxes 0 and 2 stand for
    // dispositions 0 and 2.
    ASSERT_EQ(boxes.size(), AudioTrack::allDispositions().size());
    toggleBox(boxes.at(0));
    toggleBox(boxes.at(2));
    const QSet<AudioTrack::Disposition> chosen{AudioTrack::allDispositions().at(0), AudioTrack::allDispositions().at(2)};
    EXPECT_EQ(file->audioSources().at(1).sourceTrack()->track().dispositions(), chosen);
    HV::Testing::saveScreenshot(editor, QStringLiteral("AudioTracksSheet-dispositions"));
    editor->close();

    // A language chosen goes into the track and among the recent ones.
    const QList<QString> recentBefore = SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey());
    LanguagePicker* picker = properties->languagePicker();
    const int german = picker->findText(QStringLiteral("German"));
    // findText gives -1 for a missing text, and 0 would be the first entry, so German has to be
    // present further down the list.
    ASSERT_GT(german, 0);
    picker->setCurrentIndex(german);
    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand.
    Q_EMIT picker->activated(german);
    ASSERT_TRUE(file->audioSources().at(1).sourceTrack()->track().language().has_value());
    EXPECT_EQ(file->audioSources().at(1).sourceTrack()->track().language()->code(), QStringLiteral("de"));
    EXPECT_TRUE(LanguagePicker::recentLanguages().contains(*file->audioSources().at(1).sourceTrack()->track().language()));
    SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), recentBefore);
}
