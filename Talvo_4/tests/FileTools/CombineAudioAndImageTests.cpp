/*
 * Drives the combine dialog the way a user does: a dialog opened on a file of the group asks for
 * the counterpart in a chooser, examines the choice, then shows either its confirmation page or an
 * error. The steps finish asynchronously, so the tests wait for a visible state before they go on,
 * and use a QPointer to see the dialog destroyed. Settings and the conversion queue are shared
 * singletons, which is why group counts are compared with one taken earlier.
 */
#include "FileTools/FileToolsTestSupport.h"
#include "QueueViews/TrackSheetTestSupport.h"

#include "Talvo_4/FileTools/CombineAudioAndImageView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Presets/AudioToVideoPreset.h"

#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"

#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace TrackSheetTesting;
using namespace FileToolsTesting;

namespace {

// The stored values that the dialog reads or writes: the bitrate and the last folder for either
// kind of chooser.
QStringList combineKeys()
{
    return {TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey().persistenceKey.rawValue,
            TalvoSettings::combineAudioFolderKey().persistenceKey.rawValue,
            TalvoSettings::combineImageFolderKey().persistenceKey.rawValue};
}

// Types the number into the slider's field and commits it with Return.
void type(IntegralSlider* slider, const QString& number)
{
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(slider, nullptr);
    // Typed digits replace the selection. Without it, 128 would be added to the 256 already in the
    // field.
    slider->field()->selectAll();
    QTest::keyClicks(slider->field(), number);
    QTest::keyClick(slider->field(), Qt::Key_Return);
}

class CombineAudioAndImageTest : public TrackSheetTest
{
protected:
    // Three audio files and a picture in one group, in that order.
    void SetUp() override
    {
        TrackSheetTest::SetUp();
        ConversionGroup::MediaFiles files;
        for (const char* name : {"one.wav", "two.wav", "three.wav"})
            files.append(recognise(TalvoTestSupport::makeAudio(path(QString::fromLatin1(name)), 1)));
        files.append(recognise(TalvoTestSupport::makePicture(path(QStringLiteral("cover.png")))));
        // A fatal failure during SetUp keeps the test body from running, so the tests can use the
        // files without checking them for null.
        for (const std::shared_ptr<MediaFile>& file : std::as_const(files))
            ASSERT_NE(file, nullptr);
        m_source = group(QStringLiteral("mixed"), files);
        // The poster is outside the group and in a folder of its own, so a remembered picture
        // folder can be told from the folder of the group's files.
        QDir().mkpath(path(QStringLiteral("pictures")));
        m_picture = TalvoTestSupport::makePicture(path(QStringLiteral("pictures/Poster.png")));
    }

    // The dialog for the file, shown, with its chooser open.
    CombineAudioAndImageView* open(MediaFile& file)
    {
        auto* dialog = new CombineAudioAndImageView(file, nullptr);
        dialog->show();
        // The chooser may not exist yet when show() returns, hence the null check before its
        // visibility is asked.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return dialog->chooser() && dialog->chooser()->isVisible(); }));
        return dialog;
    }

    // The dialog on its confirmation page with the poster chosen.
    CombineAudioAndImageView* confirming(MediaFile& file)
    {
        CombineAudioAndImageView* dialog = open(file);
        chooseFile(dialog->chooser(), m_picture);
        // The chosen file is examined after the chooser has accepted it, so the page appears
        // later. The wait allows 30 seconds.
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return dialog->isConfirming(); }, 30000));
        return dialog;
    }

    // Constructed with the fixture, before SetUp and the test body run, and so before a test here
    // writes one of these keys.
    const KeptSettings m_kept{SettingsManager::shared(), combineKeys()};
    std::shared_ptr<ConversionGroup> m_source;
    QString m_picture;
};

} // namespace

