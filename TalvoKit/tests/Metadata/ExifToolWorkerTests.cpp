#include "MetadataTestSupport.h"
#include "TestPrinters.h"

#include "TalvoKit/Metadata/ExifToolWorker.h"
#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCore/System/ProcessStatus.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace MetadataTesting;

namespace {

// The children of this test whose command line holds the text.
QList<qint64> childrenMentioning(const QByteArray& text)
{
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        const auto status = isNumber ? ProcessStatus::of(pid) : std::nullopt;
        if (!status || !status->isRunning() || status->parent != ::getpid())
            continue;
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().replace('\0', ' ').contains(text))
            found.append(pid);
    }
    return found;
}

// Whether any process of the machine has the text in its command line.
bool anyProcessMentions(const QByteArray& text)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().replace('\0', ' ').contains(text))
            return true;
    }
    return false;
}

bool processGone(qint64 pid)
{
    const auto status = ProcessStatus::of(pid);
    return !status || !status->isRunning();
}

// Waits for the task at most two minutes, so that a fault shows as a
// failure rather than a hang.
template<typename T>
Outcome<T> waitBounded(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    bool done = false;
    QEventLoop unused;
    auto runner = capture(std::move(task), &outcome, &unused, &done);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 120000)) << "the operation did not end";
    return outcome;
}

class ExifToolWorkerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        MetadataManager::setCustomExifToolPath(std::nullopt);
        waitBounded(MetadataManager::shared().shutDown());
    }
    void TearDown() override
    {
        waitBounded(MetadataManager::shared().shutDown());
        MetadataManager::setCustomExifToolPath(std::nullopt);
        EXPECT_TRUE(childrenMentioning("-stay_open").isEmpty()) << "a worker is left running";
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    QString makeJPEG(const QString& name) const
    {
        ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=1", "-frames:v", "1", path(name)});
        return path(name);
    }

    QString script(const QString& name, const QByteArray& body) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file.fileName();
    }

    // A stand-in ExifTool in the stay-open mode. It answers every command
    // with status 0 after running onCommand, where $n counts the commands
    // (the first is the worker's "-ver") and $json is the file a read
    // writes its JSON to.
    QString standIn(const QByteArray& onCommand)
    {
        return script(QStringLiteral("stand-in-exiftool-%1").arg(++m_standIns),
                      "[ \"$1\" = -stay_open ] || exit 64\n"
                      "n=0; prev=; json=\n"
                      "while IFS= read -r line; do\n"
                      "  case \"$line\" in\n"
                      "    -execute*)\n"
                      "      number=${line#-execute}; n=$((n+1))\n"
                      + onCommand
                      + "\n"
                        "      echo \"{status$number 0}\"; echo \"{ready$number}\"; echo \"{ready$number}\" >&2\n"
                        "      json= ;;\n"
                        "    *) [ \"$prev\" = '-W+!' ] && json=$line ;;\n"
                        "  esac\n"
                        "  prev=$line\n"
                        "done\n");
    }

    // Debian's exiftool behind a program that does not stay open: every
    // command runs it once.
    QString oneShotExifTool() const
    {
        return script(QStringLiteral("one-shot-exiftool"), "[ \"$1\" = -stay_open ] && exit 0\nexec exiftool \"$@\"\n");
    }

    QTemporaryDir m_folder;
    int m_standIns = 0;
};

} // namespace

