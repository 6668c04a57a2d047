#include "QueueViewTestSupport.h"

#include "Talvo_4/QueueViews/FileView+UIParts.h"
#include "Talvo_4/QueueViews/FileView.h"

#include "TalvoKit/Media/VideoFile.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Controls/ElidedLabel.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/tests/FakeFileManager.h"
#include "HVCoreUI/tests/ScopedSessionBus.h"

#include "HVCore/Text/FileNameDisplay.h"
#include "HVCore/tests/PrivateBus.h"
#include "HVCore/tests/ScopedEnvironment.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QToolButton>

#include <csignal>
#include <memory>

using namespace QueueViewTesting;

namespace {

// The row alone in a window, 400 wide, 12 pixels from the window's edges.
struct ShownRow final
{
    explicit ShownRow(MediaFile& file)
        : view(new FileView(file)), host(view, QRect(12, 12, 400, FileView::cardHeight), QSize(424, 130))
    {
        host.show();
    }

    // The row as drawn, in the host's coordinates.
    QImage picture(const QString& name)
    {
        QCoreApplication::processEvents();
        return HV::Testing::saveScreenshot(&host, name).convertToFormat(QImage::Format_ARGB32);
    }

    QRect bar() const { return view->barRect().translated(view->pos()); }
    QString startLabel() const { return view->startButton()->button()->accessibleName(); }

