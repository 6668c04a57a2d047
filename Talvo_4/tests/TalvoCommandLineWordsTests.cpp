// `talvo convert` given words a user gets wrong or repeats: a file named
// twice (also through a link, "./", "..", or a folder beside a file in it),
// a URL in place of a file, an unknown custom group, an output list nobody
// can read. Each run ends with its usual status and says what it did.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

class TalvoCommandLineWords : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Runs talvo in the test's folder; a run that has not ended after a
    // minute is killed and counts as hung.
    RunResult runInFolder(const QStringList& arguments, bool* ended) const
    {
        QProcess process;
        process.setWorkingDirectory(m_folder.path());
        process.start(talvoPath(), arguments);
        RunResult result;
        *ended = process.waitForStarted(10000) && process.waitForFinished(60000);
        if (!*ended) {
            process.kill();
            process.waitForFinished(10000);
        }
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = result.crashed ? -1 : process.exitCode();
        result.standardOutput = QString::fromUtf8(process.readAllStandardOutput());
        result.standardError = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QTemporaryDir m_folder;
};

// A file named more than once is converted once, with a line that says so,
// and the run ends with its usual status: the same word twice, a link to
// it, "./" and ".." forms, a folder and a file in it; a picture and a clip.
TEST_F(TalvoCommandLineWords, AFileNamedTwiceIsConvertedOnce)
{
    makePicture(path(QStringLiteral("a.jpg")));
    makeVideo(path(QStringLiteral("clip.mp4")), 1);
    ASSERT_TRUE(QFile::link(QStringLiteral("a.jpg"), path(QStringLiteral("link.jpg"))));
    QDir folder(m_folder.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("x")));
    ASSERT_TRUE(folder.mkdir(QStringLiteral("FOLDER")));
    makePicture(path(QStringLiteral("FOLDER/b.jpg")));

    const struct
    {
        QString preset;
        QStringList inputs;
        QString repeated;
        QString output;
    } cases[] = {
        {QStringLiteral("PNG"), {QStringLiteral("a.jpg"), QStringLiteral("a.jpg")}, QStringLiteral("a.jpg"), QStringLiteral("a.png")},
        {QStringLiteral("PNG"), {QStringLiteral("a.jpg"), QStringLiteral("link.jpg")}, QStringLiteral("a.jpg"), QStringLiteral("a.png")},
        {QStringLiteral("PNG"), {QStringLiteral("./a.jpg"), QStringLiteral("a.jpg")}, QStringLiteral("a.jpg"), QStringLiteral("a.png")},
        {QStringLiteral("PNG"), {QStringLiteral("x/../a.jpg"), QStringLiteral("a.jpg")}, QStringLiteral("a.jpg"), QStringLiteral("a.png")},
        {QStringLiteral("PNG"), {QStringLiteral("FOLDER"), QStringLiteral("FOLDER/b.jpg")}, QStringLiteral("b.jpg"), QStringLiteral("b.png")},
        {QStringLiteral("MP4"), {QStringLiteral("clip.mp4"), QStringLiteral("clip.mp4")}, QStringLiteral("clip.mp4"), QStringLiteral("clip.mp4")},
    };
    for (const auto& testCase : cases) {
        const std::string label = testCase.inputs.join(QLatin1Char(' ')).toStdString();
        const QString destination = path(QStringLiteral("out"));
        QDir(destination).removeRecursively();
        ASSERT_TRUE(folder.mkdir(QStringLiteral("out")));
        bool ended = false;
        const RunResult result = runInFolder(QStringList{QStringLiteral("convert"), QStringLiteral("--preset"),
                                                         testCase.preset, QStringLiteral("--destination"), destination}
                                                 + testCase.inputs,
                                             &ended);
        ASSERT_TRUE(ended) << label << " did not end\n" << result.standardError.toStdString();
        EXPECT_EQ(result.exitCode, 0) << label << "\n" << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: '") + testCase.repeated
                                                  + QStringLiteral("' was given more than once; it is converted once.")))
            << label << "\n" << result.standardError.toStdString();
        EXPECT_EQ(result.outputLines(), QStringList{destination + QLatin1Char('/') + testCase.output}) << label;
        EXPECT_EQ(folderEntries(destination), QStringList{testCase.output}) << label;
    }
}