TEST(ExifToolWorker, WhatTravelsOneALineAndTheCommandsBytes)
{
    struct Case
    {
        QString argument;
        bool travels;
    };
    const std::vector<Case> cases{
        {"/media/it's \"quoted\".jpg", true}, {"/media/-rf.jpg", true},
        {"/media/a=b -Title=x.jpg", true},    {"-json=/run/t/1.json", true},
        {"-Comment=", true},                  {"-Orientation=1", true},
        {"--File:all", true},                 {"/media/ü trailing ", true},
        {"", false},                          {"/media/line\nbreak.jpg", false},
        {"/media/carriage\rreturn.jpg", false}, {" /leading space", false},
        {"\t/leading tab", false},            {"#comment", false},
        {"-Title= spaced", false},            {"-Title =x", false},
        {"-Artist+= x", false},               {"-execute", false},
        {"-execute12", false},                {"-STAY_OPEN", false},
        {"-@", false},                        {"-common_args", false},
        {"\u2212execute", false},             {"-executed", true},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(ExifToolWorker::travelsOnOneLine(testCase.argument), testCase.travels) << testCase.argument.toStdString();

    EXPECT_EQ(ExifToolWorker::commandText({"/media/ü.jpg", "-json", "-W+!", "/t/r.json"}, 1000042),
              QByteArray("/media/\xc3\xbc.jpg\n-json\n-W+!\n/t/r.json\n-echo3\n{status1000042 ${status}}\n-echo4\n"
                         "{ready1000042}\n-execute1000042\n"));
}

// The worker gives what a one-shot run gives: the same file bytes after a
// write, the same tags after a read, the same status and error after a
// failed write.
TEST_F(ExifToolWorkerTests, WorkerAndOneShotRunsWriteAndReadTheSame)
{
    const QString viaWorker = makeJPEG(QStringLiteral("worker.jpg"));
    const QString once = path(QStringLiteral("once.jpg"));
    ASSERT_TRUE(QFile::copy(viaWorker, once));
    // Not a picture; the name with a line break takes the one-shot run of
    // the same program.
    const QString broken = path(QStringLiteral("broken.jpg"));
    const QString brokenOnce = path(QStringLiteral("broken\nonce.jpg"));
    for (const QString& name : {broken, brokenOnce}) {
        QFile brokenFile(name);
        ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
        brokenFile.write("not a picture");
    }

    struct Route
    {
        QByteArray bytes;
        QVariantMap tags;
        QString error;
    };
    const auto go = [&](const QString& file, const QString& brokenFile) {
        Route route;
        auto read = waitBounded(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(file)));
        EXPECT_FALSE(read.failure) << describe(read.failure).toStdString();
        Metadata metadata = read.value.value_or(Metadata(QUrl(), {}));
        metadata.insert(*MetadataValue::make(MetadataTagKey::title(), QStringLiteral("Same title")));
        metadata.insert(*MetadataValue::make(MetadataTagKey::comment(), QStringLiteral("A comment, with \"quotes\"")));
        EXPECT_FALSE(waitBounded(MetadataManager::shared().writeMetadata(metadata, {"-Orientation=1", "-n"},
                                                                         QUrl::fromLocalFile(file)))
                         .failure);
        route.bytes = fileBytes(file);
        auto reread = waitBounded(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(file)));
        route.tags = reread.value ? reread.value->dictionary() : QVariantMap();
        route.tags.remove(QStringLiteral("SourceFile"));
        Metadata titled(QUrl::fromLocalFile(brokenFile), {});
        titled.insert(*MetadataValue::make(MetadataTagKey::title(), QStringLiteral("x")));
        const auto failed = waitBounded(MetadataManager::shared().writeMetadata(titled, {}, QUrl::fromLocalFile(brokenFile)));
        if (const auto error = failureAs<Spawnery::RunError>(failed))
            route.error = error->errorDescription();
        return route;
    };

    const Route worker = go(viaWorker, broken);
    EXPECT_EQ(MetadataManager::shared().idleWorkerProcessIdentifiers().size(), 1);
    const QString systemError = QStringLiteral("ExifTool could not process the file (status 1): Error: Not a valid JPG "
                                               "(looks more like a TXT) - ");
    EXPECT_EQ(worker.error.toStdString(), (systemError + broken).toStdString());
    // The error line is cut at the name's line break, as ever.
    EXPECT_EQ(go(viaWorker, brokenOnce).error.toStdString(), (systemError + path(QStringLiteral("broken"))).toStdString());

    MetadataManager::setCustomExifToolPath(oneShotExifTool());
    const Route oneShot = go(once, broken);
    EXPECT_TRUE(MetadataManager::shared().idleWorkerProcessIdentifiers().isEmpty());
    EXPECT_EQ(worker.bytes, oneShot.bytes);
    EXPECT_EQ(worker.tags, oneShot.tags);
    EXPECT_EQ(worker.tags.value("Title"), QVariant("Same title"));
    // A chosen program's error output is not collected, as before.
    EXPECT_EQ(oneShot.error.toStdString(), "ExifTool could not process the file (status 1).");
}