    FileView* view;
    Host host;
};

// The process state letter of /proc/<pid>/stat ("R", "S", "T").
QString processState(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = file.readAll();
    const qsizetype end = stat.lastIndexOf(')');
    return end < 0 ? QString() : QString::fromLatin1(stat.mid(end + 2, 1));
}

// How far the pixel moved from the one of the same place in the untinted
// picture, per channel.
struct Shift final
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

Shift shift(const QImage& picture, const QImage& baseline, const QPoint& point)
{
    const QColor now = picture.pixelColor(point);
    const QColor before = baseline.pixelColor(point);
    return {now.red() - before.red(), now.green() - before.green(), now.blue() - before.blue()};
}

// The mean shift over a small square.
Shift meanShift(const QImage& picture, const QImage& baseline, const QRect& area)
{
    const QColor now = HV::Testing::meanColor(picture, area);
    const QColor before = HV::Testing::meanColor(baseline, area);
    return {now.red() - before.red(), now.green() - before.green(), now.blue() - before.blue()};
}

// Takes the folders the desktop is asked to open (QDesktopServices' handler
// of "file" URLs) while it lives.
class FolderOpener final : public QObject
{
    Q_OBJECT

public:
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

class FileViewTest : public QueueViewTest
{
};

} // namespace

// One clip through every state, looked at in each: no conversion, waiting,
// running at about 40 % (the fill as wide as the progress), paused (the child
// stopped, the bar blue), resumed, the spinner while metadata is written,
// finished (the bar green, "Show in File Manager").
TEST_F(FileViewTest, ARowThroughItsStates)
{
    // Long enough that FFmpeg, whose progress comes twice a second, is seen
    // short of the end on an idle machine.
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mov"), 240);
    ASSERT_NE(file, nullptr);
    const auto clips = group(QStringLiteral("clips"), {file});
    ShownRow row(*file);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->thumbnailView()->showsThumbnail(); }, 30000));

    // No conversion: no status, no fill, Start, draggable.
    const QImage baseline = row.picture(QStringLiteral("FileView-no-conversion"));
    EXPECT_EQ(baseline.size(), QSize(424, 130));
    EXPECT_FALSE(row.view->statusLabel()->isVisible());
    EXPECT_FALSE(row.view->progressView()->isVisible());
    EXPECT_EQ(row.startLabel(), QStringLiteral("Start"));
    EXPECT_EQ(row.view->cancelButton()->accessibleName(), QStringLiteral("Remove"));
    EXPECT_TRUE(HV::Testing::hasInk(baseline, row.view->headerView()->geometry().translated(row.view->pos())));
    const QPoint barEnd(row.bar().right() - 30, row.bar().center().y());
    const QRect tintSample(barEnd - QPoint(3, 3), QSize(7, 7));

    // Waiting: its text, no tint, no fill.
    const std::shared_ptr<Conversion> waiting = attachWaitingConversion(*clips, file);
    ASSERT_NE(waiting, nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->conversion() == waiting.get(); }));
    const QImage waitingPicture = row.picture(QStringLiteral("FileView-waiting"));
    EXPECT_EQ(row.view->statusLabel()->fullText(), QStringLiteral("Waiting to start..."));
    EXPECT_TRUE(row.view->statusLabel()->isVisible());
    EXPECT_FALSE(row.view->progressView()->isVisible());
    const Shift untinted = meanShift(waitingPicture, baseline, tintSample);
    EXPECT_LE(std::abs(untinted.blue) + std::abs(untinted.red), 6);
    file->setConversion(nullptr);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->conversion() == nullptr; }));

    // Start runs real FFmpeg; the icon turns to pause.
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return file->conversion() != nullptr; }, 30000));
    const std::shared_ptr<Conversion> conversion = file->conversion();
    EXPECT_TRUE(conversion->forceStart());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.startLabel() == QStringLiteral("Pause"); }, 30000));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return conversion->progress().value >= 0.38; }, 300000));
    ASSERT_EQ(conversion->state(), Conversion::State::running);
    // FFmpeg is held still from here to the pause (whose own signal the
    // process runner's tests check): on an idle machine it would otherwise
    // finish the clip before the row is paused; the resume lets it go on.
    const std::optional<qint64> pid = conversion->task().processIdentifier();
    ASSERT_TRUE(pid.has_value() && *pid > 0);
    ASSERT_EQ(::kill(pid_t(*pid), SIGSTOP), 0);
    const QImage running = row.picture(QStringLiteral("FileView-running"));
    ASSERT_TRUE(row.view->displayState().has_value());
    const double shownProgress = row.view->displayState()->progressValue;
    EXPECT_EQ(row.view->statusLabel()->fullText(), conversion->progress().status);
    EXPECT_TRUE(row.view->progressView()->isVisible());
    // Along the bar's upper edge, the fill is where the accent colour came
    // in: a change in any channel, since over the thumbnail's blue the
    // accent hardly adds blue.
    int filled = 0;
    const int line = row.bar().top() + 3;
    for (int x = row.bar().left(); x <= row.bar().right(); ++x) {
        const Shift here = shift(running, baseline, QPoint(x, line));
        filled += std::abs(here.red) + std::abs(here.green) + std::abs(here.blue) > 24 ? 1 : 0;
    }
    EXPECT_NEAR(filled, shownProgress * row.bar().width(), 0.06 * row.bar().width()) << shownProgress;

    // Pause keeps the child stopped; the bar turns blue.
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.startLabel() == QStringLiteral("Resume"); }));
    EXPECT_EQ(conversion->state(), Conversion::State::paused);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return processState(*pid) == QStringLiteral("T"); }));
    const QString pausedText = row.view->statusLabel()->fullText();
    EXPECT_TRUE(pausedText == QStringLiteral("Paused.")
                || QRegularExpression(QStringLiteral("^Paused \\(\\d+%\\)\\.$")).match(pausedText).hasMatch())
        << pausedText.toStdString();
    const QImage paused = row.picture(QStringLiteral("FileView-paused"));
    const Shift blue = meanShift(paused, baseline, tintSample);
    EXPECT_GT(blue.blue, blue.red + 10);
    EXPECT_FALSE(row.view->progressView()->isVisible());

    // Resume lets it go on; the spinner shows while metadata is written.
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return processState(*pid) != QStringLiteral("T"); }));
    bool sawSpinner = false;
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            if (!row.view->startButton()->currentAppearance() && row.view->startButton()->spinner()->isVisible())
                sawSpinner = true;
            return conversion->state() == Conversion::State::finished
                   && row.view->displayState() && row.view->displayState()->state == Conversion::State::finished;
        },
        300000));
    EXPECT_TRUE(sawSpinner);
    EXPECT_FALSE(conversion->error().has_value());

    const QImage finished = row.picture(QStringLiteral("FileView-finished"));
    EXPECT_EQ(row.view->statusLabel()->fullText(), QStringLiteral("Finished."));
    EXPECT_EQ(row.startLabel(), QStringLiteral("Show in File Manager"));
    const Shift green = meanShift(finished, baseline, tintSample);
    EXPECT_GT(green.green, green.blue + 5);
    EXPECT_GT(green.green, green.red + 5);
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("clip.mp4")});
}

