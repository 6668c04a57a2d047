#pragma once

#include <QString>
#include <QStringList>

#include <thread>

// Clears what earlier runs left in a folder, beside the thread that asks.
//
// The folder's entries are taken when the clean-up is made, on the caller's
// thread, so whatever the running program puts there afterwards is never
// touched, however late the removal gets to run. The removal runs on a thread
// of its own; it stops between two entries when the clean-up goes, which
// waits for it: nothing of it outlives its owner.
class TemporaryFolderCleanUp final
{
public:
    explicit TemporaryFolderCleanUp(const QString& folder);
    // The removal is asked to stop and waited for (the jthread's own end).
    ~TemporaryFolderCleanUp() = default;

    TemporaryFolderCleanUp(const TemporaryFolderCleanUp&) = delete;
    TemporaryFolderCleanUp& operator=(const TemporaryFolderCleanUp&) = delete;

    // The entries left by earlier runs, as taken at the start.
    const QStringList& entries() const { return m_entries; }
    // Waits until every entry is removed.
    void wait();

private:
    QStringList m_entries;
    std::jthread m_removal;
};
