// `talvo convert` puts an output at its name only once it is whole: a run
// killed outright leaves no partial file under an output's name, someone
// else who may write in the destination folder cannot send the output
// elsewhere, and a destination replaced during a batch loses nothing unsaid.

#include "TalvoTestSupport.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCore/tests/SignalProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

// The user who plays the other one when the test runs as root.
constexpr int nobody = 65534;

const QString hevc = QStringLiteral("HEVC (H.265)");

class TalvoWholeOutput : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // The run's work folders in the folder (hidden, with a fixed prefix).
    static QStringList workFolders(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral(".talvo-work-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Whether a work folder in the folder holds a file that has data.
    static bool isWriting(const QString& folder)
    {
        for (const QString& work : workFolders(folder)) {
            QDirIterator inside(QDir(folder).filePath(work), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (inside.hasNext()) {
                if (inside.nextFileInfo().size() > 0)
                    return true;
            }
        }
        return false;
    }

    void start(QProcess& process, const QString& preset, const QString& destination, const QStringList& inputs)
    {
        process.start(talvoPath(), QStringList{QStringLiteral("convert"), QStringLiteral("--preset"), preset,
                                               QStringLiteral("--destination"), destination}
                                       + inputs);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    QTemporaryDir m_folder;
};

} // namespace

// Killed while it writes: the name holds at most the empty file claimed for
// it, the data lies in the run's hidden work folder, and the next run takes
// the name over, writes the whole output there and removes the dead run's
// work folder.
TEST_F(TalvoWholeOutput, AKilledRunLeavesNoPartialFileAndTheNextRunWritesTheName)
{
    QDir().mkpath(path(QStringLiteral("in")));
    const QString clip = makeVideo(path(QStringLiteral("in/clip.mp4")), 6, QStringLiteral("1280x720"));
    const QString destination = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(destination));

    QProcess killed;
    start(killed, hevc, destination, {clip});
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return isWriting(destination); }, 60000))
        << killed.readAllStandardError().toStdString();
    signalProcess(killed, SIGKILL);
    ASSERT_TRUE(killed.waitForFinished(10000));
    // Its encoder goes with it.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return processesMentioning(clip).isEmpty(); }, 10000));
    EXPECT_EQ(workFolders(destination).size(), 1);
    for (const QFileInfo& entry : QDir(destination).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
        EXPECT_EQ(entry.size(), 0) << entry.fileName().toStdString();

    const RunResult again = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), hevc,
                                      QStringLiteral("--destination"), destination, clip});
    ASSERT_EQ(again.exitCode, 0) << again.standardError.toStdString();
    const QString output = QDir(destination).filePath(QStringLiteral("clip.mp4"));
    EXPECT_EQ(again.outputLines(), QStringList{output});
    EXPECT_EQ(folderEntries(destination), QStringList{QStringLiteral("clip.mp4")});
    const Probe written = probe(output);
    ASSERT_TRUE(written.firstStream(QStringLiteral("video")));
    EXPECT_EQ(written.firstStream(QStringLiteral("video"))->value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("hevc"));
    EXPECT_NEAR(written.duration, 6, 0.5);
}

