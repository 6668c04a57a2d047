#include "FileTools/FileToolsTestSupport.h"
#include "QueueViews/RowToolsTestSupport.h"
#include "Shell/DeclaredScenesTestSupport.h"

#include "Talvo_4/FileTools/CropDetector.h"
#include "Talvo_4/FileTools/CropEditorState.h"
#include "Talvo_4/FileTools/CropImageView.h"
#include "Talvo_4/FileTools/CropOptionsMenu.h"
#include "Talvo_4/FileTools/CropTextFields.h"
#include "Talvo_4/FileTools/CropTimeSlider.h"
#include "Talvo_4/FileTools/CropView.h"
#include "Talvo_4/FileTools/PreviewGenerator.h"
#include "Talvo_4/QueueViews/FileView+Buttons.h"
#include "Talvo_4/QueueViews/FileView+ToolButton.h"
#include "Talvo_4/QueueViews/FileView.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shared/VStackTextField.h"
#include "Talvo_4/Shell/ConversionsQueueView.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shell/MainWindowContentView.h"
#include "Talvo_4/Shell/Scenes.h"

#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Media/VideoFile.h"

#include "Spawnery/Spawnery+Queue.h"

#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Application/HVAnalytics.h"
#include "HVCore/tests/ScopedHook.h"
#include "HVCore/tests/TestHTTPServer.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using namespace RowToolsTesting;
using namespace FileToolsTesting;

namespace {

// A host for an editor page: the presentation state it writes lands here.
class PageHost final : public QWidget
{
public:
    PageHost()
    {
        HV::Environment::set(this, mainWindowPresentationStateKey, HV::Binding<PresentationState>::variable(&state));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        resize(1000, 700);
    }
    CropView* open(MediaFile* file)
    {
        state = PresentationState::crop(file);
        auto* view = new CropView(file, this);
        layout()->addWidget(view);
        show();
        return view;
    }
    PresentationState state;
};

class CropEditorTest : public RowToolsTest
{
protected:
    // `seconds` of the second test pattern (which meets the edges along its
    // centre lines; the first one's centre row begins with its black bar),
    // 1920 × 800, over black at y = 140 in a
    // 1920 × 1080 frame.
    std::shared_ptr<MediaFile> letterboxedClip(const QString& name, int seconds)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(TalvoTestSupport::runFFmpeg(
            {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("color=black:s=1920x1080:r=5:d=%1").arg(seconds), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=s=1920x800:r=5:d=%1").arg(seconds),
             QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]overlay=0:140"), QStringLiteral("-c:v"),
             QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
             QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path}));
        return recognise(path);
    }

    // Converts the file of the group and gives its one output's picture
    // size; none, with the failure said, when there is no such output.
    std::optional<QSize> convertedSize(ConversionGroup& group, const std::shared_ptr<MediaFile>& file)
    {
        const std::shared_ptr<Conversion> conversion = convert(group, file);
        EXPECT_TRUE(conversion);
        EXPECT_EQ(outputs().size(), 1);
        if (!conversion || outputs().size() != 1)
            return std::nullopt;
        const TalvoTestSupport::Probe probe = TalvoTestSupport::probe(QDir(m_output).filePath(outputs().first()));
        const std::optional<QJsonObject> stream = probe.firstStream(QStringLiteral("video"));
        EXPECT_TRUE(stream);
        if (!stream)
            return std::nullopt;
        return QSize(stream->value(QStringLiteral("width")).toInt(), stream->value(QStringLiteral("height")).toInt());
    }

    static bool loaded(const CropView& view)
    {
        return view.currentImage().kind() == ImageDisplayState::Kind::loaded && view.canvas();
    }
};

std::optional<Crop> cropOf(const MediaFile* file)
{
    if (const auto* croppable = dynamic_cast<const CroppableFile*>(file))
        return croppable->crop();
    return std::nullopt;
}

} // namespace

