/*
 * Runs the preset preview end to end with real conversions: media is made in the fixture's folder,
 * queued as a group, and the dialog is opened by clicking its button. Opening the dialog or
 * choosing another file starts a conversion, so the tests wait for the status to leave
 * regenerating before they read the result. The button lives in a host window kept by the fixture,
 * and the dialog is reached through the button. Closing the dialog removes the converted file, so
 * its path and contents are read before that.
 */
#include "PresetsPaneTestSupport.h"

#include "Talvo_4/PresetsPane/PresetsSettingsPane+Preview.h"
#include "Talvo_4/PresetsPane/PreviewPictureView.h"

#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionGroup.h"

#include "HVCoreUI/Platform/MediaPlayerView.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>

using namespace PresetsPaneTesting;

namespace {

class PresetPreviewTest : public PresetsPaneTest
{
protected:
    // The frame size is fixed at 160x120, which the playing test later compares with the player's
    // video size and widget size.
    std::shared_ptr<MediaFile> movie(const QString& name, int seconds)
    {
        return recognise(TalvoTestSupport::makeVideo(m_folder.filePath(name), seconds, QStringLiteral("160x120")));
    }

    // The preview of the preset opened from its button in a window.
    PreviewDialog* openPreview(Preset& preset)
    {
        // Assigning a new host destroys an earlier one together with its button, which is its
        // child.
        m_host = std::make_unique<QWidget>();
        m_host->resize(400, 200);
        m_button = new PreviewButton(preset, m_host.get());
        // EXPECT is used here because gtest's ASSERT macros need a function returning void. A
        // failure therefore does not stop the test, and callers check the returned dialog for null
        // themselves.
        EXPECT_TRUE(HV::Testing::showActivated(m_host.get()));
        m_button->click();
        PreviewDialog* dialog = m_button->dialog();
        EXPECT_TRUE(dialog && HV::Testing::waitUntil([dialog] { return dialog->isVisible(); }));
        return dialog;
    }

    // Returns true as soon as the status is anything but regenerating, so an error counts as
    // settled too. Callers check afterwards which status it ended with.
    static bool settles(PreviewDialog* dialog)
    {
        return HV::Testing::waitUntil(
            [dialog] { return dialog->status() != PreviewDialog::RegenerationStatus::regenerating; }, 180000);
    }

    // The host owns the button through Qt's parent link, so m_button is a plain pointer that is
    // valid only while m_host stands.
    std::unique_ptr<QWidget> m_host;
    PreviewButton* m_button = nullptr;
};

} // namespace

