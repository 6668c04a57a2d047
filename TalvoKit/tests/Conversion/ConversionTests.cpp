#include "TalvoKit/Conversion/IncompatibleSetupConfirmationResponseProcessor.h"
#include "TalvoKit/Conversion/OutputWorkFolder.h"
#include "TalvoKit/Media/VideoFile.h"
#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Platform/ExtendedAttributes.h"
#include "TalvoKit/Platform/Workspace.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Foundation/URLExtensions.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <limits>
#include <stdexcept>

using namespace ConversionTestSupport;

namespace {

// The Trash checks append "/Trash/files/" and a name to this, so the variable has to be set for
// the process before the tests run. It is read anew at each call.
QString dataHome()
{
    return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
}

// Members are destroyed in reverse order, so the two hooks at the end go before the list of opened
// URLs that the opener appends to. Keep them below the data they use.
class ConversionTests : public ::testing::Test
{
protected:
    // Writes the same settings before each test. Tests that turn date preservation on or choose
    // another action for originals do not put that back; they count on this running before the
    // next one. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The freedesktop Trash lives under the run's own data home.
        QDir().mkpath(dataHome());
        TalvoKitSettings settings = TalvoKitSettings::kit();
        settings.setPreservesModificationDate(false);
        settings.setPreservesCreationDate(false);
        settings.setRemoveOriginalSubtitleFiles(false);
        settings.setIncludePresetNameInFileName(false);
        settings.setRemoveOriginalFilesAction(RemoveAction::moveToTrash());
    }
    void TearDown() override
    {
        // Files and conversions hold each other; let them go.
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    // A static coroutine that gets the fixture as a parameter, because parameters are copied into
    // the coroutine's frame, while the captures of a lambda coroutine stay in the lambda object
    // and can be gone when it resumes. The hook's lambda is therefore a plain function that only
    // calls this one. Nothing is opened on the desktop; the URL is just kept for the test to read.
    static QCoro::Task<bool> recordOpened(ConversionTests* self, QUrl url)
    {
        self->m_opened.append(url);
        co_return true;
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Gives null when the made clip is not recognised, which is why callers assert the result
    // before they use it. Only recognised files are remembered, so TearDown can call each entry
    // without a check.
    std::shared_ptr<MediaFile> clip(const QString& name, int seconds = 2)
    {
        makeClip(path(name), seconds);
        std::shared_ptr<MediaFile> file = recognise(path(name));
        if (file)
            m_files.append(file);
        return file;
    }

    // Makes the conversion and attaches it to its files, as a group does.
    std::shared_ptr<Conversion> conversion(std::shared_ptr<TestPreset> preset, QList<std::shared_ptr<MediaFile>> files,
                                           const QString& destination, bool force = false)
    {
        // The destination is a name inside the temporary folder, not a full path. A conversion
        // that could not be made comes back as null and leaves the files unattached.
        auto made = makeConversion(preset, files, path(destination), {}, force);
        if (made) {
            // From here the files and the conversion keep each other alive until a test or
            // TearDown sets the file's conversion to null. Conversions made with makeConversion
            // directly are not attached and need no such step.
            for (const auto& file : files)
                file->setConversion(made);
        }
        return made;
    }

    QTemporaryDir m_folder;
    QList<std::shared_ptr<MediaFile>> m_files;
    QList<QUrl> m_opened;
    StateNotices m_notices;
    // Conversions take the runner's shared queue unless a test chooses one;
    // opened outputs are recorded.
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{&ConversionTaskQueue::setChooser, {}};
    ScopedHook<Workspace::Opener> m_opener{&Workspace::setOpener,
                                           [this](QUrl url) { return recordOpened(this, url); }};
};

TEST_F(ConversionTests, RunsThroughItsStatesAndTextsAndCountsTheConversion)
{
    auto source = clip(QStringLiteral("source.mp4"), 3);
    ASSERT_TRUE(source);
    auto preset = std::make_shared<TestPreset>();
    preset->realTime = true;
    // A queue of one slot that another task holds: the conversion waits.
    auto queue = std::make_shared<Spawnery::Queue>(1);
    // Has to be set before the conversion is made: its task already has this queue when it is
    // checked below, ahead of the start.
    ConversionTaskQueue::setChooser([queue](const Spawnery&, const ConversionPreset::MediaFiles&) { return queue; });
    Spawnery blocker(QUrl::fromLocalFile(QStringLiteral("/bin/sleep")), {QStringLiteral("1")}, Spawnery::OutputSet::all,
                     std::nullopt);
    blocker.setQueue(queue);
    blocker.start();
    // The sleep must really hold the only slot before the conversion starts; otherwise the
    // conversion could take it and "Waiting..." would never be seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return blocker.state() == Spawnery::State::running; }, 5000));

    auto job = conversion(preset, {source}, QStringLiteral("out.mp4"));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->task().queue(), queue);
    EXPECT_EQ(job->state(), Conversion::State::waitingToStart);
    EXPECT_EQ(job->progress(), (Conversion::Progress{QStringLiteral("Waiting to start."), 0}));
    EXPECT_FALSE(job->error());
    EXPECT_FALSE(job->isCancelled());

    QStringList statuses;
    QList<Conversion::State> states;
    // Progress can be announced many times with the same text and another value, so a text is
    // recorded only when it differs from the last one. Three announcements of "Waiting..." in a
    // row give one entry, while "Converting 10% - ..." and "Converting 11% - ..." give two.
    QObject::connect(job.get(), &Conversion::progressChanged, [&] {
        if (statuses.isEmpty() || statuses.constLast() != job->progress().status)
            statuses.append(job->progress().status);
    });
    QObject::connect(job.get(), &Conversion::stateChanged, [&](Conversion::State state) { states.append(state); });

    // Counts of earlier tests' conversions still waiting to be saved are
    // saved first, so only this one can move the counter.
    Conversion::savePerformedConversions();
    TalvoKitSettings counter(SettingsManager::shared());
    const qint64 before = counter.numberOfConversionsPerformed();
    ASSERT_TRUE(start(*job));
    // The conversion is running as soon as it has started, although its task is still waiting for
    // the slot. The state alone does not tell the two apart; the text does, going from "Waiting to
    // start." before the start to "Waiting..." after it.
    EXPECT_EQ(job->state(), Conversion::State::running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->progress().status == QLatin1String("Waiting..."); }, 5000));
    // Its task waits for a slot: pausing is refused, nothing claims "Paused.".
    job->pause();
    EXPECT_EQ(job->state(), Conversion::State::running);
    EXPECT_EQ(job->progress().status, QStringLiteral("Waiting..."));

    ASSERT_TRUE(waitUntilFinished(*job));
    EXPECT_FALSE(job->error());
    EXPECT_EQ(job->progress(), (Conversion::Progress{QStringLiteral("Completed."), 1.0}));
    // Saved to the settings a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.numberOfConversionsPerformed() == before + 1; }, 5000));
    // The first state, waitingToStart, is missing here because it was set before the signal was
    // connected. The three changes listed are also the three notices counted below.
    EXPECT_EQ(states, (QList<Conversion::State>{Conversion::State::running, Conversion::State::updatingMetadata,
                                                  Conversion::State::finished}));
    // Four is the least a complete run can show: "Waiting...", one line with a percentage,
    // "Updating metadata..." and "Completed.". How many percentages come in between depends on the
    // speed of the machine, so only the first text, the first percentage and the last two texts
    // are checked.
    ASSERT_GE(statuses.size(), 4) << statuses.join(" | ").toStdString();
    EXPECT_EQ(statuses.constFirst(), QStringLiteral("Waiting..."));
    const QStringList converting = statuses.filter(QStringLiteral("Converting "));
    ASSERT_FALSE(converting.isEmpty()) << statuses.join(" | ").toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Converting \\d+% - ")).match(converting.constFirst()).hasMatch())
        << converting.constFirst().toStdString();
    EXPECT_EQ(statuses.mid(statuses.size() - 2),
              (QStringList{QStringLiteral("Updating metadata..."), QStringLiteral("Completed.")}));
    EXPECT_GT(QFileInfo(path("out.mp4")).size(), 0);

    // Every change of state was posted once, with the conversion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_notices.notices.size() >= 3; }, 5000));
    // The collector is not tied to one conversion, so the notices are filtered by the conversion
    // they carry before they are counted.
    int noticesOfJob = 0;
    for (const ConversionStateNotice& notice : m_notices.notices)
        noticesOfJob += notice.conversion.data() == job.get() ? 1 : 0;
    EXPECT_EQ(noticesOfJob, 3);
    // Nothing runs or waits after it: the metadata worker it used is gone.
    EXPECT_TRUE(MetadataManager::shared().idleWorkerProcessIdentifiers().isEmpty());
}