// Names that a shell, an option parser or the argument file could misread
// reach ExifTool as the one file they name, on the worker and in one-shot
// runs; a name with a line break always takes the one-shot run.
TEST_F(ExifToolWorkerTests, AwkwardFileNamesReachExifToolAsTheFileTheyName)
{
    const QStringList names{QStringLiteral("it's \"quoted\".jpg"), QStringLiteral("-leading dash.jpg"),
                            QStringLiteral("a=b -Title=x.jpg"), QStringLiteral("line\nbreak.jpg"),
                            QStringLiteral("#hash  and spaces .jpg")};
    for (const bool worker : {true, false}) {
        QTemporaryDir folder;
        MetadataManager::setCustomExifToolPath(worker ? std::nullopt : std::optional<QString>(oneShotExifTool()));
        for (const QString& name : names) {
            const QString file = folder.filePath(name);
            ffmpeg({"-f", "lavfi", "-i", "testsrc=size=32x24:rate=1", "-frames:v", "1", file});
            auto read = waitBounded(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(file)));
            ASSERT_FALSE(read.failure) << name.toStdString() << ": " << describe(read.failure).toStdString();
            EXPECT_EQ(read.value->dictionary().value("SourceFile"), QVariant(file));
            Metadata metadata = *read.value;
            metadata.insert(*MetadataValue::make(MetadataTagKey::title(), QStringLiteral("Title of ") + name));
            ASSERT_FALSE(waitBounded(MetadataManager::shared().writeMetadata(metadata, {}, QUrl::fromLocalFile(file))).failure)
                << name.toStdString();
            EXPECT_EQ(exifToolTags(file).value("Title"), QVariant(QStringLiteral("Title of ") + name)) << name.toStdString();
        }
        QStringList expected = names;
        expected.sort();
        QStringList entries = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        entries.sort();
        EXPECT_EQ(entries, expected) << (worker ? "worker" : "one-shot");
    }
}

// A worker killed between two copies is replaced: the second copy succeeds
// through a new one. The shut-down ends the workers.
TEST_F(ExifToolWorkerTests, AKilledWorkerIsReplacedByTheNextCommand)
{
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    Metadata sourceMetadata(QUrl::fromLocalFile(source), {});
    sourceMetadata.insert(*MetadataValue::make(MetadataTagKey::title(), QStringLiteral("From the source")));
    ASSERT_FALSE(waitBounded(MetadataManager::shared().writeMetadata(sourceMetadata, {}, QUrl::fromLocalFile(source))).failure);

    MetadataCopySource copySource;
    copySource.url = QUrl::fromLocalFile(source);
    const auto copyInto = [&](const QString& name) {
        const QString output = makeJPEG(name);
        const auto outcome = waitBounded(
            MetadataManager::shared().copyMetadata(copySource, QUrl::fromLocalFile(output), MetadataCopyPreset{}));
        EXPECT_FALSE(outcome.failure) << name.toStdString();
        EXPECT_EQ(exifToolTags(output).value("Title"), QVariant("From the source")) << name.toStdString();
    };

    copyInto(QStringLiteral("first.jpg"));
    const QList<qint64> first = MetadataManager::shared().idleWorkerProcessIdentifiers();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(::kill(pid_t(first.first()), SIGKILL), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processGone(first.first()); }, 10000));

    copyInto(QStringLiteral("second.jpg"));
    const QList<qint64> second = MetadataManager::shared().idleWorkerProcessIdentifiers();
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(second.first(), first.first());

    waitBounded(MetadataManager::shared().shutDown());
    EXPECT_TRUE(MetadataManager::shared().idleWorkerProcessIdentifiers().isEmpty());
    EXPECT_TRUE(childrenMentioning("-stay_open").isEmpty());
}

