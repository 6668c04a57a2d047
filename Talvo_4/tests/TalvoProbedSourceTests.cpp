// `talvo convert` converts the file it read: another user who may write in
// a source's folder and swaps the source for a link to a file of the
// converting user's gets nothing of that file, whether the swap comes
// while the source waits for its turn (the run fails in words and writes
// nothing for it) or once its conversion has begun (the file read is
// converted).

#include "TalvoTestSupport.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace TalvoTestSupport;

namespace {

constexpr int nobody = 65534;

class TalvoProbedSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a second user needs a run as root";
        if (!QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
            GTEST_SKIP() << "no setpriv to run as another user";
        ASSERT_TRUE(m_folder.isValid());
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755);
        // A folder of a group's, which every member may write (no sticky bit).
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("shared"))));
        ::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 0777);
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("private"))));
        ::chmod(QFile::encodeName(path(QStringLiteral("private"))).constData(), 0700);
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Runs the shell line as nobody, with the arguments as $1, $2...
    static void asNobody(const QString& line, const QStringList& arguments)
    {
        const RunResult ran = runProgram(
            QStringLiteral("/usr/bin/setpriv"),
            QStringList{QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
                        QStringLiteral("--clear-groups"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                        QStringLiteral("-c"), line, QStringLiteral("sh")}
                + arguments);
        ASSERT_EQ(ran.exitCode, 0) << ran.standardError.toStdString();
    }

    // A file of nobody's in the shared folder, made by nobody.
    QString nobodysFile(const QString& name, const QString& from)
    {
        const QString made = path(QStringLiteral("shared/") + name);
        asNobody(QStringLiteral("cp \"$1\" \"$2\" && chmod 0644 \"$2\""), {from, made});
        return made;
    }

    static QStringList workFolders(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral(".talvo-work-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static QString swapLine()
    {
        return QStringLiteral("ln -s \"$1\" \"$2.swap\" && mv -fT \"$2.swap\" \"$2\"");
    }

    QTemporaryDir m_folder;
};

} // namespace

// One conversion at a time: while a long clip converts, nobody renames a
// link to the root-only clip onto the shared clip that waits its turn. Its
// conversion fails saying that the file changed since it was read, nothing
// of it is written, and the long clip's output is whole.
TEST_F(TalvoProbedSource, ASourceSwappedForALinkWhileItWaitsFailsInWordsAndWritesNothing)
{
    const QString longClip = makeVideo(path(QStringLiteral("long.mp4")), 40, QStringLiteral("1280x720"));
    const QString made = makeVideo(path(QStringLiteral("made.mp4")), 2);
    const QString clip = nobodysFile(QStringLiteral("clip.mp4"), made);
    const QString secret = makeVideo(path(QStringLiteral("private/secret.mp4")), 3);
    ::chmod(QFile::encodeName(secret).constData(), 0600);

    TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(1);
    const auto restore = qScopeGuard([] {
        TalvoKitSettings::kit().setMaxNumberOfConcurrentConversions(std::nullopt);
        QCoreApplication::processEvents();
    });
    QCoreApplication::processEvents();
    QProcess run;
    run.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"),
                            QStringLiteral("--destination"), path(QStringLiteral("out")), longClip, clip});
    ASSERT_TRUE(run.waitForStarted(10000));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !workFolders(path(QStringLiteral("out"))).isEmpty(); }, 60000))
        << run.readAllStandardError().toStdString();
    asNobody(swapLine(), {secret, clip});

    ASSERT_TRUE(run.waitForFinished(300000));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("“clip.mp4” changed since it was read"))) << errors.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()).trimmed(), path(QStringLiteral("out/long.mp4")));
    EXPECT_EQ(folderEntries(path(QStringLiteral("out"))), QStringList{QStringLiteral("long.mp4")});
    EXPECT_TRUE(probe(path(QStringLiteral("out/long.mp4"))).firstStream(QStringLiteral("video")));
}

// The case as a user meets it: nobody's notes in the shared folder, which
// root converts to another encoding beside it; nobody renames a link to a
// root-only file onto the notes as soon as the work folder appears. The
// output holds nobody's notes, never the root-only text, and is no more
// open than they are.
TEST_F(TalvoProbedSource, ASourceSwappedOnceItsConversionBeganIsConvertedAsItWasRead)
{
    QByteArray notes;
    for (int line = 0; line < 20000; ++line)
        notes += "nobody's line " + QByteArray::number(line) + "\n";
    writeFile(path(QStringLiteral("notes-made.txt")), notes);
    const QString source = nobodysFile(QStringLiteral("notes.txt"), path(QStringLiteral("notes-made.txt")));
    const QString secret = path(QStringLiteral("private/secret.txt"));
    writeFile(secret, "root's secret\n");
    ::chmod(QFile::encodeName(secret).constData(), 0600);

    QProcess run;
    run.start(talvoPath(), {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("Text Encoding"), source});
    ASSERT_TRUE(run.waitForStarted(10000));
    // The swap comes when the work folder is seen (or, should the run be
    // quicker than the look, once it has ended).
    HV::Testing::waitUntil([&] { return !workFolders(path(QStringLiteral("shared"))).isEmpty()
                                        || run.state() != QProcess::Running; },
                           60000);
    asNobody(swapLine(), {secret, source});

    ASSERT_TRUE(run.waitForFinished(120000));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    ASSERT_EQ(run.exitCode(), 0) << errors.toStdString();
    const QString output = QString::fromUtf8(run.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(QFileInfo(output).isFile()) << output.toStdString();
    const QByteArray written = fileContents(output);
    EXPECT_FALSE(written.contains("root's secret"));
    QStringDecoder decoder(QStringConverter::encodingForData(written).value_or(QStringConverter::Utf8));
    const QString text = decoder(written);
    EXPECT_TRUE(text.contains(QStringLiteral("nobody's line 19999"))) << "the notes that were read";
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777 & ~mode_t(0644), 0u) << "no more open than the notes' 0644";
    EXPECT_EQ(fileContents(secret), QByteArray("root's secret\n"));
}