// Compares a forced conversion with an ordinary one for the same file, without starting either.
// The ordinary one comes from makeConversion and is not attached, so the file keeps the forced
// one. Its queue must exist and must not be Spawnery's own shared queue, so conversions do not
// compete for slots with other tasks there.
TEST_F(ConversionTests, AForcedConversionsTaskWaitsInNoQueue)
{
    auto source = clip(QStringLiteral("forced.mp4"));
    ASSERT_TRUE(source);
    auto preset = std::make_shared<TestPreset>();
    auto forced = conversion(preset, {source}, QStringLiteral("forced-out.mp4"), true);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->task().queue(), nullptr);
    EXPECT_TRUE(forced->forceStart());
    auto regular = makeConversion(preset, {source}, path("regular-out.mp4"));
    ASSERT_TRUE(regular);
    EXPECT_NE(regular->task().queue(), nullptr);
    EXPECT_NE(regular->task().queue(), Spawnery::Queue::shared());
}

// Whether the encoder is really stopped is read from the size of the file it writes: the size must
// stand still while paused and grow again after the resume. The conversion is forced so that no
// queue delays it, and the clip is eight seconds long to leave time for pausing, resuming and
// cancelling before the encoder is done.
TEST_F(ConversionTests, PauseStopsTheOutputResumeContinuesCancelRemovesIt)
{
    auto source = clip(QStringLiteral("long.mp4"), 8);
    ASSERT_TRUE(source);
    auto preset = std::make_shared<TestPreset>();
    preset->realTime = true;
    auto job = conversion(preset, {source}, QStringLiteral("partial.mp4"), true);
    ASSERT_TRUE(job);
    ASSERT_TRUE(start(*job));
    // The task writes in its work folder; the name gets the output once it
    // is whole.
    const QString output = job->task().arguments().constLast();
    EXPECT_NE(output, path("partial.mp4"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(output).size() > 0 && job->task().state() == Spawnery::State::running; },
                                10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return job->progress().value > 0.05; }, 10000));

    job->pause();
    EXPECT_EQ(job->state(), Conversion::State::paused);
    EXPECT_EQ(job->progress().status, QStringLiteral("Paused."));
    // Gives writes already under way time to land before the size is taken. The full second after
    // it is the actual check: a program still running would have made the file grow by then.
    QTest::qWait(300);
    const qint64 pausedSize = QFileInfo(output).size();
    QTest::qWait(1000);
    EXPECT_EQ(QFileInfo(output).size(), pausedSize);

    // Taken before the resume, since resuming must keep the value as it was. The percentage is
    // cut, not rounded: 0.256 gives 25.6 and the text "Converting 25%". There is no time left in
    // the text yet, because that comes only with the next progress.
    const double value = job->progress().value;
    job->resume();
    EXPECT_EQ(job->state(), Conversion::State::running);
    EXPECT_EQ(job->progress(),
              (Conversion::Progress{QStringLiteral("Converting %1%").arg(int(value * 100)), value}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(output).size() > pausedSize; }, 10000));

    job->cancel();
    EXPECT_TRUE(job->isCancelled());
    ASSERT_TRUE(waitUntilFinished(*job));
    ASSERT_TRUE(job->error());
    EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::userCancelled);
    // A value of 1.0 means that the run is over, not that it went well: a cancelled conversion
    // ends with it too. Whether there is an output has to be read from the error.
    EXPECT_EQ(job->progress(), (Conversion::Progress{QStringLiteral("Cancelled."), 1.0}));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(QFileInfo::exists(path("partial.mp4")));
    // A finished conversion ignores further requests.
    job->cancel();
    job->pause();
    job->resume();
    EXPECT_EQ(job->state(), Conversion::State::finished);
}