// A worker that never answers, or stops answering, fails its copy with a
// clear error once the timeout has passed and is stopped with all it
// started; the output and the source stay as they were.
TEST_F(ExifToolWorkerTests, AHungWorkerFailsItsCopyWithinTheTimeout)
{
    const ScopedHook<std::chrono::milliseconds> timeout(&MetadataManager::setBaseCommandTimeout,
                                                        std::chrono::milliseconds(1500));
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    const QString output = makeJPEG(QStringLiteral("output.jpg"));
    const QByteArray sourceBytes = fileBytes(source);
    const QByteArray outputBytes = fileBytes(output);
    MetadataCopySource copySource;
    copySource.url = QUrl::fromLocalFile(source);

    for (const QByteArray& hang : {QByteArray("sleep 613"), QByteArray("[ $n -gt 1 ] && sleep 613")}) {
        const QString program = standIn(hang);
        MetadataManager::setCustomExifToolPath(program);
        QElapsedTimer timer;
        timer.start();
        const auto outcome = waitBounded(
            MetadataManager::shared().copyMetadata(copySource, QUrl::fromLocalFile(output), MetadataCopyPreset{}));
        EXPECT_GE(timer.elapsed(), 1000);
        const auto error = failureAs<Spawnery::RunError>(outcome);
        ASSERT_TRUE(error) << hang.toStdString();
        EXPECT_EQ(error->kind(), Spawnery::ExecutionError::generic);
        EXPECT_EQ(error->errorDescription().toStdString(), "ExifTool did not answer within 2 s.");
        EXPECT_EQ(fileBytes(output), outputBytes);
        EXPECT_EQ(fileBytes(source), sourceBytes);
        EXPECT_TRUE(QTest::qWaitFor([&] { return childrenMentioning(program.toUtf8()).isEmpty(); }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !anyProcessMentions("sleep 613"); }, 10000));
    }
}

// An answer cut short or garbled is an error, never a partial metadata set
// taken as complete; a worker that ends with a status fails its command as
// a one-shot run with that status would.
TEST_F(ExifToolWorkerTests, AnAnswerCutShortOrGarbledIsAnError)
{
    const QString jpeg = makeJPEG(QStringLiteral("picture.jpg"));
    const QByteArray complete = "[ -n \"$json\" ] && printf '[{\"SourceFile\":\"x\",\"Title\":\"Partial\"}]' > \"$json\"\n";
    struct Case
    {
        QByteArray onCommand;
        QString error;
    };
    const std::vector<Case> cases{
        {"[ $n -gt 1 ] && { " + complete + " exit 0; }", QStringLiteral("ExifTool stopped before it finished with the file.")},
        {"[ $n -gt 1 ] && { echo 'Error: Stand-in failure'; exit 3; }",
         QStringLiteral("ExifTool could not process the file (status 3): Error: Stand-in failure")},
        {"[ $n -gt 1 ] && { " + complete + " echo \"{ready$number}\"; }",
         QStringLiteral("ExifTool gave an answer that could not be read.")},
        {"[ $n -gt 1 ] && { " + complete + " echo '{ready1}'; }", QStringLiteral("ExifTool gave an answer that could not be read.")},
        {"[ $n -gt 1 ] && kill -KILL $$", QStringLiteral("The program %1 ended unexpectedly (SIGKILL).")},
    };
    for (const Case& testCase : cases) {
        const QString program = standIn(testCase.onCommand);
        MetadataManager::setCustomExifToolPath(program);
        const auto outcome = waitBounded(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(jpeg)));
        EXPECT_FALSE(outcome.value) << testCase.onCommand.toStdString();
        const auto error = failureAs<Spawnery::RunError>(outcome);
        ASSERT_TRUE(error) << testCase.onCommand.toStdString();
        EXPECT_EQ(error->errorDescription().toStdString(),
                  QString(testCase.error).replace(QStringLiteral("%1"), QFileInfo(program).fileName()).toStdString());
        EXPECT_TRUE(MetadataManager::shared().idleWorkerProcessIdentifiers().isEmpty());
        // The next command starts afresh and gets its answer.
        MetadataManager::setCustomExifToolPath(standIn(complete));
        const auto next = waitBounded(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(jpeg)));
        ASSERT_TRUE(next.value);
        EXPECT_EQ(next.value->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Partial"));
    }
}

