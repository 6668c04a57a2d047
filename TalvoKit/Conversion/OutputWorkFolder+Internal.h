#pragma once

#include "HVCore/Foundation/TreeRemoval.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

// What the work folder's own source files share and do not export: the
// names of its errors, the identity of files, and the checks of a folder
// just made.
namespace OutputWorkFolderSupport {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

QString errorText(int error);
QString kitText(const QString& key, const QVariantList& arguments);

// Removes the entry of the folder and, for a folder, what it holds; links
// are removed themselves, never followed.
using HV::TreeRemoval::removeEntry;

bool sameFile(const struct stat& one, const struct stat& other);
// Whether the descriptor is still the folder of the name in the parent.
bool isNamed(int parent, const QByteArray& name, int descriptor);
// A free-looking name of a work folder: the prefix and 16 random letters.
QString randomName();

// Whether the folder at the name is the one held, told by what it holds
// where its identity may be in doubt.
bool holdsAtName(int parent, const QByteArray& name, int folder);
// Why a work folder just made at the name in the destination cannot be used
// (none when it can): the first check it fails, in words.
std::optional<QString> unusableBecause(int destination, const QByteArray& name, int folder);
// Moves a folder onto a name that is free, never over what stands there.
int moveFolderOntoFreeName(int from, int to, const QByteArray& name);
// The names in the folder of the name, sorted (none when it cannot be read).
QList<QByteArray> entryNames(int parent, const QByteArray& name);

} // namespace OutputWorkFolderSupport