TEST_F(ConversionTests, CancelBeforeTheTaskRunsEndsCancelledWithoutOutput)
{
    auto source = clip(QStringLiteral("early.mp4"));
    ASSERT_TRUE(source);
    // The URL brings a success entry of its own to show that the conversion's result wins: "yes"
    // has to come back as "false", while the unrelated x=1 is kept. A file entry must not appear,
    // as there is no output to name.
    source->setCallbackURL(QUrl(QStringLiteral("talvo-test://done?x=1&success=yes")));
    auto preset = std::make_shared<TestPreset>();
    auto job = conversion(preset, {source}, QStringLiteral("early-out.mp4"));
    ASSERT_TRUE(job);
    job->cancel(); // never started: nothing happens
    EXPECT_FALSE(job->isCancelled());
    ASSERT_TRUE(start(*job));
    job->cancel(); // started, its task not yet registered
    ASSERT_TRUE(waitUntilFinished(*job));
    ASSERT_TRUE(job->error());
    EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::userCancelled);
    EXPECT_EQ(job->progress().status, QStringLiteral("Cancelled."));
    EXPECT_FALSE(QFile::exists(path("early-out.mp4")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_opened.isEmpty(); }, 5000));
    const QMap<QString, QString> query = HV::URL::queryDictionary(m_opened.constFirst());
    EXPECT_EQ(query.value("success"), QStringLiteral("false"));
    EXPECT_EQ(query.value("x"), QStringLiteral("1"));
    EXPECT_FALSE(query.contains("file"));
}

// A run stopped while the metadata is written stops that step, then ends
// the conversion cancelled: the output goes and the original stays where it
// was.
TEST_F(ConversionTests, ACancelWhileTheMetadataIsWrittenEndsCancelled)
{
    auto source = clip(QStringLiteral("tagged.mp4"));
    ASSERT_TRUE(source);
    source->setRemoveOriginalAfterConversion(true);
    auto preset = std::make_shared<TestPreset>();
    preset->copiesMetadata = true;
    auto job = conversion(preset, {source}, QStringLiteral("tagged-out.mp4"));
    ASSERT_TRUE(job);
    bool cancelled = false;
    // The stop is asked for inside the signal, at the very moment the metadata step is entered and
    // before the code that announced it goes on. The flag keeps it to one request, and asserting
    // it later proves that the run got as far as this step and was not ended by something earlier.
    QObject::connect(job.get(), &Conversion::stateChanged, job.get(), [&](Conversion::State state) {
        if (state == Conversion::State::updatingMetadata && !cancelled) {
            cancelled = true;
            job->cancelAtAnyStage();
        }
    });
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    ASSERT_TRUE(cancelled);
    ASSERT_TRUE(job->error());
    EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::userCancelled);
    EXPECT_EQ(job->error()->summary(), QStringLiteral("Cancelled."));
    EXPECT_EQ(job->progress().status, QStringLiteral("Cancelled."));
    EXPECT_FALSE(QFile::exists(path("tagged-out.mp4")));
    EXPECT_TRUE(QFile::exists(path("tagged.mp4")));
}

