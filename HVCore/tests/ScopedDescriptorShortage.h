#pragma once

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

// Leaves the process only `left` free descriptors while it lives: the soft
// open-file limit is lowered a little above the descriptors in use and the
// rest is filled with /dev/null; puts back the limit and closes what it
// opened. Children started meanwhile inherit the lowered limit.
class ScopedDescriptorShortage final
{
public:
    explicit ScopedDescriptorShortage(int left)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        int highest = 0;
        for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System))
            highest = std::max(highest, entry.toInt());
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, rlim_t(highest) + 1 + 64);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_fillers.push_back(descriptor);
        for (int freed = 0; freed < left && !m_fillers.empty(); ++freed) {
            ::close(m_fillers.back());
            m_fillers.pop_back();
        }
    }
    ~ScopedDescriptorShortage() { end(); }
    ScopedDescriptorShortage(const ScopedDescriptorShortage&) = delete;
    ScopedDescriptorShortage& operator=(const ScopedDescriptorShortage&) = delete;

    // Ends the shortage before the scope does.
    void end()
    {
        for (const int descriptor : m_fillers)
            ::close(descriptor);
        m_fillers.clear();
        if (m_saved.rlim_max != 0)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved{};
    std::vector<int> m_fillers;
};
