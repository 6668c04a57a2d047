#include "HVCore/System/TemporaryFolderCleanUp.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

TemporaryFolderCleanUp::TemporaryFolderCleanUp(const QString& folder)
    : m_entries(TemporaryDirectoryManager::Internals::entryNames(folder))
{
    if (m_entries.isEmpty())
        return;
    m_removal = std::jthread([folder, entries = m_entries](std::stop_token stop) {
        TemporaryDirectoryManager::Internals::removeEntries(folder, entries, stop);
    });
}

void TemporaryFolderCleanUp::wait()
{
    if (m_removal.joinable())
        m_removal.join();
}