// An ExifTool that takes minutes over a file (a PDF nested thousands deep)
// does not hold up a run that is stopped: its command is stopped, its worker
// goes, and the conversion ends cancelled at once, leaving no work file.
TEST_F(ConversionTests, AStopDuringASlowMetadataStepStopsItsExifTool)
{
    auto source = clip(QStringLiteral("slow.mp4"));
    ASSERT_TRUE(source);
    // Answers its version question, then sleeps over every other command.
    const QString program = path(QStringLiteral("slow-exiftool"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Started without -stay_open, the script only sleeps. Otherwise it reads lines and acts on
        // those that begin with -execute, counting them in n. The first is answered: "-execute5"
        // gives "{status5 0}" and "{ready5}" on standard output and "{ready5}" on standard error,
        // so the worker seems healthy. From the second on it sleeps for 607 seconds first, far
        // longer than the test waits.
        script.write("#!/bin/sh\n"
                     "[ \"$1\" = -stay_open ] || exec sleep 607\n"
                     "n=0\n"
                     "while IFS= read -r line; do case \"$line\" in -execute*) number=${line#-execute}; n=$((n+1))\n"
                     "  [ $n -gt 1 ] && sleep 607\n"
                     "  echo \"{status$number 0}\"; echo \"{ready$number}\"; echo \"{ready$number}\" >&2;; esac; done\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    MetadataManager::setCustomExifToolPath(program);
    auto preset = std::make_shared<TestPreset>();
    preset->copiesMetadata = true;
    auto job = conversion(preset, {source}, QStringLiteral("slow-out.mp4"));
    ASSERT_TRUE(job);
    bool cancelled = false;
    QObject::connect(job.get(), &Conversion::stateChanged, job.get(), [&](Conversion::State state) {
        // Unlike the test before, the stop is put off to the next turn of the event loop. The
        // handlers of the signal have returned by then and the metadata step can have gone on to
        // its command, so it is a step in progress that is stopped.
        if (state == Conversion::State::updatingMetadata)
            QTimer::singleShot(0, job.get(), [&] {
                cancelled = true;
                job->cancelAtAnyStage();
            });
    });
    ASSERT_TRUE(start(*job));
    // The result is kept rather than asserted at once: a failed ASSERT leaves the function
    // immediately, and the sleeping program would stay chosen for later tests. The 30 seconds are
    // well below the script's sleep, so a conversion that waits for ExifTool fails here.
    const bool finished = waitUntilFinished(*job, 30000);
    MetadataManager::setCustomExifToolPath(std::nullopt);
    ASSERT_TRUE(finished) << "the stop waited for ExifTool";
    ASSERT_TRUE(cancelled);
    ASSERT_TRUE(job->error());
    EXPECT_EQ(job->error()->error(), Spawnery::ExecutionError::userCancelled);
    EXPECT_FALSE(QFile::exists(path("slow-out.mp4")));
    // ExifTool writes to a file with this suffix before it replaces the target, so one left behind
    // would mean that the stopped command was not cleaned up after.
    EXPECT_FALSE(QFile::exists(path("slow-out.mp4_exiftool_tmp")));
    EXPECT_TRUE(QFile::exists(path("slow.mp4")));
    QCoro::waitFor(MetadataManager::shared().shutDown());
}

// An ExifTool that never answers costs the output nothing: once its time
// has run out (once, not again for the copy) the conversion finishes with
// its output, and says that the metadata was not copied and why, naming the
// source; a conversion whose metadata was copied says nothing of it.
TEST_F(ConversionTests, MetadataThatCouldNotBeCopiedIsSaidAndTheOutputStays)
{
    // Short, so that the test does not sit through the normal time limit. The message gives it in
    // whole seconds: 1500 ms are reported as "2 s".
    const ScopedHook<std::chrono::milliseconds> timeout(&MetadataManager::setBaseCommandTimeout,
                                                        std::chrono::milliseconds(1500));
    const QString program = path(QStringLiteral("silent-exiftool"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Each launch adds a line to a file beside the script and then sleeps without answering.
        // One launch leaves "started\n", a second would leave it twice, which is how the test can
        // tell that the copy did not wait out the time limit again.
        script.write("#!/bin/sh\necho started >> \"$0.starts\"\nexec sleep 617\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const struct {
        const char* what;
        std::optional<QString> exifTool;
        std::optional<QString> said;
    } cases[] = {
        {"ExifTool never answers", program,
         QStringLiteral("The metadata of “silent.mp4” was not copied: ExifTool did not answer within 2 s.")},
        {"ExifTool answers", std::nullopt, std::nullopt},
    };
    const auto restored = qScopeGuard(
        [chosen = MetadataManager::customExifToolPath()] { MetadataManager::setCustomExifToolPath(chosen); });
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        MetadataManager::setCustomExifToolPath(testCase.exifTool);
        auto source = clip(QStringLiteral("silent.mp4"));
        ASSERT_TRUE(source);
        auto preset = std::make_shared<TestPreset>();
        preset->copiesMetadata = true;
        auto job = conversion(preset, {source}, QStringLiteral("silent-out.mp4"));
        ASSERT_TRUE(job);
        ASSERT_TRUE(start(*job));
        ASSERT_TRUE(waitUntilFinished(*job, 60000));
        // Metadata that was not copied is no error of the conversion: the run succeeds and the
        // reason is kept apart in metadataNotCopied(). The summary after the check is evaluated
        // only when the check fails, so it does not read an absent error.
        EXPECT_FALSE(job->error()) << job->error()->summary().toStdString();
        EXPECT_EQ(job->metadataNotCopied(), testCase.said);
        // The worker readied while the encoder ran was given its time; the
        // copy that waited for it started no second one to wait as long.
        if (testCase.exifTool) {
            QFile starts(program + QStringLiteral(".starts"));
            ASSERT_TRUE(starts.open(QIODevice::ReadOnly));
            EXPECT_EQ(starts.readAll(), "started\n");
        }
        EXPECT_GT(QFileInfo(path("silent-out.mp4")).size(), 0);
        EXPECT_TRUE(QFile::exists(path("silent.mp4")));
        // The passes share the manager and the file names. The worker is shut down so that the
        // next pass starts one from the program it chooses, the output is removed to free its
        // name, and the file lets its conversion go.
        QCoro::waitFor(MetadataManager::shared().shutDown());
        QFile::remove(path("silent-out.mp4"));
        source->setConversion(nullptr);
    }
}

// A source deleted after it was queued: nothing is written, and the
// conversion says that the file no longer exists.
TEST_F(ConversionTests, ASourceDeletedBeforeItsTurnWritesNothingAndSaysSo)
{
    auto source = clip(QStringLiteral("victim.mp4"));
    ASSERT_TRUE(source);
    auto preset = std::make_shared<TestPreset>();
    auto job = conversion(preset, {source}, QStringLiteral("victim-out.mp4"));
    ASSERT_TRUE(job);
    // Deleted after the conversion was made and before it starts, so making it succeeds and the
    // loss can only be noticed at the start. The clip was the only file in the folder; any file
    // listed at the end would be the conversion's.
    ASSERT_TRUE(QFile::remove(path("victim.mp4")));
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    ASSERT_TRUE(job->error());
    ASSERT_TRUE(job->userPresentableError());
    EXPECT_EQ(job->userPresentableError()->message, QStringLiteral("“victim.mp4” no longer exists."));
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{}) << "something was written";
}

TEST_F(ConversionTests, BuilderErrorsAndUnsupportedFilesEndWithTheirErrorsAndNoFile)
{
    auto source = clip(QStringLiteral("bad.mp4"));
    ASSERT_TRUE(source);
    auto failing = std::make_shared<TestPreset>();
    failing->builderError = QStringLiteral("The audio or video codec required for this conversion is not available.");
    // Calls create() itself because the fixture's helper gives only null on failure and the error
    // is what matters here. A builder's error arrives before there is a conversion at all, both
    // from create() and from createTask(). A file the preset does not handle is found later: the
    // conversion is made, and start() gives the error.
    auto outcome = awaitTask(Conversion::create(failing, {source}, {}, QUrl::fromLocalFile(path("none.mp4")), false));
    ASSERT_TRUE(outcome.errorAs<TestBuilderError>());
    EXPECT_EQ(outcome.errorAs<TestBuilderError>()->errorDescription(), *failing->builderError);
    EXPECT_FALSE(QFile::exists(path("none.mp4")));
    auto taskOutcome = awaitTask(Conversion::createTask(failing, {source}, {}, QUrl::fromLocalFile(path("none.mp4")), false));
    EXPECT_TRUE(taskOutcome.errorAs<TestBuilderError>());

    auto refusing = std::make_shared<TestPreset>();
    refusing->handlesFiles = false;
    auto job = conversion(refusing, {source}, QStringLiteral("refused.mp4"));
    ASSERT_TRUE(job);
    auto started = awaitTask(job->start());
    const auto error = started.errorAs<Conversion::IncompatibleMediaTypeError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->presetName(), QStringLiteral("Test MP4"));
    EXPECT_EQ(error->fileName(), QStringLiteral("bad.mp4"));
    // A refused start changes nothing: the conversion is still waiting to start and its task is
    // idle. The short wait after this gives a task launched by mistake time to create the file.
    EXPECT_EQ(job->state(), Conversion::State::waitingToStart);
    EXPECT_EQ(job->task().state(), Spawnery::State::idle);
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path("refused.mp4")));
}