// Killed outright in the middle of a run, talvo leaves an empty file at no
// more names than it converts at once (a batch of pictures at a limit of
// four, one HEVC clip); a later run of another file into the same folder
// removes those with the dead run's work folders, and leaves its own output
// and the whole outputs the dead run finished.
TEST_F(TalvoWholeOutput, AKilledRunsEmptyNamesGoWithTheNextRunOfAnotherFile)
{
    const QString inputs = path(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(inputs));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=25"), QStringLiteral("-frames:v"), QStringLiteral("200"),
                           QDir(inputs).filePath(QStringLiteral("p%03d.png"))}));
    const QString pictures = path(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().rename(inputs, pictures));
    ASSERT_TRUE(QDir().mkpath(inputs));
    const QString clip = makeVideo(QDir(inputs).filePath(QStringLiteral("clip.mp4")), 6, QStringLiteral("1280x720"));
    const QString otherClip = makeVideo(QDir(inputs).filePath(QStringLiteral("other.mov")), 1);
    const QString otherPicture = makePicture(QDir(inputs).filePath(QStringLiteral("other.png")));
    TalvoKitSettings settings = TalvoKitSettings::kit();
    const std::optional<qint64> limit = settings.maxNumberOfConcurrentConversions();
    const auto restored = qScopeGuard([&] { TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(limit); });
    settings.setMaxNumberOfConcurrentConversions(4);

    const struct {
        const char* what;
        QString preset;
        QString input;
        QString laterInput;
        QString laterOutput;
    } cases[] = {
        {"a batch of pictures", QStringLiteral("JPEG"), pictures, otherPicture, QStringLiteral("other.jpg")},
        {"an HEVC clip", hevc, clip, otherClip, QStringLiteral("other.mp4")},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString destination = path(QStringLiteral("out-") + testCase.preset.left(4));
        ASSERT_TRUE(QDir().mkpath(destination));
        QProcess killed;
        start(killed, testCase.preset, destination, {testCase.input});
        if (testCase.input == pictures) {
            const QByteArray said = waitForErrorLine(killed, QRegularExpression(QStringLiteral("p\\d\\d\\d\\.png: Done\n")));
            ASSERT_TRUE(said.contains(": Done\n")) << said.toStdString();
        } else {
            ASSERT_TRUE(HV::Testing::waitUntil([&] { return isWriting(destination); }, 60000))
                << killed.readAllStandardError().toStdString();
        }
        signalProcess(killed, SIGKILL);
        ASSERT_TRUE(killed.waitForFinished(10000));
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return processesMentioning(testCase.input).isEmpty(); }, 10000));
        qsizetype empty = 0;
        for (const QFileInfo& entry : QDir(destination).entryInfoList(QDir::Files | QDir::NoDotAndDotDot))
            empty += entry.size() == 0 ? 1 : 0;
        EXPECT_LE(empty, 4);
        EXPECT_FALSE(workFolders(destination).isEmpty());

        const RunResult later = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"), testCase.preset,
                                          QStringLiteral("--destination"), destination, testCase.laterInput});
        ASSERT_EQ(later.exitCode, 0) << later.standardError.toStdString();
        EXPECT_EQ(later.outputLines(), QStringList{QDir(destination).filePath(testCase.laterOutput)});
        EXPECT_TRUE(workFolders(destination).isEmpty());
        for (const QFileInfo& entry : QDir(destination).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_GT(entry.size(), 0) << entry.fileName().toStdString();
        if (testCase.input == clip) {
            EXPECT_EQ(folderEntries(destination), QStringList{testCase.laterOutput});
        }
    }
}

// A destination folder that another user may write to (mode 777, not
// sticky): that user swaps a link to a file of the converting user's over the
// claimed name, moves the work folder away and puts a link to a folder of the
// converting user's in its place, or makes a folder of links at the name of
// the frames' folder to come. Nothing is written through a link: a file
// output replaces the link at its name, the frames never join a folder of
// another's (the run fails in words), and the file and folder the links
// pointed to stay as they were.
TEST_F(TalvoWholeOutput, AnotherUserWhoSwapsLinksInTheFolderGetsNothingWrittenOutside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user needs a run as root";
    if (!QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
        GTEST_SKIP() << "no setpriv to run as another user";
    ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755);
    QDir().mkpath(path(QStringLiteral("in")));
    const QString clip = makeVideo(path(QStringLiteral("in/clip.mp4")), 6, QStringLiteral("1280x720"));
    // The frames' run reads a longer clip, so that it still runs when the
    // folder of links is made.
    const QString longClip = path(QStringLiteral("in/long.mp4"));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc2=size=1280x720:rate=30:duration=40"), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), longClip}));
    const QString privateFolder = path(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(privateFolder));
    const QString secret = QDir(privateFolder).filePath(QStringLiteral("secret.txt"));
    writeFile(secret, "keep\n");

    enum class Swap { claimedName, workFolder, framesFolder };
    struct Case
    {
        const char* what;
        Swap swap;
    };
    const Case cases[] = {{"a link over the claimed name", Swap::claimedName},
                          {"a link in the work folder's place", Swap::workFolder},
                          {"a folder of links at the frames' name", Swap::framesFolder}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString open = path(QStringLiteral("open"));
        QDir(open).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(open));
        ::chmod(QFile::encodeName(open).constData(), 0777);
        const bool frames = testCase.swap == Swap::framesFolder;
        const QString output = QDir(open).filePath(frames ? QStringLiteral("long") : QStringLiteral("clip.mp4"));

        QProcess run;
        start(run, frames ? QStringLiteral("Video to Images") : hevc, open, {frames ? longClip : clip});
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return frames ? !workFolders(open).isEmpty() : isWriting(open); }, 60000))
            << run.readAllStandardError().toStdString();
        QStringList swap;
        switch (testCase.swap) {
        case Swap::claimedName:
            swap = {QStringLiteral("ln -s \"$1\" \"$2.swap\" && mv -fT \"$2.swap\" \"$2\""), secret, output};
            break;
        case Swap::workFolder:
            swap = {QStringLiteral("mv -T \"$2\" \"$2.moved\" && ln -s \"$1\" \"$2\""), privateFolder,
                    QDir(open).filePath(workFolders(open).constFirst())};
            break;
        case Swap::framesFolder:
            swap = {QStringLiteral("mkdir \"$2\" && ln -s \"$1\" \"$2/00001.jpeg\" && ln -s \"$1\" \"$2/00002.jpeg\""),
                    secret, output};
            break;
        }
        const RunResult swapped = runProgram(
            QStringLiteral("/usr/bin/setpriv"),
            QStringList{QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                        QStringLiteral("-c"), swap.constFirst(), QStringLiteral("sh")}
                + swap.mid(1));
        ASSERT_EQ(swapped.exitCode, 0) << swapped.standardError.toStdString();

        ASSERT_TRUE(run.waitForFinished(300000));
        const QString errors = QString::fromUtf8(run.readAllStandardError());
        if (frames) {
            EXPECT_EQ(run.exitCode(), 1) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QStringLiteral("holds files this preset did not make"))) << errors.toStdString();
            EXPECT_EQ(folderEntries(output), (QStringList{QStringLiteral("00001.jpeg"), QStringLiteral("00002.jpeg")}));
            EXPECT_TRUE(workFolders(open).isEmpty());
        } else {
            EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
            EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), output);
            EXPECT_FALSE(QFileInfo(output).isSymLink());
            EXPECT_TRUE(probe(output).firstStream(QStringLiteral("video")));
        }
        EXPECT_EQ(fileContents(secret), QByteArray("keep\n"));
        EXPECT_EQ(folderEntries(privateFolder), QStringList{QStringLiteral("secret.txt")});
    }
}