// Reads of many outputs run side by side on the metadata queue, never more
// at once than its limit, on at most that many workers; a change of the
// program replaces them.
TEST_F(ExifToolWorkerTests, TheMetadataQueueKeepsToItsLimit)
{
    const ScopedHook<MetadataManager::QueueLimitChooser> limit(&MetadataManager::setQueueLimitChooser, [] { return 2; });
    const QString log = path(QStringLiteral("commands.log"));
    const QString jpeg = makeJPEG(QStringLiteral("picture.jpg"));
    const QString program =
        standIn("[ $n -gt 1 ] && { echo \"+ $$\" >> '" + log.toUtf8() + "'; sleep 0.3; echo \"- $$\" >> '" + log.toUtf8()
                + "'; printf '[{\"Title\":\"Stand-in\"}]' > \"$json\"; }");
    MetadataManager::setCustomExifToolPath(program);

    std::vector<Outcome<Metadata>> outcomes(6);
    bool done[6] = {};
    QEventLoop unused;
    std::vector<QCoro::Task<>> runners;
    for (size_t index = 0; index < outcomes.size(); ++index)
        runners.push_back(capture(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(jpeg)), &outcomes[index],
                                  &unused, &done[index]));
    int mostWorkers = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            mostWorkers = std::max(mostWorkers, int(childrenMentioning(program.toUtf8()).size()));
            return std::all_of(std::begin(done), std::end(done), [](bool value) { return value; });
        },
        60000));
    for (const Outcome<Metadata>& outcome : outcomes) {
        ASSERT_TRUE(outcome.value);
        EXPECT_EQ(outcome.value->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Stand-in"));
    }

    int running = 0;
    int most = 0;
    int entries = 0;
    QSet<QByteArray> workers;
    for (const QByteArray& line : fileBytes(log).split('\n')) {
        if (line.isEmpty())
            continue;
        ++entries;
        running += line.startsWith('+') ? 1 : -1;
        most = std::max(most, running);
        workers.insert(line.mid(2));
    }
    EXPECT_EQ(entries, 12);
    EXPECT_EQ(most, 2);
    EXPECT_EQ(workers.size(), 2);
    EXPECT_LE(mostWorkers, 2);

    // The system's ExifTool takes over; the stand-in's workers end.
    MetadataManager::setCustomExifToolPath(std::nullopt);
    ASSERT_TRUE(waitBounded(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(jpeg))).value);
    EXPECT_TRUE(QTest::qWaitFor([&] { return childrenMentioning(program.toUtf8()).isEmpty(); }, 10000));
    EXPECT_EQ(childrenMentioning("-stay_open").size(), 1);
}