TEST_F(ConversionTests, FinishingCopiesUserAttributesAndTheModificationDate)
{
    auto source = clip(QStringLiteral("attributes.mp4"));
    ASSERT_TRUE(source);
    ExtendedAttributes::setAttributes(path("attributes.mp4"), {{"user.xdg.comment", "Holiday"}, {"user.talvo.tag", "1"}});
    // A date long past cannot be mistaken for the time at which the output was written, so finding
    // it on the output proves that it was copied. It is in UTC to compare equally in any time
    // zone.
    const QDateTime past = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    HV::URL::setModificationDate(source->url(), past);
    TalvoKitSettings::kit().setPreservesModificationDate(true);
    TalvoKitSettings::kit().setPreservesCreationDate(true);
    // The counterpart of the cancelled case: "no" has to become "true", x=1 is kept, and this time
    // the file entry names the output's path.
    source->setCallbackURL(QUrl(QStringLiteral("talvo-test://done?x=1&success=no")));

    auto preset = std::make_shared<TestPreset>();
    preset->copiesMetadata = true;
    auto job = conversion(preset, {source}, QStringLiteral("attributes.mkv"));
    ASSERT_TRUE(job);
    LogCapture log;
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    EXPECT_FALSE(job->error());
    const QString output = path("attributes.mkv");
    const auto attributes = ExtendedAttributes::userAttributes(output);
    EXPECT_TRUE(attributes.contains(ExtendedAttributes::Attribute("user.xdg.comment", "Holiday")));
    EXPECT_TRUE(attributes.contains(ExtendedAttributes::Attribute("user.talvo.tag", "1")));
    EXPECT_EQ(HV::URL::modificationDate(QUrl::fromLocalFile(output)), past);
    const QString text = log.text();
    EXPECT_TRUE(text.contains("Copying extended attributes for file at ")) << text.toStdString();
    EXPECT_TRUE(text.contains("Preserving creation date for file at "));
    EXPECT_TRUE(text.contains("Preserving modification date for file at "));
    EXPECT_TRUE(text.contains("Is destination hidden: false"));
    ASSERT_EQ(m_opened.size(), 1);
    const QMap<QString, QString> query = HV::URL::queryDictionary(m_opened.constFirst());
    EXPECT_EQ(query.value("x"), QStringLiteral("1"));
    EXPECT_EQ(query.value("success"), QStringLiteral("true"));
    EXPECT_EQ(query.value("file"), output);
}

