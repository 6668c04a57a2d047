// `talvo convert` with "Remove original files" on acts on an original once
// its output passed the check, a folder output's (the frames of Video to
// Images) as a file's; an original that stays is said in words on standard
// error, and the run still lists its output. An output whose metadata could
// not be copied keeps its original, which may hold the only copy of it.

#include "TalvoTestSupport.h"

#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Values/RemoveAction.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

// Runs the converter once for each row of a table, with removal of originals switched on, and
// compares the files left behind and the words on standard error with what the row expects. The
// test and the program are separate processes that meet in stored settings: the row's action and
// ExifTool path are stored first, then the program is started. Those settings outlive the test, so
// scope guards put the earlier values back. Every row has its own input, output and working
// folders inside one temporary folder, so no row sees the files of another.
TEST(TalvoOriginals, AnOriginalGoesOnceItsOutputPassedTheCheckAndOneThatStaysIsSaid)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TalvoKitSettings settings = TalvoKitSettings::kit();
    const bool removed = settings.removeOriginalFiles();
    const RemoveAction action = settings.removeOriginalFilesAction();
    // A failed ASSERT returns from the test at once, so the old values are put back by a guard and
    // not by closing lines. Both were read before the setting is switched on below.
    const auto restored = qScopeGuard([&] {
        TalvoKitSettings kit = TalvoKitSettings::kit();
        kit.setRemoveOriginalFiles(removed);
        kit.setRemoveOriginalFilesAction(action);
    });
    settings.setRemoveOriginalFiles(true);
    // The program's own store names the ExifTool it runs.
    SettingsManager programStore(QStringLiteral("com.halvard.Talvo"));
    // The init-capture reads the stored path here, before the loop overwrites it. The store is
    // held by reference, which works because it is declared before the guard and so is destroyed
    // after it.
    const auto exifToolRestored = qScopeGuard([&programStore, chosen = programStore.value(MetadataManager::customExifToolPathKey())] {
        programStore.setValue(MetadataManager::customExifToolPathKey(), chosen);
    });
    // An ExifTool that fails every command, staying open or not.
    const QString brokenExifTool = folder.filePath(QStringLiteral("broken-exiftool"));
    {
        QFile script(brokenExifTool);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho 'Error: this ExifTool is broken' >&2\nexit 1\n");
        // Closed before any run: the buffered text has to reach the disk, and Linux refuses to
        // execute a file that is still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A data folder whose Trash is a plain file: no Trash of the user's own.
    const QString noTrash = folder.filePath(QStringLiteral("no trash"));
    ASSERT_TRUE(QDir().mkpath(noTrash));
    {
        // Opening for writing is enough to create the empty file. With XDG_DATA_HOME set to the
        // folder around it, the user's Trash path is this file, so no Trash folder can be made
        // there.
        QFile plain(QDir(noTrash).filePath(QStringLiteral("Trash")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* what;
        QString preset;
        RemoveAction action;
        QString output;
        bool originalGoes;
        // The words expected on standard error when the original stays. Empty means that no
        // original may be reported as kept.
        QString said;
        // The defaults let a row leave out what it doesn't need: an empty data home keeps the
        // inherited environment, and an empty optional names no ExifTool of the row's own.
        QString dataHome = {};
        std::optional<QString> exifTool = {};
    } cases[] = {
        {"a file output, deleted", QStringLiteral("MP4"), RemoveAction::deleteFile(), QStringLiteral("clip.mp4"), true, {}},
        {"a folder output, deleted", QStringLiteral("Video to Images"), RemoveAction::deleteFile(), QStringLiteral("clip"),
         true, {}},
        {"a folder output, moved to the Trash", QStringLiteral("Video to Images"), RemoveAction::moveToTrash(),
         QStringLiteral("clip"), true, {}},
        {"a move into a folder that is not there", QStringLiteral("Video to Images"),
         RemoveAction::customMove(QUrl::fromLocalFile(folder.filePath(QStringLiteral("no such folder")))),
         QStringLiteral("clip"), false,
         QStringLiteral("clip.mov: The original “clip.mov” was kept: “clip.mov” couldn't be moved because the "
                        "destination folder doesn't exist.")},
        {"a move to a Trash that is a plain file", QStringLiteral("MP4"), RemoveAction::moveToTrash(),
         QStringLiteral("clip.mp4"), false,
         QStringLiteral("clip.mov: The original “clip.mov” was kept: “clip.mov” couldn't be moved to the Trash: “")
             + noTrash + QStringLiteral("/Trash” is not a folder."),
         noTrash},
        {"an output without its metadata, the original to be deleted", QStringLiteral("MP4"),
         RemoveAction::deleteFile(), QStringLiteral("clip.mp4"), false,
         QStringLiteral("clip.mov: The original “clip.mov” was kept: its output lacks its metadata."), {},
         brokenExifTool},
        {"an output without its metadata, the original to go to the Trash", QStringLiteral("MP4"),
         RemoveAction::moveToTrash(), QStringLiteral("clip.mp4"), false,
         QStringLiteral("clip.mov: The original “clip.mov” was kept: its output lacks its metadata."), {},
         brokenExifTool},
    };
    int index = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const QString inputs = folder.filePath(QStringLiteral("in%1").arg(index));
        // The index moves on here, so the first row uses in0 and out0 but working1. The names stay
        // unique because each row advances the index exactly once.
        const QString outputs = folder.filePath(QStringLiteral("out%1").arg(index++));
        ASSERT_TRUE(QDir().mkpath(inputs) && QDir().mkpath(outputs));
        const QString clip = makeVideo(QDir(inputs).filePath(QStringLiteral("clip.mov")), 1);
        TalvoKitSettings::kit().setRemoveOriginalFilesAction(testCase.action);
        // Stored for every row, also when the row names no ExifTool, so that what an earlier row
        // stored is never carried into a later one.
        programStore.setValue(MetadataManager::customExifToolPathKey(), testCase.exifTool);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!testCase.dataHome.isEmpty())
            environment.insert(QStringLiteral("XDG_DATA_HOME"), testCase.dataHome);
        // Run in a folder of its own, which no Trash ever takes for one.
        const QString working = folder.filePath(QStringLiteral("working%1").arg(index));
        ASSERT_TRUE(QDir().mkpath(working));
        const RunResult run = runProgram(talvoPath(),
                                         {QStringLiteral("convert"), QStringLiteral("--preset"), testCase.preset,
                                          QStringLiteral("--destination"), outputs, clip},
                                         {}, environment, working);
        EXPECT_TRUE(QDir(working).isEmpty());
        // An original that had to stay is no failure of the conversion: the rows that keep it
        // expect exit code 0 and the listed output as well.
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        const QString output = QDir(outputs).filePath(testCase.output);
        EXPECT_EQ(run.outputLines(), QStringList{output});
        EXPECT_TRUE(QFileInfo(output).size() > 0 || !folderEntries(output).isEmpty());
        EXPECT_EQ(QFileInfo::exists(clip), !testCase.originalGoes);
        if (testCase.said.isEmpty()) {
            EXPECT_FALSE(run.standardError.contains(QStringLiteral("was kept"))) << run.standardError.toStdString();
        } else {
            // Only looked for within the text, since standard error can hold more: the rows with
            // the broken ExifTool also expect the notice about metadata checked next.
            EXPECT_TRUE(run.standardError.contains(testCase.said)) << run.standardError.toStdString();
        }
        if (testCase.exifTool) {
            EXPECT_TRUE(run.standardError.contains(QStringLiteral("The metadata of “clip.mov” was not copied: ")))
                << run.standardError.toStdString();
        }
    }
}