// Video and picture files are croppable: the frame size of the selected
// track or the picture, the crop written through, a picture's duration 0.
TEST_F(CropEditorTest, VideoAndPictureFilesAreCroppable)
{
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("croppable.mp4"));
    const std::shared_ptr<MediaFile> still = picture();
    ASSERT_TRUE(movie && still);
    auto* video = dynamic_cast<CroppableFile*>(movie.get());
    auto* image = dynamic_cast<CroppableFile*>(still.get());
    ASSERT_TRUE(video && image);
    EXPECT_EQ(video->effectiveResolution(), Resolution(640, 360));
    EXPECT_NEAR(video->duration(), 2.0, 0.1);
    EXPECT_EQ(image->effectiveResolution(), qobject_cast<PictureFile*>(still.get())->resolution());
    EXPECT_EQ(image->duration(), 0);
    video->setCrop(Crop(10, 20, 300, 200));
    EXPECT_EQ(qobject_cast<VideoFile*>(movie.get())->crop(), Crop(10, 20, 300, 200));
    video->setCrop(std::nullopt);
    EXPECT_FALSE(qobject_cast<VideoFile*>(movie.get())->crop());
    EXPECT_EQ(dynamic_cast<CroppableFile*>(recognise(TalvoTestSupport::makeAudio(m_folder.filePath("a.wav"))).get()),
              nullptr);
}

// The detector samples its frames by the duration, asking its own
// generator: 20 frames for 1200 s, 4 for 1200.5 s, one for a picture.
TEST_F(CropEditorTest, TheDetectorSamplesFramesByDuration)
{
    const std::shared_ptr<MediaFile> base = clip(QStringLiteral("sampled.mp4"), 1);
    ASSERT_TRUE(base);
    const auto* video = qobject_cast<VideoFile*>(base.get());
    const struct
    {
        double duration;
        qsizetype frames;
    } cases[] = {{1200, 20}, {1200.5, 4}, {25, 13}, {1.5, 1}, {0, 1}};
    for (const auto& test : cases) {
        VideoFile file(video->url(), video->videoTracks(), video->audioTracks(), video->subtitleTracks(), test.duration,
                       {}, std::nullopt, false);
        const CropDetector::Detection detection = QCoro::waitFor(CropDetector::detectCrop(&file));
        EXPECT_EQ(detection.frames.size(), test.frames) << test.duration;
    }
}

// Letterbox detection on a real clip, through the editor's menu: Done stores
// it, and the conversion comes out 1920 × 800.
TEST_F(CropEditorTest, DetectedBarsAreCroppedInTheConversion)
{
    const std::shared_ptr<MediaFile> file = letterboxedClip(QStringLiteral("bars.mp4"), 25);
    ASSERT_TRUE(file);
    const CropDetector::Detection direct = QCoro::waitFor(CropDetector::detectCrop(file.get()));
    EXPECT_EQ(direct.crop, Crop(0, 140, 1920, 800));
    EXPECT_EQ(direct.frames.size(), 13);

    const std::shared_ptr<ConversionGroup> movies = group(QStringLiteral("bars"), {file});
    PageHost host;
    CropView* view = host.open(file.get());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));
    view->state()->setAspectRatio(16.0 / 9);
    view->optionsMenu()->detectLetterbox();
    EXPECT_TRUE(view->optionsMenu()->isDetecting());
    HV::Testing::saveScreenshot(&host, QStringLiteral("CropView-detecting"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !view->optionsMenu()->isDetecting(); }, 120000));
    EXPECT_EQ(view->state()->crop(), QRectF(0, 140, 1920, 800));
    EXPECT_FALSE(view->state()->aspectRatio());
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&host, QStringLiteral("CropView-detected"));
    view->done();
    EXPECT_EQ(host.state.kind(), PresentationState::Kind::content);
    EXPECT_EQ(cropOf(file.get()), Crop(0, 140, 1920, 800));

    EXPECT_EQ(convertedSize(*movies, file), QSize(1920, 800));
}