TEST_F(ConversionTests, ARemovedOriginalGoesToTheTrashAndTheOutputTakesItsName)
{
    // The Trash is shared by the tests of a run, so the name is unique; a file left there by
    // another test cannot satisfy the check.
    const QString name = QStringLiteral("clip-%1.mp4").arg(QUuid::createUuid().toString(QUuid::Id128));
    auto source = clip(name);
    ASSERT_TRUE(source);
    source->setRemoveOriginalAfterConversion(true);
    auto preset = std::make_shared<TestPreset>();
    // For "clip-1.mp4" the output is first "clip-1 2.mp4". Once the original is in the Trash its
    // name is free and the output takes it, so the file found under the original name at the end
    // is the output, and the name with " 2" is gone.
    const QString destination = QFileInfo(name).completeBaseName() + QStringLiteral(" 2.mp4");
    auto job = conversion(preset, {source}, destination);
    ASSERT_TRUE(job);
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    EXPECT_FALSE(job->error());
    EXPECT_TRUE(QFile::exists(dataHome() + QStringLiteral("/Trash/files/") + name));
    EXPECT_EQ(job->destinationURL(), source->url());
    EXPECT_TRUE(QFile::exists(path(name)));
    EXPECT_FALSE(QFile::exists(path(destination)));
}

TEST_F(ConversionTests, FailingFinishingStepsAreLoggedAndTheOriginalStays)
{
    const QString name = QStringLiteral("kept-%1.mp4").arg(QUuid::createUuid().toString(QUuid::Id128));
    auto source = clip(name);
    ASSERT_TRUE(source);
    source->setRemoveOriginalAfterConversion(true);
    // Moving the original into a folder that does not exist fails, so the original keeps its name
    // and the output cannot take it. Both failures are only logged: the conversion still ends as
    // "Completed.", and its output stays under the name with " 2".
    TalvoKitSettings::kit().setRemoveOriginalFilesAction(
        RemoveAction::customMove(QUrl::fromLocalFile(path("no such folder"))));
    auto preset = std::make_shared<TestPreset>();
    auto job = conversion(preset, {source}, QFileInfo(name).completeBaseName() + QStringLiteral(" 2.mp4"));
    ASSERT_TRUE(job);
    LogCapture log;
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    EXPECT_EQ(job->progress().status, QStringLiteral("Completed."));
    const QString text = log.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Failed to remove file at ") + source->url().toString())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Failed to rename ")));
    EXPECT_TRUE(QFile::exists(path(name)));
    EXPECT_NE(job->destinationURL(), source->url());
}