// A 90-second clip gives a preview of its first minute, which plays; a
// 30-second clip is converted whole; changing files on the way drops the
// superseded runs without an alert; closing removes the output.
TEST_F(PresetPreviewTest, TheFirstMinuteIsConvertedPlayedAndRemoved)
{
    // The lengths lie on either side of the one-minute limit: 90 seconds must be cut to 60, while
    // 30 seconds must come through whole.
    const std::shared_ptr<MediaFile> longClip = movie(QStringLiteral("long.mp4"), 90);
    const std::shared_ptr<MediaFile> shortClip = movie(QStringLiteral("short.mp4"), 30);
    ASSERT_TRUE(longClip && shortClip);
    // The clips go into two groups, so the count of 2 below shows that files are gathered across
    // the queue and not from one group.
    group(QStringLiteral("Clips"), {longClip});
    group(QStringLiteral("More"), {shortClip});
    Preset* mp4 = named(QStringLiteral("MP4"));
    ASSERT_TRUE(mp4);
    EXPECT_EQ(filesPreviewable(ConversionQueue::shared(), *mp4).size(), 2);
    PreviewDialog* dialog = openPreview(*mp4);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->file(), longClip);
    // Read before any wait, this shows that opening alone starts the conversion and that the file
    // manager button stays hidden until there is a file to show.
    EXPECT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::regenerating);
    EXPECT_FALSE(dialog->showInFileManagerButton()->isVisible());
    EXPECT_EQ(dialog->filePicker()->count(), 2);
    EXPECT_EQ(dialog->filePicker()->itemText(0), QStringLiteral("long.mp4"));
    HV::Testing::saveScreenshot(dialog, QStringLiteral("PreviewDialog-Generating"));
    ASSERT_TRUE(settles(dialog));
    ASSERT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::success);
    // The path is copied now because it is needed after the dialog has closed, and because later
    // runs are compared with it.
    const QString output = dialog->temporaryFileURL().toLocalFile();
    EXPECT_TRUE(output.endsWith(QStringLiteral(".mp4"))) << output.toStdString();
    const TalvoTestSupport::Probe firstMinute = TalvoTestSupport::probe(output);
    EXPECT_NEAR(firstMinute.duration, 60, 0.5);
    EXPECT_TRUE(dialog->showInFileManagerButton()->isVisible());
    MediaPlayerView* player = dialog->player();
    ASSERT_TRUE(player);
    // A position above 200 shows that playback really moves on and not just that the file was
    // loaded. The wait also makes sure the optional video size has a value before it is
    // dereferenced below.
    ASSERT_TRUE(HV::Testing::waitUntil([player] { return player->videoSize().has_value() && player->position() > 200; }, 30000))
        << "playing " << player->isPlaying() << " failed " << player->hasFailed();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(*player->videoSize(), QSize(160, 120));
    EXPECT_EQ(player->size(), QSize(160, 120));
    HV::Testing::saveScreenshot(dialog, QStringLiteral("PreviewDialog-Playing"));
    // The two points share the column in the middle of the 160x120 picture, one in its upper and
    // one in its lower half. Different colours mean that a video frame is painted there, not a
    // plain background.
    const QImage frame = player->grab().toImage();
    EXPECT_NE(frame.pixelColor(80, 30), frame.pixelColor(80, 90));

    // Another file, and another while that one runs: only the last result
    // shows, and nothing is alerted.
    dialog->filePicker()->setCurrentIndex(1);
    // File and status are checked with no wait in between, so the switch must take effect within
    // setCurrentIndex itself.
    EXPECT_EQ(dialog->file(), shortClip);
    EXPECT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::regenerating);
    // Together with the switch above this makes three starts in a row, for files 1, 0 and 1, of
    // which the last must win.
    dialog->filePicker()->setCurrentIndex(0);
    dialog->filePicker()->setCurrentIndex(1);
    ASSERT_TRUE(settles(dialog));
    ASSERT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::success);
    // A superseded run that reported its cancellation as a failure would leave an error here, even
    // though the last run succeeded.
    EXPECT_FALSE(dialog->errorManager().error().has_value());
    // The new result takes the same path as the first one, so the path cannot tell them apart. The
    // duration can: 30 seconds now, where the first result had 60.
    EXPECT_EQ(dialog->temporaryFileURL().toLocalFile(), output);
    EXPECT_NEAR(TalvoTestSupport::probe(output).duration, 30, 0.5);

    dialog->accept();
    // The file must be gone as soon as accept() returns, whereas the button may let go of the
    // dialog a little later, hence the wait on the next line.
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !m_button->dialog(); }));
}

// Without a file the preset converts, the button says so and offers to
// open one, which joins the queue and opens the preview; PDF and text
// presets show no button.
TEST_F(PresetPreviewTest, WithoutAFittingFileTheButtonOffersToOpenOne)
{
    Preset* mp3 = named(QStringLiteral("MP3"));
    Preset* pdf = named(QStringLiteral("PDF"));
    Preset* text = named(QStringLiteral("Text"));
    ASSERT_TRUE(mp3 && pdf && text);
    EXPECT_FALSE(PreviewButton::isShown(*pdf));
    EXPECT_FALSE(PreviewButton::isShown(*text));
    EXPECT_TRUE(PreviewButton::isShown(*mp3));
    // A picture is queued so that the queue is not empty: the alert must come from the lack of a
    // fitting file, not from the lack of files.
    group(QStringLiteral("Pictures"), {picture()});
    ASSERT_TRUE(filesPreviewable(ConversionQueue::shared(), *mp3).isEmpty());

    // The button is set up by hand because openPreview expects a dialog, and this click must lead
    // to an alert instead.
    m_host = std::make_unique<QWidget>();
    m_button = new PreviewButton(*mp3, m_host.get());
    ASSERT_TRUE(HV::Testing::showActivated(m_host.get()));
    m_button->click();
    QMessageBox* alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("There are no files compatible with this preset in the queue."));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Add some files to the queue to preview this preset."));
    EXPECT_TRUE(HV::Testing::findButton(alert, QStringLiteral("Open...")));
    HV::Testing::saveScreenshot(alert, QStringLiteral("PreviewButton-NoFiles"));
    ASSERT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
    EXPECT_FALSE(m_button->dialog());

    // The "Open..." road: a file that is no audio is refused with its error.
    const QString notes = m_folder.filePath(QStringLiteral("notes.txt"));
    TalvoTestSupport::writeFile(notes, "words\n");
    // The opening counts as finished for a refused file as well; the refusal shows in the alert
    // and in the missing dialog.
    EXPECT_TRUE(finishes(m_button->openFile(QUrl::fromLocalFile(notes))));
    QMessageBox* refused = openAlert();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(m_button->dialog());
    refused->accept();
    ASSERT_TRUE(HV::Testing::waitUntil([refused] { return !refused->isVisible(); }));

    const QString tone = TalvoTestSupport::makeAudio(m_folder.filePath(QStringLiteral("tone.wav")), 3);
    EXPECT_TRUE(finishes(m_button->openFile(QUrl::fromLocalFile(tone))));
    PreviewDialog* dialog = m_button->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->file()->url(), QUrl::fromLocalFile(tone));
    // The opened file joins the audio group that ConversionGroup::audio() hands out, not one the
    // test made with group(), so the test takes it out again at its end.
    EXPECT_EQ(dialog->file()->group(), ConversionGroup::audio().get());
    ASSERT_TRUE(settles(dialog));
    EXPECT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::success);
    const QString output = dialog->temporaryFileURL().toLocalFile();
    EXPECT_TRUE(output.endsWith(QStringLiteral(".mp3")));
    EXPECT_NEAR(TalvoTestSupport::probe(output).duration, 3, 0.3);
    dialog->reject();
    EXPECT_FALSE(QFile::exists(output));
    ConversionGroup::audio()->removeFile(*dialog->file());
}