// The two other audio files are offered; Select All, a bitrate of 128 and
// Combine append the group "Create video with 'Poster.png'", locked to its
// preset, of the base file and the two, which leave their group; the
// bitrate is stored and the group converts to a video with one picture and
// one sound stream.
TEST_F(CombineAudioAndImageTest, CombiningAudioFilesWithAPicture)
{
    // The dialog takes the file by reference. This pointer keeps it alive while it moves from one
    // group to another.
    const std::shared_ptr<MediaFile> base = m_source->files().first();
    CombineAudioAndImageView* dialog = open(*base);
    // Turns null once the dialog is destroyed; the plain pointer must not be used after that.
    const QPointer<CombineAudioAndImageView> alive(dialog);
    EXPECT_EQ(dialog->chooser()->objectName(), QStringLiteral("com.halvard.talvo.av.combine.image"));
    // Qt's own dialog is made of widgets that the test can reach, which a platform dialog is not.
    EXPECT_TRUE(dialog->chooser()->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->chooser()->nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.png")));
    chooseFile(dialog->chooser(), m_picture);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return dialog->isConfirming(); }, 30000));
    // The folder is stored as soon as the picture is accepted, before Combine is pressed.
    EXPECT_EQ(SettingsManager::shared().value(TalvoSettings::combineImageFolderKey()),
              std::optional<QString>(path(QStringLiteral("pictures"))));

    ASSERT_NE(dialog->otherFilesList(), nullptr);
    // Of the four files in the group, the base file and cover.png are left out, which leaves two.
    ASSERT_EQ(dialog->otherFilesList()->count(), 2);
    EXPECT_EQ(dialog->otherFilesList()->item(0)->text(), QStringLiteral("two.wav"));
    EXPECT_EQ(dialog->otherFilesList()->item(1)->text(), QStringLiteral("three.wav"));
    // Nothing is ticked at first, so other files join the base file only after selectAll() or a
    // tick by hand.
    EXPECT_EQ(dialog->otherFilesList()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog->bitrate(), 256);
    dialog->selectAll();
    auto* slider = dialog->findChild<IntegralSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->range(), (IntegralSlider::Range{32, 512}));
    EXPECT_EQ(slider->field()->text(), QStringLiteral("256"));
    // Committing holds the number to the range 32 to 512, so 1000 becomes 512.
    type(slider, QStringLiteral("1000"));
    EXPECT_EQ(dialog->bitrate(), 512);
    type(slider, QStringLiteral("128"));
    HV::Testing::saveScreenshot(dialog, QStringLiteral("combine-with-other-files"));

    const qsizetype groupsBefore = ConversionQueue::shared().groups().size();
    // Taken before the click, because combining removes files from the source group.
    const ConversionGroup::MediaFiles before = m_source->files();
    QTest::mouseClick(dialog->combineButton(), Qt::LeftButton);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !alive; }));
    ASSERT_EQ(ConversionQueue::shared().groups().size(), groupsBefore + 1);
    const std::shared_ptr<ConversionGroup> made = ConversionQueue::shared().groups().last();
    EXPECT_EQ(made->name(), QStringLiteral("Create video with 'Poster.png'"));
    // QUuid::fromString() gives a null id for text it cannot parse, so this checks that the
    // group's id is a UUID.
    EXPECT_FALSE(QUuid::fromString(made->id()).isNull());
    EXPECT_FALSE(made->isPresetUserSelectionAllowed());
    auto* preset = qobject_cast<AudioToVideoPreset*>(made->preset());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->bitrate(), 128);
    // The base file comes first and the others keep their order: indexes 0 to 2 move, and index 3,
    // cover.png, stays behind.
    EXPECT_EQ(made->files(), (ConversionGroup::MediaFiles{before.at(0), before.at(1), before.at(2)}));
    EXPECT_EQ(m_source->files(), ConversionGroup::MediaFiles{before.at(3)});
    EXPECT_EQ(SettingsManager::shared().value(TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey()), 128);

    // Set before the conversion starts, so that the output goes to the test's output folder.
    made->setDestinationDirectoryURL(QUrl::fromLocalFile(m_output));
    const std::shared_ptr<MediaFile> first = made->files().first();
    ASSERT_TRUE(finishes(made->startConversion(first, true)));
    // The conversion object can appear after the start has finished. The next wait dereferences
    // it, so it must exist first.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return first->conversion() != nullptr; }, 30000));
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return first->conversion()->state() == Conversion::State::finished; }, 120000));
    const QString output = first->conversion()->destinationURL().toLocalFile();
    EXPECT_TRUE(output.endsWith(QStringLiteral(".mp4")));
    const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(output);
    ASSERT_TRUE(probe.readable) << output.toStdString();
    // With exactly two streams, finding a video and an audio one below proves there is one of
    // each.
    ASSERT_EQ(probe.streams.size(), 2);
    EXPECT_TRUE(probe.firstStream(QStringLiteral("video")).has_value());
    EXPECT_TRUE(probe.firstStream(QStringLiteral("audio")).has_value());
    // The queue outlives this test, so the group made here is emptied at the end.
    made->removeAllFiles();
}