TEST_F(ConversionTests, AnOutputThatIsNotThereNeverCostsTheOriginal)
{
    // A stand-in FFmpeg that ends well and leaves no output (not even the
    // empty file made when it was launched).
    const QString script = path("silent-ffmpeg");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The empty loop leaves the last argument in $output, which is the output's path; the script
    // deletes that file and exits with 0. With a good exit code, only a look at the output itself
    // can reveal the failure.
    file.write("#!/bin/sh\nfor output; do :; done\nrm -f \"$output\"\nexit 0\n");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString name = QStringLiteral("precious-%1.mp4").arg(QUuid::createUuid().toString(QUuid::Id128));
    auto source = clip(name);
    ASSERT_TRUE(source);
    const QByteArray savedPath = qgetenv("HV_FFMPEG_PATH");
    qputenv("HV_FFMPEG_PATH", script.toLocal8Bit());
    source->setRemoveOriginalAfterConversion(true);
    auto preset = std::make_shared<TestPreset>();
    auto job = conversion(preset, {source}, QStringLiteral("missing.mp4"));
    ASSERT_TRUE(job);
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    qputenv("HV_FFMPEG_PATH", savedPath);
    // The run fails with the missing output named, before anything counts on it.
    EXPECT_TRUE(job->error().has_value());
    ASSERT_TRUE(job->userPresentableError().has_value());
    EXPECT_EQ(job->userPresentableError()->message, QStringLiteral("“missing.mp4” was not written."));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.mp4"))));
    EXPECT_TRUE(QFile::exists(path(name)));
    EXPECT_FALSE(QFile::exists(dataHome() + QStringLiteral("/Trash/files/") + name));
}

// A finishing step that throws, the check of the output or its move to its
// name, a kit's error or a standard one, fails the conversion in words: the
// work file goes, the original stays where it was, and the slot the
// conversion kept through its finishing is handed on, so that the next one
// runs.
TEST_F(ConversionTests, AFinishingStepThatThrowsFailsInWordsKeepsTheOriginalAndHandsTheSlotOn)
{
    struct Case
    {
        const char* what;
        // Which question about the output's kind, once the metadata is
        // written, throws: the check asks first, the move to the name next.
        int throwingQuestion;
        bool kitsError;
        QString said;
    };
    const Case cases[] = {
        {"the check of the output", 1, true, QStringLiteral("“%1” could not be checked: The check broke.")},
        {"the move to its name", 2, false, QStringLiteral("“%1” could not be finished: The move broke.")},
    };
    // With a single slot, the second conversion can run only after the first has given its slot
    // back. That it finishes is the proof that a throwing step does not keep the slot.
    auto queue = std::make_shared<Spawnery::Queue>(1);
    const ScopedHook<ConversionTaskQueue::Chooser> chooser(
        &ConversionTaskQueue::setChooser, [queue](const Spawnery&, const ConversionPreset::MediaFiles&) { return queue; });
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString name = QStringLiteral("thrown-%1.mp4").arg(QUuid::createUuid().toString(QUuid::Id128));
        auto source = clip(name, 1);
        auto next = clip(QStringLiteral("next-") + name, 1);
        ASSERT_TRUE(source && next);
        source->setRemoveOriginalAfterConversion(true);
        auto preset = std::make_shared<TestPreset>();
        const QString destination = QStringLiteral("out-") + name;
        auto job = conversion(preset, {source}, destination);
        auto nextJob = conversion(std::make_shared<TestPreset>(), {next}, QStringLiteral("out-next-") + name);
        ASSERT_TRUE(job && nextJob);
        int questions = 0;
        // Questions asked before the metadata step are not counted, because the state is tested
        // first and the count goes up only when it matches. In the first case question 1 throws.
        // In the second, question 1 passes as the check of the output and question 2 throws as the
        // move. The count equals the throwing number at the end only if nothing asked again after
        // the throw.
        preset->askedForFolderEntries = [&, watched = job.get()] {
            if (watched->state() != Conversion::State::updatingMetadata || ++questions != testCase.throwingQuestion)
                return;
            if (testCase.kitsError)
                throw HVError(QStringLiteral("The check broke."));
            throw std::runtime_error("The move broke.");
        };
        // Started first, to be ahead of the other conversion in the queue.
        ASSERT_TRUE(start(*job));
        ASSERT_TRUE(start(*nextJob));
        ASSERT_TRUE(waitUntilFinished(*job)) << "the conversion never ended";
        ASSERT_TRUE(waitUntilFinished(*nextJob)) << "the slot stayed held";
        EXPECT_EQ(questions, testCase.throwingQuestion);
        EXPECT_TRUE(job->error().has_value());
        ASSERT_TRUE(job->userPresentableError().has_value());
        EXPECT_EQ(job->userPresentableError()->message, testCase.said.arg(destination));
        EXPECT_EQ(job->progress().status, QStringLiteral("Failed."));
        EXPECT_FALSE(QFileInfo::exists(path(destination)));
        // QDir leaves names that begin with a dot out of a listing unless QDir::Hidden is given,
        // so a leftover work folder is found whether its prefix has one or not.
        const QStringList workFolders =
            QDir(m_folder.path()).entryList({OutputWorkFolder::namePrefix() + u'*'}, QDir::AllEntries | QDir::Hidden);
        EXPECT_TRUE(workFolders.isEmpty()) << workFolders.join(u' ').toStdString();
        EXPECT_TRUE(QFile::exists(path(name)));
        EXPECT_FALSE(QFile::exists(dataHome() + QStringLiteral("/Trash/files/") + name));
        EXPECT_FALSE(nextJob->error().has_value());
        EXPECT_GT(QFileInfo(path(QStringLiteral("out-next-") + name)).size(), 0);
        EXPECT_EQ(queue->activeTaskCount(), 0);
        // The hook refers to the counter and the case of this pass, which are gone after it, while
        // the preset can live on in the conversion that its file holds until TearDown.
        preset->askedForFolderEntries = nullptr;
    }
}