// A picture the helper made smaller than its source (HEIC's longest side)
// finishes saying so in the helper's words, with an orange bar rather than
// a plain green one.
TEST_F(FileViewTest, APictureMadeSmallerSaysSoOnItsRow)
{
    const QString path = m_folder.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("color=c=0x3a7bd5:s=30000x64"), QStringLiteral("-frames:v"),
                                             QStringLiteral("1"), path}));
    const std::shared_ptr<MediaFile> file = recognise(path);
    ASSERT_NE(file, nullptr);
    const auto pictures = group(QStringLiteral("pictures"), {file});
    Preset* heic = PresetRegistry::shared().presetNamed(QStringLiteral("HEIC"));
    ASSERT_NE(heic, nullptr);
    pictures->setPreset(heic);
    ShownRow row(*file);
    const QImage baseline = row.picture(QStringLiteral("FileView-made-smaller-before"));
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return file->conversion() != nullptr; }, 30000));
    const std::shared_ptr<Conversion> conversion = file->conversion();
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return row.view->displayState() && row.view->displayState()->state == Conversion::State::finished; },
        120000));
    ASSERT_FALSE(conversion->error().has_value()) << conversion->error()->description().toStdString();
    const QImage finished = row.picture(QStringLiteral("FileView-made-smaller"));
    const QString said = QStringLiteral("HEIC and AVIF are read up to 16384 pixels a side and made up to 25 megapixels; "
                                        "the picture of 30000 × 64 pixels is made 16384 × 34 pixels.");
    ElidedLabel* status = row.view->statusLabel();
    EXPECT_EQ(status->fullText(), QStringLiteral("Finished. ") + said);
    EXPECT_EQ(status->accessibleName(), status->fullText());
    // Cut with "…" in a narrow row, and whole on hover.
    if (status->isElided()) {
        const auto* overlay = status->findChild<TooltipOverlay*>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->text(), status->fullText());
    }
    const QPoint barEnd(row.bar().right() - 30, row.bar().center().y());
    const Shift orange = meanShift(finished, baseline, QRect(barEnd - QPoint(3, 3), QSize(7, 7)));
    EXPECT_GT(orange.red, orange.blue + 10);
    EXPECT_GT(orange.red, orange.green);
}

// A conversion that fails shows the failure over the card and hides the
// bar, keeping its room; the start button marks it and does nothing.
TEST_F(FileViewTest, AFailedConversionCoversTheRow)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("broken.mov"));
    ASSERT_NE(file, nullptr);
    const auto broken = group(QStringLiteral("broken"), {file});
    // The source is no video any longer when FFmpeg reads it.
    {
        QFile source(file->url().toLocalFile());
        ASSERT_TRUE(source.open(QIODevice::WriteOnly | QIODevice::Truncate));
        source.write(QByteArray(4096, 'x'));
    }
    ShownRow row(*file);
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return file->conversion() != nullptr; }, 30000));
    const std::shared_ptr<Conversion> conversion = file->conversion();
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return row.view->displayState() && row.view->displayState()->state == Conversion::State::finished; },
        60000));
    ASSERT_TRUE(conversion->error().has_value());
    const QImage picture = row.picture(QStringLiteral("FileView-failed"));
    EXPECT_TRUE(row.view->failureOverlay()->isVisible());
    EXPECT_FALSE(row.view->isBarVisible());
    EXPECT_EQ(row.startLabel(), QStringLiteral("Error"));
    EXPECT_TRUE(HV::Testing::hasInk(picture, row.view->geometry()));
    // The cover is dark: the card is mostly black.
    EXPECT_LT(HV::Testing::meanColor(picture, row.bar()).lightness(), 60);
    // The marker does nothing.
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_EQ(file->conversion(), conversion);
}

