#pragma once

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

// The media kit's entry point. Every process that uses the kit calls
// initialize() once, early, on the main thread: the application with
// readOnly false, the conversion helper with true. Start-up, in this order:
// registers the kit's texts, stores the read-only flag, loads the settings
// mirror into the kit's store (filling in only what the store lacks, and
// writing nothing when read-only), makes the preset registry and, in store
// builds, the store of chosen programs, starts the process runner on the
// kit's store (Spawnery::initialize: its custom FFmpeg path, which the
// conversion helper reads too), binds the conversions to their task queues
// and the metadata queue to the conversions' limit, makes the folder of
// ffmpegBinaryURL(); then, unless read-only, outside store builds moves a
// custom FFmpeg path that an earlier launch kept in the application's store
// into the kit's store and an FFmpeg placed at ffmpegBinaryURL() into the
// custom FFmpeg path once ("HVDidAutomaticallyMigrateFFmpegToTalvoKit"),
// starts listing FFmpeg's encoders in the background (the registry lists on
// first use otherwise) and rewrites the mirror 0.3 seconds after the last
// of a run of changes to the kit's store.
namespace TalvoKit {

void initialize(bool readOnly);
// The kit's shut-down, before the program ends: the kit's long-lived
// children (the ExifTool workers) end, and the frames extracted from
// animations are removed. Main thread.
QCoro::Task<> shutDown();
// Whether the kit was opened read-only (as the conversion helper opens it).
bool isReadOnly();

// The kit's shared folder: ~/.config/halvard/group.halvard.TalvoKit.
QUrl talvoKitGroupContainerFolderURL();
// <container>/Library/Binaries/ffmpeg; its folder is made on first use.
QUrl ffmpegBinaryURL();
// <container>/Library/Preferences/TalvoKit.plist: the settings mirror.
QUrl userDefaultsBackupURL();

// The presets, custom groups, drop zones and kit settings as an XML
// property list, for a backup file; works read-only too. Throws
// PropertyListEncodingError when they cannot be written. Main thread.
QByteArray backupData();
// Replaces the presets, custom groups and drop zones with those of a backup
// file and writes its settings. Throws ConcreteLocalizedError "TalvoKit has
// been opened as read-only." before reading anything in a read-only kit, and
// otherwise what Backup::fromFile throws (then nothing has changed). Main
// thread.
void restoreFromBackup(const QUrl& url);

} // namespace TalvoKit