// A crop saved on a 1280 × 720 clip, chosen for a 640 × 360 one: the fields
// show the part inside the picture, Done stores it, and the conversion comes
// out that size. A file's own crop that reaches outside opens held to the
// picture as well.
TEST_F(CropEditorTest, ASavedCropOfALargerFrameIsHeldToThePicture)
{
    const KeptSettings kept(SettingsManager::shared(), {TalvoSettings::savedCropsKey().persistenceKey.rawValue});
    SettingsManager::shared().setValue(TalvoSettings::savedCropsKey(), {QStringLiteral("{{0, 92}, {1280, 536}}")});
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("small.mp4"));
    ASSERT_TRUE(file);
    const std::shared_ptr<ConversionGroup> movies = group(QStringLiteral("small"), {file});
    PageHost host;
    CropView* view = host.open(file.get());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));
    QAction* saved = nullptr;
    for (QAction* action : view->optionsMenu()->menu()->actions()) {
        if (action->text() == QStringLiteral("1280x536 @ (0, 92)"))
            saved = action;
    }
    ASSERT_TRUE(saved);
    saved->trigger();
    EXPECT_EQ(view->state()->crop(), QRectF(0, 92, 640, 268));
    QCoreApplication::processEvents();
    QStringList shown;
    for (const VStackTextField* field : view->textFields()->fields())
        shown << field->lineEdit()->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0"), QStringLiteral("92"), QStringLiteral("640"),
                                  QStringLiteral("268")}));
    HV::Testing::saveScreenshot(&host, QStringLiteral("CropView-saved-crop-of-a-larger-frame"));
    view->done();
    EXPECT_EQ(cropOf(file.get()), Crop(0, 92, 640, 268));

    EXPECT_EQ(convertedSize(*movies, file), QSize(640, 268));

    qobject_cast<VideoFile*>(file.get())->setCrop(Crop(100, 100, 1280, 536));
    PageHost again;
    EXPECT_EQ(again.open(file.get())->state()->crop(), QRectF(100, 100, 540, 260));
}

// Done: a full-size rectangle stores none (wherever it stands), the usage
// event arrives, Cancel stores nothing, and "Apply to all files in group"
// sets every video and leaves audio and pictures.
TEST_F(CropEditorTest, DoneAndCancelStoreWhatTheyShould)
{
    TestHTTPServer server;
    const ScopedWebService service(server);
    const std::shared_ptr<MediaFile> movie = clip(QStringLiteral("done.mp4"));
    ASSERT_TRUE(movie);
    const std::shared_ptr<MediaFile> second = copies(*movie, 1).first();
    const std::shared_ptr<MediaFile> sound = audio();
    const std::shared_ptr<MediaFile> still = picture();
    ASSERT_TRUE(sound && still);
    group(QStringLiteral("mixed"), {movie, second, sound, still});
    qobject_cast<VideoFile*>(movie.get())->setCrop(Crop(10, 20, 320, 180));
    qobject_cast<PictureFile*>(still.get())->setCrop(Crop(1, 1, 40, 40));

    {
        PageHost host;
        CropView* view = host.open(movie.get());
        EXPECT_EQ(view->state()->crop(), QRectF(10, 20, 320, 180));
        view->state()->setCrop(QRectF(0, 0, 100, 100));
        view->cancel();
        EXPECT_EQ(host.state.kind(), PresentationState::Kind::content);
        EXPECT_EQ(cropOf(movie.get()), Crop(10, 20, 320, 180));
    }
    {
        PageHost host;
        CropView* view = host.open(movie.get());
        view->state()->setCrop(QRectF(0.5, 0, 640, 360));
        view->done();
        EXPECT_FALSE(cropOf(movie.get())) << "as large as the picture";
    }
    {
        PageHost host;
        CropView* view = host.open(movie.get());
        // Fractions truncated, kept inside and at least 30 pixels.
        view->state()->setCrop(QRectF(12.7, 30.2, 10, 400));
        view->state()->setApplyToAllFilesInGroup(true);
        view->done();
    }
    EXPECT_EQ(cropOf(movie.get()), Crop(12, 0, 30, 360));
    EXPECT_EQ(cropOf(second.get()), Crop(12, 0, 30, 360));
    EXPECT_EQ(cropOf(still.get()), Crop(1, 1, 40, 40));
    const QString event = HVAnalytics::appName() + QStringLiteral(".usage.crop");
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return usageEvents(server).size() >= 2; }, 10000));
    EXPECT_EQ(usageEvents(server), (QStringList{event, event}));

    // The file going takes the editor back to the list.
    std::shared_ptr<MediaFile> gone = copies(*movie, 1).first();
    PageHost host;
    CropView* view = host.open(gone.get());
    gone.reset();
    EXPECT_EQ(host.state.kind(), PresentationState::Kind::content);
    EXPECT_FALSE(view->state()->file());
}