// Words that name nothing to convert are usage errors (status 2) that say
// what is wrong: a custom group that does not exist, a URL in place of a
// file (a file of that name is still a file).
TEST_F(TalvoCommandLineWords, WordsThatNameNothingAreUsageErrors)
{
    const QString clip = makeVideo(path(QStringLiteral("a.mp4")), 1);
    const QString automation = QStringLiteral("talvo://") + clip + QStringLiteral("?action=convert&preset=MP4");
    const QString fileURL = QUrl::fromLocalFile(clip).toString();
    QDir(m_folder.path()).mkpath(QStringLiteral("talvo:"));
    makePicture(path(QStringLiteral("talvo:/b.jpg")));
    const struct
    {
        QStringList arguments;
        int status;
        QString message;
    } cases[] = {
        {{QStringLiteral("--custom-group"), QStringLiteral("NOPE"), clip},
         2,
         QStringLiteral("talvo: No custom group has the identifier 'NOPE'. “talvo custom-groups” lists them.\n")},
        {{automation},
         2,
         QStringLiteral("talvo: '") + automation
             + QStringLiteral("' is a URL, not a file: talvo convert converts files and folders. Give the file's path "
                              "instead, or open the URL with “talvo URL”.\n")},
        {{fileURL},
         2,
         QStringLiteral("talvo: '") + fileURL
             + QStringLiteral("' is a URL, not a file: talvo convert converts files and folders. Give the file's path "
                              "instead.\n")},
        {{QStringLiteral("talvo:/b.jpg")}, 0, QString()},
    };
    for (const auto& testCase : cases) {
        const std::string label = testCase.arguments.join(QLatin1Char(' ')).toStdString();
        const bool isPicture = testCase.status == 0;
        bool ended = false;
        const RunResult result = runInFolder(QStringList{QStringLiteral("convert"), QStringLiteral("--preset"),
                                                         isPicture ? QStringLiteral("PNG") : QStringLiteral("MP4")}
                                                 + testCase.arguments,
                                             &ended);
        ASSERT_TRUE(ended) << label;
        EXPECT_EQ(result.exitCode, testCase.status) << label << "\n" << result.standardError.toStdString();
        if (isPicture) {
            EXPECT_EQ(result.outputLines(), QStringList{path(QStringLiteral("talvo:/b.png"))}) << label;
            continue;
        }
        EXPECT_TRUE(result.standardError.startsWith(testCase.message)) << label << "\n" << result.standardError.toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << label;
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a - 01.mp4")))) << label;
    }
}

// Standard output that cannot be written (a full disk) loses the list of
// outputs, or the listing asked for: that is an error with its cause, never
// a quiet success. The output files themselves stay.
TEST_F(TalvoCommandLineWords, AnOutputThatCannotBeWrittenIsAnError)
{
    makePicture(path(QStringLiteral("a.jpg")));
    const struct
    {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("PNG"), QStringLiteral("a.jpg")},
         QStringLiteral("talvo: The list of output files could not be written to standard output: No space left on "
                        "device.\n")},
        {{QStringLiteral("presets")}, QStringLiteral("talvo: Standard output could not be written: No space left on device.\n")},
        {{QStringLiteral("--version")}, QStringLiteral("talvo: Standard output could not be written: No space left on device.\n")},
    };
    for (const auto& testCase : cases) {
        const std::string label = testCase.arguments.join(QLatin1Char(' ')).toStdString();
        QProcess process;
        process.setWorkingDirectory(m_folder.path());
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(talvoPath(), testCase.arguments);
        ASSERT_TRUE(process.waitForStarted(10000) && process.waitForFinished(60000)) << label;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << label;
        EXPECT_EQ(process.exitCode(), 1) << label;
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(errors.endsWith(testCase.message)) << label << "\n" << errors.toStdString();
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("a.png"))).size() > 0);
}

// A settings file of the user's that cannot be used is moved aside, and the
// run says which file and where it went; the run itself goes on.
TEST_F(TalvoCommandLineWords, ASettingsFileMovedAsideIsSaid)
{
    const QString configuration = path(QStringLiteral("config"));
    const QString kitFile = configuration + QStringLiteral("/halvard/group.halvard.TalvoKit.plist");
    QDir().mkpath(QFileInfo(kitFile).absolutePath());
    writeFile(kitFile, "this is not a property list");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration);
    const RunResult result = runProgram(talvoPath(), {QStringLiteral("presets")}, {}, environment, m_folder.path());
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_FALSE(result.outputLines().isEmpty());
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: The settings file ") + kitFile
                                              + QStringLiteral(" is not a property list; the store starts empty and the "
                                                               "file was kept as ")
                                              + kitFile + QStringLiteral(".unreadable.\n")))
        << result.standardError.toStdString();
    EXPECT_EQ(fileContents(kitFile + QStringLiteral(".unreadable")), QByteArray("this is not a property list"));
}

} // namespace
