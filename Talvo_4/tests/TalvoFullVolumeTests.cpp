// `talvo convert` on a volume without room for its output, with the
// originals set to be deleted once converted: every preset fails with the
// cause in words, names the file, leaves no broken output behind and keeps
// the original. The volume is a small tmpfs in a user and mount namespace
// of the run's own.

#include "Talvo_4/tests/AddedPreset.h"
#include "TalvoTestSupport.h"

#include "TalvoKit/Presets/HLSStreamPreset.h"
#include "TalvoKit/Values/RemoveAction.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// Deletes originals once converted, as the user may set it, and puts the
// settings back.
class DeletingOriginals final
{
public:
    DeletingOriginals()
        : m_removes(TalvoKitSettings::kit().removeOriginalFiles()),
          m_action(TalvoKitSettings::kit().removeOriginalFilesAction())
    {
        TalvoKitSettings::kit().setRemoveOriginalFiles(true);
        TalvoKitSettings::kit().setRemoveOriginalFilesAction(RemoveAction::deleteFile());
    }
    ~DeletingOriginals()
    {
        TalvoKitSettings::kit().setRemoveOriginalFiles(m_removes);
        TalvoKitSettings::kit().setRemoveOriginalFilesAction(m_action);
    }
    DeletingOriginals(const DeletingOriginals&) = delete;
    DeletingOriginals& operator=(const DeletingOriginals&) = delete;

private:
    const bool m_removes;
    const RemoveAction m_action;
};

// Mounts a tmpfs of 6 MB over the folder in a namespace of its own, copies
// the clip onto it, fills it up to the last 20 KB and runs talvo convert
// with the preset on the copy; then keeps what the volume holds beside the
// folder ("<folder>.kept/") before the namespace and its volume go. Exit
// code 77: no volume could be mounted here.
RunResult convertOnFullVolume(const QString& unshare, const QString& folder, const QString& clip, const QString& preset)
{
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=6m talvo-full \"$1\" || exit 77\n"
        "cp \"$2\" \"$1/\" || exit 78\n"
        "head -c 16777216 /dev/zero > \"$1/filler\" 2>/dev/null\n"
        "truncate -s -20K \"$1/filler\"\n"
        "\"$3\" convert --preset \"$4\" \"$1/${2##*/}\"\n"
        "status=$?\n"
        "mkdir -p \"$1.kept\" && cp -R \"$1/.\" \"$1.kept/\" 2>/dev/null\n"
        "rm -f \"$1.kept/filler\"\n"
        "exit $status\n");
    return runProgram(unshare,
                      {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                       QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"), folder, clip, talvoPath(),
                       preset});
}

TEST(TalvoFullVolume, EveryPresetFailsInWordsAndKeepsTheOriginal)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        GTEST_SKIP() << "no unshare";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString clip = makeVideo(folder.filePath(QStringLiteral("clip.mp4")), 4, QStringLiteral("640x360"));
    const QByteArray original = digest(clip);
    const QString volume = folder.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(volume));
    const AddedPreset hls(PresetClass::of<HLSStreamPreset>(), QStringLiteral("HLS Stream for the Test"));
    ASSERT_TRUE(hls.isAdded());
    const DeletingOriginals deleting;

    const QString presets[] = {QStringLiteral("HEVC (H.265)"), QStringLiteral("M4A"), QStringLiteral("Audio Book"),
                               QStringLiteral("MP3"), QStringLiteral("HLS Stream for the Test")};
    for (const QString& preset : presets) {
        SCOPED_TRACE(preset.toStdString());
        const QString kept = volume + QStringLiteral(".kept");
        QDir(kept).removeRecursively();
        const RunResult result = convertOnFullVolume(unshare, volume, clip, preset);
        if (result.exitCode == 77)
            GTEST_SKIP() << "no tmpfs can be mounted here";
        EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();
        EXPECT_TRUE(result.standardError.contains(QStringLiteral("talvo: clip.mp4: No free disk space in %1.\n").arg(volume)))
            << result.standardError.toStdString();
        EXPECT_TRUE(result.standardOutput.isEmpty()) << result.standardOutput.toStdString();
        // Nothing but the original stays on the volume, and it is whole.
        EXPECT_EQ(folderEntries(kept), QStringList{QStringLiteral("clip.mp4")});
        EXPECT_EQ(digest(kept + QStringLiteral("/clip.mp4")), original);
    }
}

} // namespace