// "Show in File Manager" asks the file manager on the bus for the output's
// URI; without one answering, the row opens the output's folder.
TEST_F(FileViewTest, ShowInFileManagerAsksTheFileManager)
{
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "no private bus";
    const QString connectionName = QStringLiteral("file manager stub");
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), connectionName);
    FakeFileManager stub;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &stub));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    const ScopedSessionBus sessionBus(bus.address());

    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("shown.mov"));
    ASSERT_NE(file, nullptr);
    const auto shown = group(QStringLiteral("shown"), {file});
    ShownRow row(*file);
    auto opener = std::make_unique<FolderOpener>();
    const QList<QUrl>& opened = opener->opened;
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.startLabel() == QStringLiteral("Show in File Manager"); }, 60000));
    const QUrl output = file->conversion()->destinationURL();
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !stub.calls().isEmpty(); }));
    EXPECT_EQ(stub.calls(), QList<QStringList>{{QString::fromUtf8(output.toEncoded())}});
    EXPECT_TRUE(opened.isEmpty());

    // Nobody on the bus: the folder opens instead, with the desktop's
    // application for folders.
    const QString desktop = m_folder.filePath(QStringLiteral("desktop"));
    const QString applications = desktop + QStringLiteral("/data/applications");
    ASSERT_TRUE(QDir().mkpath(applications) && QDir().mkpath(desktop + QStringLiteral("/config")));
    const ScopedEnvironment dataHome("XDG_DATA_HOME", desktop + QStringLiteral("/data"));
    const ScopedEnvironment dataDirs("XDG_DATA_DIRS", desktop + QStringLiteral("/none"));
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", desktop + QStringLiteral("/config"));
    const ScopedEnvironment configDirs("XDG_CONFIG_DIRS", desktop + QStringLiteral("/none"));
    QFile entry(applications + QStringLiteral("/folders.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Folders\nExec=true %U\nMimeType=inode/directory;\n");
    entry.close();
    service.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(m_output)});
    EXPECT_EQ(stub.calls().size(), 1);

    // No application takes folders: the desktop's opener would start and
    // open nothing, so the row says so.
    ASSERT_TRUE(entry.remove());
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->startButton()->errorManager().error().has_value(); }, 10000));
    EXPECT_EQ(opened.size(), 1);
    ASSERT_TRUE(HV::Testing::waitUntil([] { return HV::Testing::openModalWidget() != nullptr; }));
    EXPECT_TRUE(HV::Testing::pressButton(HV::Testing::openModalWidget(), QStringLiteral("OK")));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !row.view->startButton()->errorManager().error().has_value(); }));

    // Nothing opens the folder either: the row says so.
    opener.reset();
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->startButton()->errorManager().error().has_value(); }, 10000));
    EXPECT_EQ(row.view->startButton()->errorManager().error()->errorDescription(),
              QStringLiteral("The file manager could not show “%1”.").arg(HV::isolatedFileName(output.fileName())));
    if (QWidget* alert = HV::Testing::openModalWidget()) {
        HV::Testing::saveScreenshot(alert, QStringLiteral("FileView-no-file-manager"));
        EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
    }
    service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(connectionName);
}

// A start that fails shows the button's alert and leaves the file as it
// was; a double click on Start starts one conversion.
TEST_F(FileViewTest, StartFailuresAndDoubleClicks)
{
    const std::shared_ptr<MediaFile> first = clip(QStringLiteral("first.mov"));
    const std::shared_ptr<MediaFile> second = clip(QStringLiteral("second.mov"));
    ASSERT_TRUE(first && second);
    const auto unset = group(QStringLiteral("unset"), {first});
    unset->setPreset(nullptr);
    {
        ShownRow row(*first);
        QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->startButton()->errorManager().error().has_value(); }));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return HV::Testing::openModalWidget() != nullptr; }));
        auto* alert = qobject_cast<QMessageBox*>(HV::Testing::openModalWidget());
        ASSERT_NE(alert, nullptr);
        HV::Testing::saveScreenshot(alert, QStringLiteral("FileView-start-failed"));
        EXPECT_FALSE(alert->text().isEmpty());
        EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
        EXPECT_EQ(first->conversion(), nullptr);
        EXPECT_EQ(row.startLabel(), QStringLiteral("Start"));
        EXPECT_TRUE(row.view->startButton()->button()->isEnabled());
    }

    const auto doubled = group(QStringLiteral("doubled"), {second});
    ShownRow row(*second);
    QTest::mouseDClick(row.view->startButton()->button(), Qt::LeftButton);
    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return second->conversion() != nullptr; }, 30000));
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] { return second->conversion()->state() == Conversion::State::finished; }, 60000));
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("second.mp4")});
}