// A conversion readies a worker while its encoder runs: the copy that comes
// later runs on it, no worker more than the limit is started, and the
// warm-up writes nothing anywhere.
TEST_F(ExifToolWorkerTests, APreparedCopyRunsOnAWarmedWorkerWithinTheLimit)
{
    const ScopedHook<MetadataManager::QueueLimitChooser> limit(&MetadataManager::setQueueLimitChooser, [] { return 2; });
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    Metadata sourceMetadata(QUrl::fromLocalFile(source), {});
    sourceMetadata.insert(*MetadataValue::make(MetadataTagKey::title(), QStringLiteral("From the source")));
    ASSERT_FALSE(waitBounded(MetadataManager::shared().writeMetadata(sourceMetadata, {}, QUrl::fromLocalFile(source))).failure);
    waitBounded(MetadataManager::shared().shutDown());
    const QDir temporary(TemporaryDirectoryManager::temporaryDirectoryPath());
    const QStringList before = temporary.entryList(QDir::Files);

    const MetadataCopyPreset copying;
    MetadataCopyPreset notCopying;
    notCopying.copyMetadata = false;
    const QUrl sourceURL = QUrl::fromLocalFile(source);
    EXPECT_FALSE(MetadataManager::shared().prepareCopy(sourceURL, QUrl::fromLocalFile(path("out.srt")), copying));
    EXPECT_FALSE(MetadataManager::shared().prepareCopy(sourceURL, QUrl::fromLocalFile(path("out.jpg")), notCopying));

    std::vector<std::shared_ptr<void>> reservations;
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"}) {
        reservations.push_back(
            MetadataManager::shared().prepareCopy(sourceURL, QUrl::fromLocalFile(path(name)), copying));
        ASSERT_TRUE(reservations.back());
    }
    int mostWorkers = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            mostWorkers = std::max(mostWorkers, int(childrenMentioning("-stay_open").size()));
            return MetadataManager::shared().idleWorkerProcessIdentifiers().size() == 2;
        },
        30000));
    EXPECT_LE(mostWorkers, 2);
    EXPECT_EQ(temporary.entryList(QDir::Files), before) << "the warm-up left a file";
    const QList<qint64> warmed = MetadataManager::shared().idleWorkerProcessIdentifiers();

    MetadataCopySource copySource;
    copySource.url = sourceURL;
    const QString output = makeJPEG(QStringLiteral("one.jpg"));
    ASSERT_FALSE(waitBounded(MetadataManager::shared().copyMetadata(copySource, QUrl::fromLocalFile(output), copying))
                     .failure);
    EXPECT_EQ(exifToolTags(output).value("Title"), QVariant("From the source"));
    const QList<qint64> after = MetadataManager::shared().idleWorkerProcessIdentifiers();
    EXPECT_EQ(QSet<qint64>(after.cbegin(), after.cend()), QSet<qint64>(warmed.cbegin(), warmed.cend()))
        << "the copy started a worker of its own";
    EXPECT_LE(childrenMentioning("-stay_open").size(), 2);
}

// A copy that comes while its worker still warms up waits for that worker
// rather than start a cold one, even with slots to spare.
TEST_F(ExifToolWorkerTests, ACopyDuringTheWarmUpTakesTheWarmingWorker)
{
    const ScopedHook<MetadataManager::QueueLimitChooser> limit(&MetadataManager::setQueueLimitChooser, [] { return 4; });
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    waitBounded(MetadataManager::shared().shutDown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return childrenMentioning("-stay_open").isEmpty(); }, 10000));
    const QUrl sourceURL = QUrl::fromLocalFile(source);
    const MetadataCopyPreset copying;
    const std::shared_ptr<void> reservation =
        MetadataManager::shared().prepareCopy(sourceURL, QUrl::fromLocalFile(path("one.jpg")), copying);
    ASSERT_TRUE(reservation);
    MetadataCopySource copySource;
    copySource.url = sourceURL;
    const QString output = makeJPEG(QStringLiteral("one.jpg"));
    auto copy = MetadataManager::shared().copyMetadata(copySource, QUrl::fromLocalFile(output), copying);
    int mostWorkers = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            mostWorkers = std::max(mostWorkers, int(childrenMentioning("-stay_open").size()));
            return copy.isReady();
        },
        30000));
    EXPECT_EQ(mostWorkers, 1);
    EXPECT_EQ(MetadataManager::shared().idleWorkerProcessIdentifiers().size(), 1);
}

