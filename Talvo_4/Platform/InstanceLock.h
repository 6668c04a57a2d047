#pragma once

#include <QString>

// Tells whether other instances of the application run: every instance
// holds a shared lock on one file for its whole life.
namespace InstanceLock {

// Takes the process's shared lock on the file (made when missing, never
// through a link at its name) and answers whether no other instance held it
// at that moment; false too, after a log line, when the file cannot be
// opened (a link, or no folder for it). Called once.
bool acquire(const QString& path);

} // namespace InstanceLock
