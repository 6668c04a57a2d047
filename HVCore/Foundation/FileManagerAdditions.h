#pragma once

#include <QList>
#include <QUrl>

namespace HV::FileManager {

// The immediate entries of the folder (files, folders, hidden entries), in
// the file system's order. A missing or unreadable folder, or a URL that is
// no folder, gives an empty list.
QList<QUrl> directoryContents(const QUrl& folder);

namespace Directories {

// The user's data folder (~/.local/share), created when missing. Callers add
// their own subfolder. A folder that cannot be located or created stops the
// process.
QUrl applicationSupportDirectory();

// The application's private temporary folder, the one folder that
// TemporaryDirectoryManager makes (mode 0700): $XDG_RUNTIME_DIR/<name> when
// that is set, else <system temp>/<name>-<uid>. The name is the program's
// identifier, or the process name for a plain command-line program. A
// failed creation is ignored: later file operations in the folder fail on
// their own.
QUrl temporaryDirectory();

} // namespace Directories

} // namespace HV::FileManager