// A prepared copy reads its source meanwhile: a read of that source takes
// the answer while the file is as it was then and the copy is prepared, and
// reads the file again once it changed or the copy was let go.
TEST_F(ExifToolWorkerTests, ThePreparedCopyReadsItsSourceAheadWhileTheFileStaysAsItWas)
{
    const QByteArray log = path(QStringLiteral("reads.log")).toUtf8();
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    MetadataManager::setCustomExifToolPath(
        standIn("[ -n \"$json\" ] && { echo read >> '" + log + "'; printf '[{\"Title\":\"Read %s\"}]' \"$(wc -l < '" + log
                + "' | tr -d ' ')\" > \"$json\"; }"));
    const QUrl sourceURL = QUrl::fromLocalFile(source);
    const auto title = [&] {
        const auto read = waitBounded(MetadataManager::shared().readMetadata(sourceURL));
        const auto value = read.value ? read.value->value(MetadataTagKey::title()) : std::nullopt;
        return value ? value->stringValue() : describe(read.failure);
    };
    const auto reads = [&] { return fileBytes(QString::fromUtf8(log)).count('\n'); };
    const QUrl output = QUrl::fromLocalFile(path(QStringLiteral("out.jpg")));
    EXPECT_EQ(title(), QStringLiteral("Read 1"));

    std::shared_ptr<void> prepared = MetadataManager::shared().prepareCopy(sourceURL, output, MetadataCopyPreset());
    ASSERT_TRUE(prepared);
    EXPECT_EQ(title(), QStringLiteral("Read 2"));
    EXPECT_EQ(title(), QStringLiteral("Read 2"));
    EXPECT_EQ(reads(), 2);

    QFile changed(source);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("x");
    changed.close();
    EXPECT_EQ(title(), QStringLiteral("Read 3"));
    prepared.reset();
    EXPECT_EQ(title(), QStringLiteral("Read 4"));

    // A copy that writes the user's own model reads nothing ahead.
    prepared = MetadataManager::shared().prepareCopy(sourceURL, output, MetadataCopyPreset(), false);
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(QTest::qWaitFor([] { return !MetadataManager::shared().idleWorkerProcessIdentifiers().isEmpty(); },
                                30000));
    EXPECT_EQ(reads(), 4);
    EXPECT_EQ(title(), QStringLiteral("Read 5"));
}

// When no command is foreseen beyond one more, the idle workers beyond the
// one used last end at once, and the next command runs on the one kept.
TEST_F(ExifToolWorkerTests, IdleWorkersBeyondTheKeptOneEnd)
{
    const ScopedHook<MetadataManager::QueueLimitChooser> limit(&MetadataManager::setQueueLimitChooser, [] { return 3; });
    const QUrl sourceURL = QUrl::fromLocalFile(makeJPEG(QStringLiteral("source.jpg")));
    const MetadataCopyPreset copying;
    std::vector<std::shared_ptr<void>> reservations;
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg"})
        reservations.push_back(MetadataManager::shared().prepareCopy(sourceURL, QUrl::fromLocalFile(path(name)), copying));
    ASSERT_TRUE(QTest::qWaitFor([] { return MetadataManager::shared().idleWorkerProcessIdentifiers().size() == 3; },
                                30000));
    const QList<qint64> idle = MetadataManager::shared().idleWorkerProcessIdentifiers();

    MetadataManager::shared().stopIdleWorkers(1);
    EXPECT_EQ(MetadataManager::shared().idleWorkerProcessIdentifiers(), QList<qint64>{idle.last()});
    EXPECT_TRUE(QTest::qWaitFor([] { return childrenMentioning("-stay_open").size() == 1; }, 10000));

    ASSERT_TRUE(waitBounded(MetadataManager::shared().readMetadata(sourceURL)).value);
    EXPECT_EQ(MetadataManager::shared().idleWorkerProcessIdentifiers(), QList<qint64>{idle.last()})
        << "the read started a worker of its own";
    MetadataManager::shared().stopIdleWorkers(0);
    EXPECT_TRUE(QTest::qWaitFor([] { return childrenMentioning("-stay_open").isEmpty(); }, 10000));
}