// The destination is moved away and a link to another folder put in its
// place while 300 pictures convert, whether it was named itself or through
// a link (followed once, when the names were chosen): nothing goes to the
// other folder, no empty claimed file or work folder is left in either,
// every printed path is there, and what could not be written or is no longer
// where it was made is said in words. A link named as the destination and
// turned to the other folder meanwhile sends nothing there either: the
// names were chosen in the folder it led to.
TEST_F(TalvoWholeOutput, ADestinationReplacedByALinkDuringABatchLosesNothingUnsaid)
{
    const QString inputs = path(QStringLiteral("in"));
    ASSERT_TRUE(QDir().mkpath(inputs));
    ASSERT_TRUE(runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("testsrc=size=64x48:rate=25"), QStringLiteral("-frames:v"), QStringLiteral("300"),
                           QDir(inputs).filePath(QStringLiteral("p%03d.png"))}));
    const QString destination = path(QStringLiteral("out"));
    const QString moved = path(QStringLiteral("moved"));
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    const QString link = path(QStringLiteral("link"));
    enum class Swap { namedFolder, folderOfALink, theLinkItself };
    struct Case
    {
        const char* what;
        Swap swap;
    };
    const Case cases[] = {{"the folder named", Swap::namedFolder},
                          {"the folder a named link leads to", Swap::folderOfALink},
                          {"the named link turned elsewhere", Swap::theLinkItself}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        for (const QString& made : {destination, moved, elsewhere, link}) {
            QFile::remove(made);
            QDir(made).removeRecursively();
        }
        ASSERT_TRUE(QDir().mkpath(destination));
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        ASSERT_TRUE(QFile::link(destination, link));
        const bool swapsTheFolder = testCase.swap != Swap::theLinkItself;

        QProcess run;
        start(run, QStringLiteral("JPEG"), testCase.swap == Swap::namedFolder ? destination : link, {inputs});
        QByteArray said = waitForErrorLine(run, QRegularExpression(QStringLiteral("p\\d\\d\\d\\.png: Done\n")));
        ASSERT_TRUE(said.contains(": Done\n")) << said.toStdString();
        if (swapsTheFolder) {
            ASSERT_TRUE(QDir().rename(destination, moved));
            ASSERT_TRUE(QFile::link(elsewhere, destination));
        } else {
            ASSERT_TRUE(QFile::remove(link));
            ASSERT_TRUE(QFile::link(elsewhere, link));
        }
        ASSERT_TRUE(run.waitForFinished(300000));
        said += run.readAllStandardError();

        const QString written = swapsTheFolder ? moved : destination;
        EXPECT_TRUE(folderEntries(elsewhere).isEmpty()) << folderEntries(elsewhere).join(u' ').toStdString();
        EXPECT_TRUE(workFolders(written).isEmpty());
        for (const QFileInfo& entry : QDir(written).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            EXPECT_GT(entry.size(), 0) << entry.fileName().toStdString();
        const QStringList printed = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& output : printed)
            EXPECT_TRUE(QFileInfo(output).isFile()) << output.toStdString();
        const QString errors = QString::fromUtf8(said);
        if (!swapsTheFolder) {
            EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
            EXPECT_EQ(printed.size(), 300);
            continue;
        }
        // The batch was cut short: each picture that is not printed is named
        // with its cause.
        EXPECT_EQ(run.exitCode(), 1);
        EXPECT_TRUE(errors.contains(QStringLiteral(" is no longer a folder; nothing was written there."))
                    || errors.contains(QStringLiteral(" was moved or replaced during the conversion")))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral(" is no longer there."))) << errors.toStdString();
    }
}