TEST_F(ConversionTests, AFinishedTaskIsFinishedOnceWhateverUpdatesArePending)
{
    auto source = clip(QStringLiteral("once.mp4"));
    ASSERT_TRUE(source);
    auto preset = std::make_shared<TestPreset>();
    auto job = conversion(preset, {source}, QStringLiteral("once-out.mp4"));
    ASSERT_TRUE(job);
    // Counts of earlier tests' conversions still waiting to be saved are
    // saved first, so only this one can move the counter.
    Conversion::savePerformedConversions();
    TalvoKitSettings counter(SettingsManager::shared());
    const qint64 before = counter.numberOfConversionsPerformed();
    LogCapture log;
    ASSERT_TRUE(start(*job));
    ASSERT_TRUE(waitUntilFinished(*job));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.numberOfConversionsPerformed() == before + 1; }, 5000));
    // The count has already reached before + 1 here. The extra wait gives a second finish, set off
    // by an update still pending, time to be counted or logged; the checks after it would then see
    // two.
    QTest::qWait(300);
    EXPECT_EQ(counter.numberOfConversionsPerformed(), before + 1);
    EXPECT_EQ(log.text().count(QStringLiteral("Done finalizing conversion ")), 1);
}

} // namespace

// The running line says what its time is, and names a size only once the
// estimate means something.
TEST(ConversionProgressStatus, SaysTheTimeLeftAndAMeaningfulSize)
{
    // The estimate is the written size divided by the progress: 200 KiB at 0.25 give 800 KiB. None
    // is given when too little is written (820 bytes, even at half) or when it is too early (0.05,
    // even with 200 KiB). It is also refused for a progress that is not a number, and for a size
    // above 2^53, from where a double no longer holds every whole number.
    const struct {
        qint64 written;
        double progress;
        std::optional<qint64> expected;
    } estimates[] = {
        {820, 0.03, std::nullopt},
        {820, 0.5, std::nullopt},
        {200 * 1024, 0.05, std::nullopt},
        {200 * 1024, 0.25, 800 * 1024},
        {64 * 1024, 0.5, 128 * 1024},
        {0, 0.5, std::nullopt},
        {200 * 1024, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {(qint64(1) << 53) + 1, 0.5, std::nullopt},
    };
    for (const auto& entry : estimates)
        EXPECT_EQ(Conversion::estimatedTargetSize(entry.written, entry.progress), entry.expected) << entry.written;

    // Formatted with the default locale rather than written out, since the decimal sign depends on
    // it. The units are decimal: 800 * 1024 is 819200 bytes, about 819.2 kB.
    const QString size = QLocale().formattedDataSize(800 * 1024, 1, QLocale::DataSizeSIFormat);
    const struct {
        int percent;
        std::optional<QString> timeLeft;
        std::optional<qint64> estimate;
        QString expected;
    } lines[] = {
        {3, QStringLiteral("06:07"), std::nullopt, QStringLiteral("Converting 3% - 06:07 left")},
        {3, std::nullopt, std::nullopt, QStringLiteral("Converting 3% - Estimating...")},
        {25, QStringLiteral("00:30"), 800 * 1024, QStringLiteral("Converting 25% - 00:30 left (~%1)").arg(size)},
    };
    // The "Estimating..." text is passed for all the lines but shows only where there is no time
    // left to name. The size is added in brackets after the time, and only when there is an
    // estimate.
    for (const auto& entry : lines) {
        EXPECT_EQ(Conversion::progressStatus(entry.percent, entry.timeLeft, QStringLiteral("Estimating..."), entry.estimate),
                  entry.expected);
    }
}
