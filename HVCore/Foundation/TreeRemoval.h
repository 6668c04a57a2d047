#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stop_token>

// Removal of a folder's entries through descriptors: each entry is reached
// relative to the folder that holds it, a folder is opened without following
// a link, and a link is removed itself, never what it leads to; no path is
// looked up again on the way down. Entries that cannot be removed are left.
// Any thread.
namespace HV::TreeRemoval {

// The names of the entries of the folder `name` in the folder open at
// `parent` ("." for that folder itself), hidden ones too, in byte order,
// read through a descriptor of their own (the one given keeps its place);
// none when it cannot be read or `name` is a link.
QList<QByteArray> entryNames(int parent, const QByteArray& name = QByteArrayLiteral("."));

// Removes the entry `name` of the folder open at `parent` and, for a
// folder, what it holds. Stops between two entries once `stop` is asked to,
// leaving the rest. Whether the entry is gone.
bool removeEntry(int parent, const char* name, std::stop_token stop = {});

// Removes what the folder open at `folder` holds, the folder itself staying,
// as above. Whether it is empty now.
bool removeContents(int folder, std::stop_token stop = {});

// Removes what stands at the path as removeEntry() does: a folder with what
// it holds, a link itself (never what it leads to). The folders above it
// are looked up once. Whether nothing stands there any more (true when
// nothing stood there).
bool removeTree(const QString& path, std::stop_token stop = {});

} // namespace HV::TreeRemoval
