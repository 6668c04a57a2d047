// Every child the metadata step starts ends when the commands on its file
// are stopped, and within the time an ExifTool command on that file has:
// the file stays as it was, and nothing of the write is left beside it.

#include "MetadataTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/tests/MetadataStandIns.h"
#include "TalvoKit/tests/TestPrinters.h"

#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace MetadataTesting;

namespace {

// Every entry of the folder, hidden ones included.
QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

MetadataValue make(const MetadataTagKey& key, const QVariant& value)
{
    auto result = MetadataValue::make(key, value);
    EXPECT_TRUE(result);
    return *result;
}

// An operation of the manager on the file, its outcome kept.
struct Running
{
    Outcome<void> outcome;
    bool done = false;
    QEventLoop unused;
    std::optional<QCoro::Task<>> runner;

    void start(QCoro::Task<> task) { runner.emplace(capture(std::move(task), &outcome, &unused, &done)); }
    bool ends(int milliseconds) { return QTest::qWaitFor([this] { return done; }, milliseconds); }
};

QCoro::Task<> readOnly(QUrl url)
{
    auto reading = MetadataManager::shared().readMetadata(std::move(url));
    co_await reading;
}

class MetadataManagerStops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_programs.isValid());
    }
    void TearDown() override
    {
        MetadataManager::setCustomExifToolPath(std::nullopt);
        QCoro::waitFor(MetadataManager::shared().shutDown());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    // The stand-ins and what they note, apart from the files they work on.
    QTemporaryDir m_programs;
};

} // namespace

