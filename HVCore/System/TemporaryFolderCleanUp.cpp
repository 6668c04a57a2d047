/*
 * Takes the folder's entries on the caller's thread, then passes the descriptor and a copy of the
 * list to a removal thread. The destructor ends that thread before closing the descriptor it works
 * through.
 */
#include "HVCore/System/TemporaryFolderCleanUp.h"

#include "HVCore/Foundation/FolderFlags.h"
#include "HVCore/Foundation/TreeRemoval.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

TemporaryFolderCleanUp::TemporaryFolderCleanUp(const QString& folder, OtherEntries others)
    : m_folder(::open(QFile::encodeName(folder).constData(), HV::folderFlags))
{
    // A folder that cannot be opened, like an empty one, starts no thread, so wait() and the
    // destructor find nothing to join.
    if (m_folder < 0)
        return;
    m_entries = HV::TreeRemoval::entryNames(m_folder);
    if (m_entries.isEmpty())
        return;
    m_removal = std::jthread([descriptor = m_folder, entries = m_entries, others](std::stop_token stop) {
        using Internals = TemporaryDirectoryManager::Internals;
        for (const QByteArray& name : entries) {
            if (stop.stop_requested())
                return;
            // Only notOne reaches the plain removal: a live run's folder, or one left half
            // removed, is not tried again here.
            if (Internals::removeIfEndedRun(descriptor, name, stop) == Internals::RunFolderState::notOne
                && others == OtherEntries::removed)
                HV::TreeRemoval::removeEntry(descriptor, name.constData(), stop);
        }
    });
}

TemporaryFolderCleanUp::~TemporaryFolderCleanUp()
{
    // After wait() the thread is no longer joinable. Closing before the join could let the
    // descriptor's number be reused while entries are still being removed through it.
    if (m_removal.joinable()) {
        m_removal.request_stop();
        m_removal.join();
    }
    if (m_folder >= 0)
        ::close(m_folder);
}

void TemporaryFolderCleanUp::wait()
{
    if (m_removal.joinable())
        m_removal.join();
}
