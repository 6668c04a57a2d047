// A conversion's metadata step ends when the conversion is cancelled, and
// within its time when a program of it hangs: a cancelled one leaves
// nothing at the output's name nor a work folder, one past its time keeps
// its output and says that the metadata was not copied, and why.

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/MetadataStandIns.h"
#include "TalvoKit/tests/TestPrinters.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConversionTestSupport;

namespace {

// Every entry of the folder, hidden ones included.
QStringList folderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ConversionMetadataStops : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(m_programs.isValid());
        TalvoKitSettings settings = TalvoKitSettings::kit();
        settings.setPreservesModificationDate(false);
        settings.setPreservesCreationDate(false);
        settings.setIncludePresetNameInFileName(false);
    }
    void TearDown() override
    {
        for (const auto& file : m_files)
            file->setConversion(nullptr);
        MetadataManager::setCustomExifToolPath(std::nullopt);
        QCoro::waitFor(MetadataManager::shared().shutDown());
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    std::shared_ptr<MediaFile> clip(const QString& name)
    {
        makeClip(path(name), 1);
        std::shared_ptr<MediaFile> file = recognise(path(name));
        if (file)
            m_files.append(file);
        return file;
    }

    // The conversion of the file into the output, copying its metadata,
    // attached to the file as a group does.
    std::shared_ptr<Conversion> conversion(const std::shared_ptr<MediaFile>& file, const QString& output)
    {
        auto preset = std::make_shared<TestPreset>();
        preset->copiesMetadata = true;
        auto made = makeConversion(preset, {file}, path(output));
        if (made)
            file->setConversion(made);
        return made;
    }

    QTemporaryDir m_folder;
    // The stand-ins and what they note, apart from the conversion's folder.
    QTemporaryDir m_programs;
    QList<std::shared_ptr<MediaFile>> m_files;
    StateNotices m_notices;
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{&ConversionTaskQueue::setChooser, {}};
};

} // namespace

// A hung program of the metadata step: the second FFmpeg pass of a
// Matroska output (which writes its metadata), or ExifTool run once a
// command for an MP4 output. Cancelled, the conversion ends cancelled at
// once, with its programs' process groups gone, nothing at the output's
// name and no work folder; left alone, the program is stopped past the
// time an ExifTool command on the file has, and the conversion keeps its
// output and says that the metadata was not copied, in the program's words.
TEST_F(ConversionMetadataStops, ACancelOrTheTimeLimitEndsTheMetadataStepsPrograms)
{
    struct Case
    {
        const char* what;
        QString output;
        bool hangsInFFmpeg;
        QString words;
    };
    const Case cases[] = {
        {"the Matroska output's FFmpeg pass", QStringLiteral("clip-out.mkv"), true,
         QStringLiteral("FFmpeg did not finish within 2 s.")},
        {"ExifTool run once for an MP4 output", QStringLiteral("clip-out.mp4"), false,
         QStringLiteral("ExifTool did not answer within 2 s.")},
    };
    const auto source = clip(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(source);
    int number = 0;
    for (const Case& testCase : cases) {
        for (const bool cancelled : {true, false}) {
            SCOPED_TRACE(std::string(testCase.what) + (cancelled ? ", cancelled" : ", past its time"));
            const ScopedHook<std::chrono::milliseconds> timeout(
                &MetadataManager::setBaseCommandTimeout, std::chrono::milliseconds(cancelled ? 120000 : 1500));
            const QString program = m_programs.filePath(QStringLiteral("stand-in-%1").arg(++number));
            std::optional<MetadataStandIns::ChosenFFmpeg> chosenFFmpeg;
            if (testCase.hangsInFFmpeg) {
                MetadataStandIns::writeFFmpeg(program, R"(*" -map_chapters 0 "*)");
                chosenFFmpeg.emplace(program);
                // ExifTool reads the source at once, well within the short
                // time.
                const QString exifTool = program + QStringLiteral("-exiftool");
                MetadataStandIns::writeExifTool(exifTool, {});
                MetadataManager::setCustomExifToolPath(exifTool);
            } else {
                MetadataStandIns::writeExifTool(program, {.staysOpen = false, .oneOffsHang = true});
                MetadataManager::setCustomExifToolPath(program);
            }
            const QStringList entries = folderEntries(m_folder.path());

            const std::shared_ptr<Conversion> job = conversion(source, testCase.output);
            ASSERT_TRUE(job);
            ASSERT_TRUE(start(*job));
            if (cancelled) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return MetadataStandIns::hangingRuns(program) == 1; }, 60000))
                    << "the program of the metadata step did not begin";
                EXPECT_EQ(job->state(), Conversion::State::updatingMetadata);
                job->cancelAtAnyStage();
                ASSERT_TRUE(waitUntilFinished(*job, 10000)) << "the cancel did not reach the metadata step";
                ASSERT_TRUE(job->error());
                EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::userCancelled);
                EXPECT_EQ(folderEntries(m_folder.path()), entries) << "the output or its work folder was left";
            } else {
                ASSERT_TRUE(waitUntilFinished(*job, 60000)) << "the time limit did not end the metadata step";
                EXPECT_FALSE(job->error()) << job->error()->summary().toStdString();
                EXPECT_EQ(job->metadataNotCopied(),
                          QStringLiteral("The metadata of “clip.mp4” was not copied: ") + testCase.words);
                EXPECT_GT(QFileInfo(path(testCase.output)).size(), 0);
                QStringList withOutput = entries + QStringList{testCase.output};
                withOutput.sort();
                EXPECT_EQ(folderEntries(m_folder.path()), withOutput) << "a work folder was left";
                QFile::remove(path(testCase.output));
            }
            EXPECT_EQ(MetadataStandIns::notedLines(program, "hanging").size(), 1);
            EXPECT_TRUE(QTest::qWaitFor([&] { return MetadataStandIns::hangingRuns(program) == 0; }, 10000))
                << "the program's process group was not stopped";
            source->setConversion(nullptr);
            MetadataManager::setCustomExifToolPath(std::nullopt);
            QCoro::waitFor(MetadataManager::shared().shutDown());
        }
    }
}

// A cancel that comes as the encoder ends, before the conversion has taken
// in that end, is not lost: the metadata step never starts, and the
// conversion ends cancelled with nothing at the output's name.
TEST_F(ConversionMetadataStops, ACancelAsTheEncoderEndsStartsNoMetadataStep)
{
    const auto source = clip(QStringLiteral("ending.mp4"));
    ASSERT_TRUE(source);
    const QStringList entries = folderEntries(m_folder.path());
    const std::shared_ptr<Conversion> job = conversion(source, QStringLiteral("ending-out.mp4"));
    ASSERT_TRUE(job);
    bool cancelled = false;
    bool metadataStepStarted = false;
    QObject::connect(&job->task(), &Spawnery::stateChanged, job.get(), [&](Spawnery::State state) {
        if (state == Spawnery::State::finished && !cancelled) {
            cancelled = true;
            job->cancelAtAnyStage();
        }
    });
    QObject::connect(job.get(), &Conversion::stateChanged, job.get(), [&](Conversion::State state) {
        if (state == Conversion::State::updatingMetadata)
            metadataStepStarted = true;
    });
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job, 60000));
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(metadataStepStarted);
    ASSERT_TRUE(job->error());
    EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::userCancelled);
    EXPECT_EQ(job->progress().status, QStringLiteral("Cancelled."));
    EXPECT_EQ(folderEntries(m_folder.path()), entries);
}