// Each child of the metadata step, hung: stopped by stopCommandsOn() on its
// file it ends at once, cancelled, and the next operation on the file is
// refused without starting anything until allowCommandsOn(); past its time
// it ends with words that name the program and the time. Either way its
// process group is gone, the file is as it was, and neither a work folder
// beside it nor a cover in the scratch folder is left.
TEST_F(MetadataManagerStops, EveryChildOfTheMetadataStepEndsWhenStoppedOrPastItsTime)
{
    const QString jpeg = path(QStringLiteral("picture.jpg"));
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", jpeg});
    const QString mkv = path(QStringLiteral("film.mkv"));
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:duration=1", "-c:v", "mpeg4", mkv});
    const QString mp4 = path(QStringLiteral("located.mp4"));
    ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:duration=1", "-c:v", "mpeg4", mp4});
    const QByteArray cover = fileBytes(jpeg);

    const auto titled = [](const QString& file) {
        Metadata metadata(QUrl::fromLocalFile(file), {});
        metadata.insert(make(MetadataTagKey::title(), "Stopped title"));
        return MetadataManager::shared().writeMetadata(metadata, {}, QUrl::fromLocalFile(file));
    };
    const auto locatedWithCover = [cover](const QString& file) {
        Metadata metadata(QUrl::fromLocalFile(file), {{"GPSLatitude", 48.8584}, {"GPSLongitude", 2.2945}});
        metadata.insert(make(MetadataTagKey::coverArt(), cover));
        return MetadataManager::shared().writeMetadata(metadata, {}, QUrl::fromLocalFile(file));
    };
    struct Case
    {
        const char* what;
        std::optional<MetadataStandIns::ExifToolBehaviour> exifTool;
        QByteArray ffmpegHangs; // the pattern of the FFmpeg run that hangs
        QString file;
        std::function<QCoro::Task<>(const QString&)> operation;
        QString overtime;
    };
    const Case cases[] = {
        {"an ExifTool worker's command", MetadataStandIns::ExifToolBehaviour{.workerCommandsHang = true}, {}, jpeg,
         [](const QString& file) { return readOnly(QUrl::fromLocalFile(file)); },
         QStringLiteral("ExifTool did not answer within 2 s.")},
        {"ExifTool run once", MetadataStandIns::ExifToolBehaviour{.staysOpen = false, .oneOffsHang = true}, {}, jpeg,
         [](const QString& file) { return readOnly(QUrl::fromLocalFile(file)); },
         QStringLiteral("ExifTool did not answer within 2 s.")},
        {"FFmpeg writing a Matroska file", std::nullopt, R"(*" -map_chapters 0 "*)", mkv, titled,
         QStringLiteral("FFmpeg did not finish within 2 s.")},
        {"FFmpeg's count of the video streams of a located MP4", std::nullopt, R"(" -hide_banner -i "*)", mp4,
         locatedWithCover, QStringLiteral("FFmpeg did not finish within 2 s.")},
    };
    const QDir scratch(TemporaryDirectoryManager::temporaryDirectoryPath());
    int number = 0;
    for (const Case& testCase : cases) {
        for (const bool stopped : {true, false}) {
            SCOPED_TRACE(std::string(testCase.what) + (stopped ? ", stopped" : ", past its time"));
            std::optional<ScopedHook<std::chrono::milliseconds>> timeout;
            timeout.emplace(&MetadataManager::setBaseCommandTimeout, std::chrono::milliseconds(stopped ? 120000 : 1500));
            const QString program = m_programs.filePath(QStringLiteral("stand-in-%1").arg(++number));
            std::optional<MetadataStandIns::ChosenFFmpeg> chosenFFmpeg;
            if (testCase.exifTool) {
                MetadataStandIns::writeExifTool(program, *testCase.exifTool);
                MetadataManager::setCustomExifToolPath(program);
            } else {
                MetadataStandIns::writeFFmpeg(program, testCase.ffmpegHangs);
                chosenFFmpeg.emplace(program);
            }
            const QByteArray bytes = fileBytes(testCase.file);
            const QStringList entries = folderEntries(m_folder.path());
            const QStringList covers = scratch.entryList({QStringLiteral("*.jpg")}, QDir::Files);
            const QList<QUrl> subject{QUrl::fromLocalFile(testCase.file)};

            Running running;
            running.start(testCase.operation(testCase.file));
            ASSERT_TRUE(QTest::qWaitFor([&] { return MetadataStandIns::hangingRuns(program) == 1; }, 30000))
                << "the child did not begin: " << describe(running.outcome.failure).toStdString();
            if (stopped) {
                MetadataManager::shared().stopCommandsOn(subject);
                ASSERT_TRUE(running.ends(10000)) << "the stop did not end the operation";
                EXPECT_TRUE(failureAs<Spawnery::CancellationError>(running.outcome))
                    << describe(running.outcome.failure).toStdString();
                const qsizetype starts =
                    MetadataStandIns::notedLines(program, testCase.exifTool ? "starts" : "runs").size();
                Running refused;
                refused.start(testCase.operation(testCase.file));
                ASSERT_TRUE(refused.ends(10000));
                EXPECT_TRUE(failureAs<Spawnery::CancellationError>(refused.outcome))
                    << describe(refused.outcome.failure).toStdString();
                EXPECT_EQ(MetadataStandIns::notedLines(program, testCase.exifTool ? "starts" : "runs").size(), starts)
                    << "a stopped file's operation started a child";
                MetadataManager::shared().allowCommandsOn(subject);
            } else {
                ASSERT_TRUE(running.ends(30000)) << "the time limit did not end the operation";
                const auto error = failureAs<Spawnery::RunError>(running.outcome);
                ASSERT_TRUE(error) << describe(running.outcome.failure).toStdString();
                EXPECT_EQ(error->errorDescription(), testCase.overtime);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return MetadataStandIns::hangingRuns(program) == 0; }, 10000))
                << "the child's process group was not stopped";
            EXPECT_EQ(fileBytes(testCase.file), bytes);
            EXPECT_EQ(folderEntries(m_folder.path()), entries) << "something of the write was left beside the file";
            EXPECT_EQ(scratch.entryList({QStringLiteral("*.jpg")}, QDir::Files), covers);

            // Let go, the file takes the same operation from the real
            // programs, in their own time.
            timeout.reset();
            MetadataManager::setCustomExifToolPath(std::nullopt);
            chosenFFmpeg.reset();
            Running again;
            again.start(testCase.operation(testCase.file));
            ASSERT_TRUE(again.ends(60000));
            EXPECT_FALSE(again.outcome.failure) << describe(again.outcome.failure).toStdString();
            QCoro::waitFor(MetadataManager::shared().shutDown());
        }
    }
}