// The rename dialog starts with the file's name and refuses only empty and
// dot names; a name with a slash names one file in the destination folder.
TEST_F(FileViewTest, RenamingNamesTheOutput)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("clip.mov"));
    ASSERT_NE(file, nullptr);
    const auto renamed = group(QStringLiteral("renamed"), {file});
    ShownRow row(*file);
    FileViewTitleLabel* title = row.view->headerView()->titleLabel();
    EXPECT_EQ(title->nameLabel()->text(), QStringLiteral("clip.mov"));
    EXPECT_FALSE(title->renameButton()->isVisible());
    HV::Testing::hoverEnter(title);
    EXPECT_TRUE(title->renameButton()->isVisible());
    HV::Testing::hoverLeave(title);
    EXPECT_FALSE(title->renameButton()->isVisible());

    // A double click on the name opens the dialog, as the pencil does.
    const QPoint onName = title->nameLabel()->geometry().center();
    QTest::mouseDClick(title->childAt(onName), Qt::LeftButton);
    ASSERT_NE(title->renameDialog(), nullptr);
    QDialog* dialog = title->renameDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enter new name:"));
    auto* field = dialog->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("clip.mov"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("New Name"));
    QAbstractButton* ok = HV::Testing::findButton(dialog, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {{"", false}, {".x", false}, {" x", true}, {"a/b", true}};
    for (const auto& entry : cases) {
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(entry.text));
        EXPECT_EQ(ok->isEnabled(), entry.enabled) << '"' << entry.text << '"';
    }
    HV::Testing::saveScreenshot(dialog, QStringLiteral("FileView-rename"));
    // Cancel leaves the name alone.
    EXPECT_TRUE(HV::Testing::pressButton(dialog, QStringLiteral("Cancel")));
    EXPECT_FALSE(file->customName().has_value());

    title->startRenaming();
    dialog = title->renameDialog();
    ASSERT_NE(dialog, nullptr);
    field = dialog->findChild<QLineEdit*>();
    EXPECT_EQ(field->text(), QStringLiteral("clip.mov"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("a/b"));
    EXPECT_TRUE(HV::Testing::pressButton(dialog, QStringLiteral("OK")));
    EXPECT_EQ(file->customName(), QStringLiteral("a/b"));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return title->nameLabel()->text() == QStringLiteral("a/b"); }));
    row.picture(QStringLiteral("FileView-renamed"));

    QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return file->conversion() != nullptr; }, 30000));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return file->conversion()->state() == Conversion::State::finished; }, 60000));
    EXPECT_FALSE(file->conversion()->error().has_value());
    EXPECT_EQ(outputs(), QStringList{QStringLiteral("a-b.mp4")});
}

// A thumbnail that cannot be made leaves the card black.
TEST_F(FileViewTest, AThumbnailThatCannotBeMadeKeepsTheBlackCard)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("gone.mov"));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(QFile::remove(file->url().toLocalFile()));
    QSignalSpy loadEnded(file.get(), &MediaFile::thumbnailLoadEnded);
    ShownRow row(*file);
    // The loader runs and fails; nothing changes.
    ASSERT_TRUE(loadEnded.count() > 0 || loadEnded.wait(30000));
    EXPECT_FALSE(row.view->thumbnailView()->showsThumbnail());
    const QImage picture = row.picture(QStringLiteral("FileView-no-thumbnail"));
    const QRect middle(row.view->pos() + QPoint(150, 60), QSize(60, 10));
    EXPECT_TRUE(HV::Testing::isNear(HV::Testing::meanColor(picture, middle), Qt::black, 4));
}