// A task that cannot be made shows the error view and its alert: a fully
// custom preset from another copy of the settings waits for its command
// line to be confirmed.
TEST_F(PresetPreviewTest, ATaskThatCannotBeMadeShowsTheErrorView)
{
    std::unique_ptr<Preset> fully = PresetClass::of<FullyCustomVideoPreset>().make();
    // The preset is turned into a dictionary and built again from it, because the one read back
    // counts as coming from another copy of the settings. Adding the fresh object directly would
    // not take that road.
    fully->setName(QStringLiteral("Borrowed"));
    Preset* borrowed = registry().addPreset(PresetRegistry::createPreset(fully->dictionaryRepresentation()));
    ASSERT_TRUE(borrowed);
    group(QStringLiteral("Clips"), {movie(QStringLiteral("clip.mp4"), 2)});
    PreviewDialog* dialog = openPreview(*borrowed);
    ASSERT_TRUE(dialog && settles(dialog));
    EXPECT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::error);
    QMessageBox* alert = openAlert();
    ASSERT_TRUE(alert);
    // Just the beginning is compared, which is enough to show that this preset's name was put into
    // the message.
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("The command line of the preset “Borrowed”"))) << alert->text().toStdString();
    EXPECT_FALSE(dialog->showInFileManagerButton()->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel*>() != nullptr);
    alert->accept();
    // The alert is gone before the screenshot, so that the picture shows the dialog's own error
    // view.
    ASSERT_TRUE(HV::Testing::waitUntil([alert] { return !alert->isVisible(); }));
    HV::Testing::saveScreenshot(dialog, QStringLiteral("PreviewDialog-Error"));
    dialog->accept();
}

// The builder errors the preview shows have their German texts too.
TEST(PresetPreviewTexts, TheBuilderErrorsHaveTheirGermanTexts)
{
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    const struct {
        const char* key;
        const char* german;
    } texts[] = {
        {"Audio conversions are not available in this version.", "Audiokonvertierungen sind in dieser Version nicht verfügbar."},
        {"There is no file to make a ringtone from.", "Es gibt keine Datei, aus der ein Klingelton erstellt werden kann."},
        {"“%@” has no audio to make a ringtone from.", "„%@“ enthält keinen Ton, aus dem ein Klingelton erstellt werden kann."},
    };
    // No arguments are passed, so “%@” stays as it is on both sides and the whole templates are
    // compared.
    for (const auto& entry : texts)
        EXPECT_EQ(Localized(QString::fromUtf8(entry.key), HV::Bundle::talvoKit()), QString::fromUtf8(entry.german));
    // Here an argument is passed: X must replace the placeholder inside the German quotation
    // marks.
    EXPECT_TRUE(Localized(QStringLiteral("The command line of the preset “%@” came from another copy of the settings. Confirm "
                                         "it in the preset editor before the first conversion."),
                          {QStringLiteral("X")}, HV::Bundle::talvoKit())
                    .startsWith(QStringLiteral("Die Befehlszeile der Voreinstellung „X“")));
}

