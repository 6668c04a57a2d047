// `talvo convert` reading its outputs back: a file that gets shorter while
// it is read (a volume that goes away, another user cutting it) fails in
// words that name it, the run goes on to its end, and nothing stays at the
// output's name.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

class TalvoReadBack : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // talvo's environment, with the cutter loaded to cut the file of the
    // name under the folder to the length once talvo reads it back.
    static QProcessEnvironment cutting(const QString& folder, const QString& name, qint64 length)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TALVO_FILE_CUTTER));
        environment.insert(QStringLiteral("FILE_CUTTER_FOLDER"), QFileInfo(folder).canonicalFilePath() + u'/');
        environment.insert(QStringLiteral("FILE_CUTTER_NAME"), name);
        environment.insert(QStringLiteral("FILE_CUTTER_LENGTH"), QString::number(length));
        environment.insert(QStringLiteral("FILE_CUTTER_PROGRAM"), QStringLiteral("/talvo"));
        return environment;
    }

    QTemporaryDir m_folder;
};

} // namespace

// The MP4 output cut to 1000 bytes once its read-back has opened it: the
// file fails with its name, the status is 1 and no signal's, the
// destination holds nothing (no output, no work folder), the original is
// untouched; a second file of the run is converted all the same.
TEST_F(TalvoReadBack, AnOutputCutWhileItIsReadBackFailsInWords)
{
    const QString clip = makeVideo(path(QStringLiteral("clip.mp4")), 2);
    const QString other = makeVideo(path(QStringLiteral("other.mov")), 1);
    const QString destination = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(destination));
    const QByteArray original = digest(clip);

    const RunResult result = runProgram(talvoPath(),
                                        {QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("MP4"),
                                         QStringLiteral("--destination"), destination, clip, other},
                                        {}, cutting(destination, QStringLiteral("clip.mp4"), 1000));
    EXPECT_FALSE(result.crashed) << result.standardError.toStdString();
    EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: clip.mp4: “clip.mp4” is incomplete")))
        << result.standardError.toStdString();
    EXPECT_EQ(folderEntries(destination), QStringList{QStringLiteral("other.mp4")});
    EXPECT_EQ(result.outputLines(), QStringList{QDir(destination).filePath(QStringLiteral("other.mp4"))});
    EXPECT_EQ(digest(clip), original);
}
