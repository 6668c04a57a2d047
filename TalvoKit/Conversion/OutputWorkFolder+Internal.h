#pragma once

#include "HVCore/Foundation/FolderFlags.h"
#include "HVCore/Foundation/HeldFileName.h"
#include "HVCore/Foundation/TreeRemoval.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

// What the work folder's own source files share and do not export: the
// names of its errors, the identity of files, and the checks of a folder
// just made.
namespace OutputWorkFolderSupport {

using HV::folderFlags;

QString errorText(int error);
QString kitText(const QString& key, const QVariantList& arguments);

// Removes the entry of the folder and, for a folder, what it holds; links
// are removed themselves, never followed.
using HV::TreeRemoval::removeEntry;

using HV::HeldFileName::isSameFile;
// Whether the descriptor is still the folder of the name in the parent.
inline bool isNamed(int parent, const QByteArray& name, int descriptor)
{
    return HV::HeldFileName::isAt(descriptor, parent, name);
}
// A free-looking name of a work folder: the prefix and 16 random letters.
QString randomName();

// Whether the folder at the name is the one held, told by what it holds
// where its identity may be in doubt.
bool holdsAtName(int parent, const QByteArray& name, int folder);
// Who else may change what a work folder holds, as read back once it is
// made private: nobody; other users, on a volume where no link can be made
// (what they could do there they could do to the finished output as well);
// other users, who could plant a link at a name a writer opens.
enum class Reach { userAlone, othersWithoutLinks, others };
// Why a work folder just made at the name in the destination cannot be used
// (none when it can): the first check it fails, in words. `reach` is set to
// who else may change what it holds.
std::optional<QString> unusableBecause(int destination, const QByteArray& name, int folder, Reach& reach);
// Closes the descriptors that are open (>= 0), errno kept as it was.
inline void closeKeepingError(std::initializer_list<int> descriptors)
{
    const int error = errno;
    for (const int descriptor : descriptors) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    errno = error;
}
// The modes of what a copy makes: its user's alone (0700 a folder, 0600 a
// file), or its source's permission bits as the umask lets them.
enum class CopiedModes { own, sources };
// Copies the entry `fromName` of the folder open at `fromParent` to the
// name `toName` in the folder open at `toParent`: a folder with what it
// holds, a regular file with its bytes, times and user's attributes (as
// copyFileOnto()), each made anew and never over what stands at its name,
// and no link followed; links and other entries are left out. False with
// errno set when a step fails.
bool copyEntry(int fromParent, const char* fromName, int toParent, const char* toName, CopiedModes modes);
// Copies what the folder open at `from` holds into the folder open at `to`,
// entry by entry as copyEntry().
bool copyEntries(int from, int to, CopiedModes modes);
// Copies the regular file's bytes, its times and its user's extended
// attributes onto the file open at `to` (written from its start and cut to
// the length); false with errno set when a step fails.
bool copyFileOnto(int from, int to);
// Moves a folder (`fromName` in `from`) onto a name that is free, never over
// what stands there.
int moveFolderOntoFreeName(int from, const QByteArray& fromName, int to, const QByteArray& name);
// The names in the folder of the name, sorted (none when it cannot be read).
using HV::TreeRemoval::entryNames;

// Holds back the few descriptors a removal of a work folder needs, as far as
// the process still has them (OutputWorkFolder+Removal).
void refillReserve();
// Removes the work folder held at `folder` from the destination folder,
// under `name` or the name it has now; where the walk fails (the process
// may have no descriptor left for it), the reserve is let go for a second. Whether nothing
// of it is left at any name there (errno set when something is).
bool removeWorkFolder(int destination, int folder, QByteArray name);
// Keeps a work folder that could not be removed (its descriptors, which it
// takes, and its name) for removeLeftovers.
void holdLeftover(int destination, int folder, QByteArray name);
// Removes the work folders kept, as far as it can now.
void removeLeftovers();
// The folder of the writers' links of a conversion's key (in the private
// temporary folder, or the user's cache folder when that is full), chosen
// once for the key.
QString linkFolderPath(const QString& key);

} // namespace OutputWorkFolderSupport