// A warm-up writes nothing: the end of the pool stops a worker in it at
// once rather than wait for the warm-up to end.
TEST_F(ExifToolWorkerTests, TheEndStopsAWorkerInItsWarmUp)
{
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    // The first command is the launch's version question, the second the
    // read ahead, the third the warm-up. (Its sleep is its own: the hung
    // worker's test, which may run at the same time, sleeps 613.)
    const QString program = standIn("[ $n -ge 3 ] && sleep 617");
    MetadataManager::setCustomExifToolPath(program);
    const std::shared_ptr<void> reservation = MetadataManager::shared().prepareCopy(
        QUrl::fromLocalFile(source), QUrl::fromLocalFile(path("out.jpg")), MetadataCopyPreset{}, true);
    ASSERT_TRUE(reservation);
    ASSERT_TRUE(QTest::qWaitFor([] { return anyProcessMentions("sleep 617"); }, 30000));
    QElapsedTimer timer;
    timer.start();
    waitBounded(MetadataManager::shared().shutDown());
    EXPECT_LT(timer.elapsed(), 2500) << "the end waited for the warm-up (its grace is 3 s)";
    EXPECT_TRUE(QTest::qWaitFor([&] { return childrenMentioning(program.toUtf8()).isEmpty(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([] { return !anyProcessMentions("sleep 617"); }, 10000));
}

// Commands that come while the workers warm up wait for them; when the
// warm-ups end together, every waiting command is woken once, takes a warmed
// worker or starts one within the limit, and no more workers than the limit
// ever run (a batch of pictures whose conversions all start at once).
TEST_F(ExifToolWorkerTests, ManyCommandsDuringTheWarmUpsKeepToTheLimit)
{
    constexpr int limit = 6;
    const ScopedHook<MetadataManager::QueueLimitChooser> limitHook(&MetadataManager::setQueueLimitChooser,
                                                                    [] { return limit; });
    const QByteArray gate = path(QStringLiteral("gate")).toUtf8();
    const QByteArray launches = path(QStringLiteral("launches.log")).toUtf8();
    const QString source = makeJPEG(QStringLiteral("source.jpg"));
    const QString other = makeJPEG(QStringLiteral("other.jpg"));
    // Every command after the version question waits for the gate, so that
    // the warm-ups end in the same turn of the event loop.
    const QString program = standIn("[ $n -eq 1 ] && echo $$ >> '" + launches + "'\n"
                                    "[ $n -gt 1 ] && while [ ! -e '" + gate + "' ]; do sleep 0.02; done\n"
                                    "[ -n \"$json\" ] && printf '[{\"Title\":\"Stand-in\"}]' > \"$json\"");
    MetadataManager::setCustomExifToolPath(program);

    std::vector<std::shared_ptr<void>> reservations;
    for (const char* name : {"one.jpg", "two.jpg", "three.jpg", "four.jpg"})
        reservations.push_back(MetadataManager::shared().prepareCopy(QUrl::fromLocalFile(source),
                                                                     QUrl::fromLocalFile(path(name)), MetadataCopyPreset{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return childrenMentioning(program.toUtf8()).size() == 4; }, 30000));

    constexpr int commands = 40;
    std::vector<Outcome<Metadata>> outcomes(commands);
    bool done[commands] = {};
    QEventLoop unused;
    std::vector<QCoro::Task<>> runners;
    for (int index = 0; index < commands; ++index)
        runners.push_back(capture(MetadataManager::shared().readMetadata(QUrl::fromLocalFile(other)), &outcomes[index],
                                  &unused, &done[index]));
    int mostWorkers = 0;
    const auto sample = [&] { mostWorkers = std::max(mostWorkers, int(childrenMentioning(program.toUtf8()).size())); };
    // The commands of the free slots wait for the warm-ups (they start no
    // worker), the others for a slot.
    sample();
    QFile(QString::fromUtf8(gate)).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            sample();
            return std::all_of(std::begin(done), std::end(done), [](bool value) { return value; });
        },
        60000));
    for (const Outcome<Metadata>& outcome : outcomes) {
        ASSERT_TRUE(outcome.value) << describe(outcome.failure).toStdString();
        EXPECT_EQ(outcome.value->value(MetadataTagKey::title())->stringValue(), QStringLiteral("Stand-in"));
    }
    EXPECT_LE(mostWorkers, limit);
    EXPECT_LE(fileBytes(QString::fromUtf8(launches)).count('\n'), limit) << "more workers were started than the limit";
    EXPECT_LE(MetadataManager::shared().idleWorkerProcessIdentifiers().size(), limit);
}