// The row of a trimmed file (a split part) gives the part's length, and
// follows a new range; an audio row gives its length too, and its codec by
// the kit's name.
TEST_F(FileViewTest, ARowGivesTheLengthOfItsPart)
{
    const std::shared_ptr<MediaFile> file = clip(QStringLiteral("long.mov"), 6);
    ASSERT_NE(file, nullptr);
    auto* video = qobject_cast<VideoFile*>(file.get());
    ASSERT_NE(video, nullptr);
    group(QStringLiteral("parts"), {file});
    ShownRow row(*file);
    auto description = [&] { return row.view->headerView()->descriptionLabel()->text(); };
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return description().contains(QStringLiteral("00:06")); }))
        << description().toStdString();
    video->setTimeRange(TimeRange(1, 3));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return description().contains(QStringLiteral("00:03")); }))
        << description().toStdString();
    EXPECT_FALSE(description().contains(QStringLiteral("00:06")));
    row.picture(QStringLiteral("FileView-trimmed-part"));

    const QString wav = m_folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("sine=duration=4"), wav}));
    const std::shared_ptr<MediaFile> tone = recognise(wav);
    ASSERT_NE(tone, nullptr);
    group(QStringLiteral("tones"), {tone});
    ShownRow audioRow(*tone);
    ASSERT_TRUE(HV::Testing::waitUntil([&] {
        return audioRow.view->headerView()->descriptionLabel()->text().contains(QStringLiteral("00:04"));
    })) << audioRow.view->headerView()->descriptionLabel()->text().toStdString();
    // The codec by the kit's name for it, not FFmpeg's.
    EXPECT_TRUE(audioRow.view->headerView()->descriptionLabel()->text().startsWith(QStringLiteral("PCM")))
        << audioRow.view->headerView()->descriptionLabel()->text().toStdString();
    audioRow.picture(QStringLiteral("FileView-audio-length"));
}

#include "FileViewTests.moc"

// A start that fails before a conversion exists (an output folder that
// cannot be written) leaves the row saying why, whether the row's Start or
// the group's began it; a later start that works takes the text away.
TEST_F(FileViewTest, AStartThatFailsSaysSoOnTheRow)
{
    QFile blocker(m_folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QUrl unwritable = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("blocker/out")));
    enum class Way { row, group };
    for (const Way way : {Way::row, Way::group}) {
        SCOPED_TRACE(way == Way::row ? "the row's Start" : "the group's start");
        const QString name = way == Way::row ? QStringLiteral("row.mov") : QStringLiteral("group.mov");
        const std::shared_ptr<MediaFile> file = clip(name);
        ASSERT_NE(file, nullptr);
        const auto made = group(name, {file});
        made->setDestinationDirectoryURL(unwritable);
        ShownRow row(*file);
        EXPECT_FALSE(row.view->statusLabel()->isVisible());
        if (way == Way::row) {
            QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
        } else {
            [](std::shared_ptr<ConversionGroup> group) -> QCoro::Task<> {
                try {
                    auto starting = group->start();
                    co_await starting;
                } catch (...) {
                }
            }(made);
        }
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return row.view->statusLabel()->isVisible(); }, 10000));
        EXPECT_TRUE(row.view->statusLabel()->fullText().contains(QStringLiteral("cannot be created")))
            << row.view->statusLabel()->fullText().toStdString();
        EXPECT_EQ(file->conversion(), nullptr);
        EXPECT_EQ(row.startLabel(), QStringLiteral("Start"));
        if (QWidget* alert = HV::Testing::openModalWidget()) {
            HV::Testing::saveScreenshot(alert, QStringLiteral("FileView-start-failed-alert"));
            EXPECT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
        }
        row.picture(way == Way::row ? QStringLiteral("FileView-start-failed-row")
                                    : QStringLiteral("FileView-start-failed-group"));
        EXPECT_TRUE(row.view->statusLabel()->isVisible());

        if (way == Way::row) {
            made->setDestinationDirectoryURL(QUrl::fromLocalFile(m_output));
            QTest::mouseClick(row.view->startButton()->button(), Qt::LeftButton);
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return file->conversion() != nullptr; }, 30000));
            EXPECT_TRUE(HV::Testing::waitUntil(
                [&] { return !row.view->statusLabel()->fullText().contains(QStringLiteral("cannot be created")); }));
            ASSERT_TRUE(HV::Testing::waitUntil(
                [&] { return file->conversion()->state() == Conversion::State::finished; }, 60000));
        }
    }
}
