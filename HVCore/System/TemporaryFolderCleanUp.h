#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <thread>

// Clears what ended runs left in the folder every run shares (see
// TemporaryDirectoryManager), beside the thread that asks.
//
// A run folder goes only when its lock can be taken: its run has ended (or
// was killed), and a live run's, this one's too, is never touched, however
// long the removal takes. Other entries are what runs of an older layout
// kept beside the run folders; they go only when the caller says no other
// instance runs. The folder's entries are taken when the clean-up is made,
// on the caller's thread. The removal runs on a thread of its own, through
// descriptors, never following a link; it stops between two entries when the
// clean-up goes, which waits for it: nothing of it outlives its owner.
class TemporaryFolderCleanUp final
{
public:
    // What becomes of the entries that are not run folders.
    enum class OtherEntries { kept, removed };

    explicit TemporaryFolderCleanUp(const QString& folder, OtherEntries others = OtherEntries::removed);
    // The removal is asked to stop and waited for (the jthread's own end).
    ~TemporaryFolderCleanUp();

    TemporaryFolderCleanUp(const TemporaryFolderCleanUp&) = delete;
    TemporaryFolderCleanUp& operator=(const TemporaryFolderCleanUp&) = delete;

    // The folder's entries, as taken at the start.
    const QList<QByteArray>& entries() const { return m_entries; }
    // Waits until the removal has ended.
    void wait();

private:
    int m_folder = -1;
    QList<QByteArray> m_entries;
    std::jthread m_removal;
};