// A picture preset's preview shows the whole result fitted into the view,
// also when the view is smaller than the picture, and at its own size on
// request.
TEST_F(PresetPreviewTest, APicturePreviewFitsTheWholeResult)
{
    const QString path = m_folder.filePath(QStringLiteral("large.png"));
    // FFmpeg's test source gives a single frame of 1600x1200, larger than both dialog sizes tried
    // below, so fitting always means shrinking.
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc=size=1600x1200:duration=1"), QStringLiteral("-frames:v"),
                                             QStringLiteral("1"), path}));
    group(QStringLiteral("Pictures"), {recognise(path)});
    Preset* png = named(QStringLiteral("PNG"));
    ASSERT_TRUE(png);
    PreviewDialog* dialog = openPreview(*png);
    ASSERT_TRUE(dialog && settles(dialog));
    ASSERT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::success);
    auto* picture = qobject_cast<PreviewPictureView*>(dialog->successView());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image().size(), QSize(1600, 1200));
    // The first size is narrower in proportion than the 4:3 picture (700 / 560 = 1.25) and the
    // second wider (about 1.77), so the fit is tried in two differently shaped views.
    for (const QSize size : {QSize(700, 560), QSize(1100, 620)}) {
        dialog->resize(size);
        // The resize reaches the inner views through the event loop; without this the rectangles
        // could still be the old ones.
        QCoreApplication::processEvents();
        const QRect shown = picture->fittedRect();
        const QRect view = picture->fittedView()->rect();
        EXPECT_TRUE(view.contains(shown)) << size.width();
        // The whole picture in its proportions, as large as the view lets it.
        EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0 / 3.0, 0.02) << size.width();
        // At least one side must fill the view, with one pixel allowed for rounding. In a view of
        // 600x500, for example, the picture becomes 600x450: the width touches and the height does
        // not.
        EXPECT_TRUE(shown.width() >= view.width() - 1 || shown.height() >= view.height() - 1) << size.width();
        EXPECT_LT(shown.width(), 1600) << size.width();
    }
    HV::Testing::saveScreenshot(dialog, QStringLiteral("PreviewDialog-PictureFitted"));

    picture->actualSizeButton()->click();
    EXPECT_TRUE(picture->showsActualSize());
    EXPECT_TRUE(picture->actualSizeView()->isVisible());
    // The widget inside the scrolling view keeps the full picture size whatever the dialog
    // measures.
    EXPECT_EQ(picture->actualSizeView()->widget()->size(), QSize(1600, 1200));
    HV::Testing::saveScreenshot(dialog, QStringLiteral("PreviewDialog-PictureActualSize"));
    picture->actualSizeButton()->click();
    EXPECT_TRUE(picture->fittedView()->isVisible());
    dialog->reject();
}

// A preview restarted again and again, each time before the run it
// supersedes has ended, still ends with the picture of the file chosen last.
TEST_F(PresetPreviewTest, APreviewRestartedQuicklyStillGivesItsPicture)
{
    // QMap iterates in key order, so tall.png is queued first and wide.png second, whatever the
    // order written here. The sizes differ, so the size of the result tells which file it came
    // from.
    const QMap<QString, QSize> sizes{{QStringLiteral("wide.png"), QSize(320, 160)},
                                     {QStringLiteral("tall.png"), QSize(120, 240)}};
    QList<std::shared_ptr<MediaFile>> pictures;
    for (auto size = sizes.cbegin(); size != sizes.cend(); ++size) {
        const QString path = m_folder.filePath(size.key());
        ASSERT_TRUE(TalvoTestSupport::runFFmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("testsrc=size=%1x%2:duration=1").arg(size->width()).arg(size->height()),
             QStringLiteral("-frames:v"), QStringLiteral("1"), path}));
        pictures.append(recognise(path));
    }
    group(QStringLiteral("Pictures"), pictures);
    Preset* png = named(QStringLiteral("PNG"));
    ASSERT_TRUE(png);
    PreviewDialog* dialog = openPreview(*png);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->filePicker()->count(), 2);
    // Opening has already started a run. Three rounds of two switches and the final one add seven
    // restarts, and the events handled after each round let signals of dropped runs arrive in
    // between.
    for (int round = 0; round < 3; ++round) {
        dialog->filePicker()->setCurrentIndex(1);
        dialog->filePicker()->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }
    dialog->filePicker()->setCurrentIndex(1);
    ASSERT_TRUE(settles(dialog));
    ASSERT_EQ(dialog->status(), PreviewDialog::RegenerationStatus::success);
    EXPECT_FALSE(dialog->errorManager().error().has_value());
    auto* picture = qobject_cast<PreviewPictureView*>(dialog->successView());
    ASSERT_TRUE(picture);
    // The expected size is looked up by the name in the picker: entry 1 is wide.png, so 320x160. A
    // name missing from the map would give an invalid QSize, which no loaded picture matches.
    EXPECT_EQ(picture->image().size(), sizes.value(dialog->filePicker()->itemText(1)));
    HV::Testing::saveScreenshot(dialog, QStringLiteral("PreviewDialog-Restarted"));
    dialog->reject();
}
