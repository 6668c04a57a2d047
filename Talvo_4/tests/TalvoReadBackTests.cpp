// `talvo convert` reading its outputs back: a file that gets shorter while
// it is read (a volume that goes away, another user cutting it) fails in
// words that name it, the run goes on to its end, and nothing stays at the
// output's name.

#include "StoredMatroskaPreset.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Presets/VideoPreset.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtEndian>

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

// The MP4 output cut to 1000 bytes once its read-back has opened it (its
// index reaching well past the first page, read where it no longer is): the
// file fails with its name, the status is 1 and no signal's, the
// destination holds nothing of it (no output, no work folder), the original
// is untouched; a second file of the run is converted all the same.
TEST_F(TalvoReadBack, AnOutputCutWhileItIsReadBackFailsInWords)
{
    const QString clip = makeVideo(path(QStringLiteral("clip.mp4")), 20);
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
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: clip.mp4: “clip.mp4” cannot be read back: it got shorter while it was read.")))
        << result.standardError.toStdString();
    EXPECT_EQ(folderEntries(destination), QStringList{QStringLiteral("other.mp4")});
    EXPECT_EQ(result.outputLines(), QStringList{QDir(destination).filePath(QStringLiteral("other.mp4"))});
    EXPECT_EQ(digest(clip), original);
}

// The MP4 preset set to write Matroska, on an MP4 source whose sample table
// points 50 MB past its end: the output has its tracks and not one frame,
// and fails as the MP4 preset's own output does, in words that name it;
// nothing stays at its name.
TEST_F(TalvoReadBack, AMatroskaOutputWithoutAFrameFails)
{
    const QString clip = makeVideo(path(QStringLiteral("clip.mp4")), 2);
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    for (qint64 table = bytes.indexOf("stco"); table > 0; table = bytes.indexOf("stco", table + 1)) {
        const quint32 count = qFromBigEndian<quint32>(bytes.constData() + table + 8);
        for (quint32 entry = 0; entry < count; ++entry) {
            char* offset = bytes.data() + table + 12 + 4 * entry;
            qToBigEndian(qFromBigEndian<quint32>(offset) + 50u * 1024 * 1024, offset);
        }
    }
    const QString source = path(QStringLiteral("past-its-end.mp4"));
    QFile broken(source);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(bytes);
    broken.close();
    const QString destination = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(destination));

    std::optional<StoredMatroskaPreset> matroska;
    matroska.emplace();
    ASSERT_TRUE(matroska->isStored());
    const RunResult result = runTalvo({QStringLiteral("convert"), QStringLiteral("--preset"),
                                       StoredMatroskaPreset::name(), QStringLiteral("--destination"), destination,
                                       source});
    matroska.reset();
    EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardOutput.isEmpty()) << result.standardOutput.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: past-its-end.mp4: ")))
        << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(
        QStringLiteral("“past-its-end.mkv” is incomplete: it holds no audio or video.")))
        << result.standardError.toStdString();
    EXPECT_EQ(folderEntries(destination), QStringList());
}