// Frames: the slider's whole second is rendered; a frame that cannot be
// rendered shows the warning, and the next release tries again; a render
// that ends after the editor went touches nothing.
TEST_F(CropEditorTest, FramesFollowTheSliderAndFailuresShowTheWarning)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("frames.mp4"), 20);
    ASSERT_TRUE(file);
    PageHost host;
    CropView* view = host.open(file.get());
    EXPECT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loading);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));
    EXPECT_TRUE(view->timeSlider()->isVisible());
    const QString folder = view->generator()->folderURL().toLocalFile();

    view->state()->setTime(12.7);
    view->regenerate();
    EXPECT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loading);
    ASSERT_TRUE(view->currentImage().image()) << "the old frame stays under the spinner";
    ASSERT_TRUE(view->canvas() && !view->canvas()->isEnabled());
    const QWidget* veil = view->findChild<QWidget*>(QStringLiteral("CropLoadingVeil"));
    ASSERT_TRUE(veil && veil->isVisible());
    const QImage loading = HV::Testing::saveScreenshot(&host, QStringLiteral("CropView-loading"));
    // The canvas's background (0.1 grey) darkened by the veil.
    EXPECT_LT(loading.pixelColor(veil->mapTo(&host, QPoint(2, 200))).red(), 22);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("preview_00012.00.png"))));

    // Out of order: only the last asked for counts.
    view->state()->setTime(500);
    view->regenerate();
    view->state()->setTime(3);
    view->regenerate();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));
    QTest::qWait(300);
    EXPECT_EQ(view->currentImage().kind(), ImageDisplayState::Kind::loaded);

    view->state()->setTime(500);
    view->regenerate();
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return view->currentImage().kind() == ImageDisplayState::Kind::error; }, 60000));
    HV::Testing::saveScreenshot(&host, QStringLiteral("CropView-error"));
    view->state()->setTime(5);
    view->regenerate();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));

    // A render and a detection still running when the editor goes.
    view->state()->setTime(7);
    view->regenerate();
    view->optionsMenu()->detectLetterbox();
    ASSERT_TRUE(view->optionsMenu()->isDetecting());
    delete view;
    // Both end on their own, touching nothing of the editor: the runner's
    // queue, where their FFmpeg runs wait and run, empties.
    const std::shared_ptr<Spawnery::Queue> runs = Spawnery::Queue::shared();
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return runs->activeTaskCount() == 0 && runs->waitingTaskCount() == 0; },
                                       60000));
    QCoreApplication::processEvents();
}

// In the running window: the row's Crop button shows the editor in place of
// the list; Done brings the list back with the crop set and the row's crop
// symbol bold. A picture shows no time slider.
TEST_F(CropEditorTest, TheRowsCropButtonOpensTheEditorInTheWindow)
{
    const ScopedHook<WindowRegistry::Factory> windowFactory{
        [](WindowRegistry::Factory factory) {
            return WindowRegistry::shared().registerWindow(MainWindow::windowIdentifier, std::move(factory));
        },
        {}};
    const KeptSettings kept(SettingsManager::shared(), {TalvoSettings::didShowIntroKey().persistenceKey.rawValue});
    // The scenes as the start-up declares them, taken away afterwards.
    const ScopedDeclaredScenes scenes;
    TalvoSettings::application().setDidShowIntro(true);
    const std::shared_ptr<MediaFile> movie = letterboxedClip(QStringLiteral("Window Clip.mp4"), 4);
    ASSERT_TRUE(movie);
    group(QStringLiteral("window"), {movie});

    MainWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1100, 800);
    ASSERT_TRUE(HV::Testing::showActivated(&window));
    FileViewToolButton* crop = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        for (FileView* row : window.findChildren<FileView*>()) {
            if (row->file() == movie.get() && row->isVisible())
                crop = row->findChild<FileViewButtons*>()->cropButton();
        }
        return crop && crop->isVisible();
    }));
    EXPECT_FALSE(crop->isBold());
    QTest::mouseClick(crop, Qt::LeftButton);
    CropView* view = nullptr;
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return (view = window.findChild<CropView*>()) && view->isVisible(); }));
    EXPECT_EQ(window.content()->presentationState().kind(), PresentationState::Kind::crop);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return loaded(*view); }, 60000));
    view->state()->setCrop(QRectF(0, 140, 1920, 800));
    QCoreApplication::processEvents();
    HV::Testing::saveScreenshot(&window, QStringLiteral("CropView-in-window"));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return window.content()->presentationState().kind() == PresentationState::Kind::content; }));
    EXPECT_EQ(cropOf(movie.get()), Crop(0, 140, 1920, 800));
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        for (FileView* row : window.findChildren<FileView*>()) {
            if (row->file() == movie.get() && row->isVisible())
                crop = row->findChild<FileViewButtons*>()->cropButton();
        }
        return crop && crop->isBold();
    }));
}