// Cancel on the confirmation page writes no bitrate and moves nothing; the
// next dialog starts from the stored bitrate.
TEST_F(CombineAudioAndImageTest, CancelChangesNothing)
{
    // Must be stored before the dialog opens, since the dialog takes its starting bitrate from the
    // setting.
    SettingsManager::shared().setValue(TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey(), 192);
    const std::shared_ptr<MediaFile> base = m_source->files().first();
    CombineAudioAndImageView* dialog = confirming(*base);
    const QPointer<CombineAudioAndImageView> alive(dialog);
    EXPECT_EQ(dialog->bitrate(), 192);
    // The typed 64 changes the dialog's own value; the setting still reads 192 after Cancel.
    type(dialog->findChild<IntegralSlider*>(), QStringLiteral("64"));
    EXPECT_EQ(dialog->bitrate(), 64);
    const qsizetype groupsBefore = ConversionQueue::shared().groups().size();
    ASSERT_TRUE(HV::Testing::pressButton(dialog, QStringLiteral("Cancel")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !alive; }));
    EXPECT_EQ(SettingsManager::shared().value(TalvoSettings::defaultAudioBitrateForCombineAudioAndImageKey()), 192);
    EXPECT_EQ(ConversionQueue::shared().groups().size(), groupsBefore);
    EXPECT_EQ(m_source->files().size(), 4);
}

// From a picture the chooser asks for audio; a video chosen as the audio
// shows the mismatch with "Choose Again" and "Cancel"; choosing again and
// cancelling the chooser closes the dialog and makes nothing.
TEST_F(CombineAudioAndImageTest, AVideoIsNoAudioAndACancelledChooserMakesNothing)
{
    const std::shared_ptr<MediaFile> picture = m_source->files().last();
    const QString clip = TalvoTestSupport::makeVideo(path(QStringLiteral("clip.mp4")), 1);
    const qsizetype groupsBefore = ConversionQueue::shared().groups().size();
    CombineAudioAndImageView* dialog = open(*picture);
    const QPointer<CombineAudioAndImageView> alive(dialog);
    // The kind of the base file decides which counterpart is asked for, and with it the chooser's
    // name and title.
    EXPECT_EQ(dialog->baseFile(), CombineAudioAndImageView::BaseFile::picture);
    EXPECT_EQ(dialog->chooser()->objectName(), QStringLiteral("com.halvard.talvo.av.combine.audio"));
    EXPECT_EQ(dialog->chooser()->windowTitle(), QStringLiteral("Select audio file:"));
    chooseFile(dialog->chooser(), clip);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return dialog->errorLabel()->isVisible(); }, 30000));
    EXPECT_EQ(dialog->errorLabel()->text(),
              MediaFile::ProcessingError(MediaFile::ProcessingErrorType::fileTypeMismatch, QUrl::fromLocalFile(clip))
                  .errorDescription());
    EXPECT_FALSE(dialog->isConfirming());
    // The rejected clip is not kept as the other file, so nothing is left over for the next
    // choice.
    EXPECT_EQ(dialog->otherFile(), nullptr);
    HV::Testing::saveScreenshot(dialog, QStringLiteral("combine-probe-error"));

    ASSERT_TRUE(HV::Testing::pressButton(dialog, QStringLiteral("Choose Again")));
    // The chooser is asked for again here, as the one that took the clip need not be the one now
    // shown.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return dialog->chooser() && dialog->chooser()->isVisible(); }));
    dialog->chooser()->reject();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !alive; }));
    EXPECT_EQ(ConversionQueue::shared().groups().size(), groupsBefore);
    EXPECT_EQ(m_source->files().size(), 4);
}

// Without a stored folder the picture chooser opens in the home folder, not
// in the process's scratch folder; the next one opens in the folder of the
// picture chosen.
TEST_F(CombineAudioAndImageTest, ThePictureChooserStartsAtHomeThenInTheLastFolder)
{
    // An empty optional stands for no stored folder, whatever was stored before.
    SettingsManager::shared().setValue(TalvoSettings::combineImageFolderKey(), std::optional<QString>());
    const std::shared_ptr<MediaFile> base = m_source->files().first();
    CombineAudioAndImageView* dialog = open(*base);
    QPointer<CombineAudioAndImageView> alive(dialog);
    EXPECT_EQ(dialog->chooser()->directory().absolutePath(), QDir::homePath());
    chooseFile(dialog->chooser(), m_picture);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return dialog->isConfirming(); }, 30000));
    // Cancel comes after the picture was accepted, so the folder stays remembered although nothing
    // was combined.
    ASSERT_TRUE(HV::Testing::pressButton(dialog, QStringLiteral("Cancel")));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !alive; }));

    dialog = open(*base);
    // The first dialog is gone, so the guard is pointed at the second before its closing is
    // awaited.
    alive = dialog;
    EXPECT_EQ(dialog->chooser()->directory().absolutePath(), path(QStringLiteral("pictures")));
    dialog->chooser()->reject();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !alive; }));
}
