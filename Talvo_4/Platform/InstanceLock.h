#pragma once

#include <QString>

// Tells whether other instances of the application run: every instance
// holds a shared lock on one file for its whole life.
namespace InstanceLock {

// Takes the process's shared lock on the file (made when missing) and
// answers whether no other instance held it at that moment. Called once.
bool acquire(const QString& path);

} // namespace InstanceLock
