#include "HVCore/Foundation/FileSaving.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

// Lowers the largest file this process may write, and ignores the signal
// that a write past it would send; puts both back.
class FileSizeLimit final
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

} // namespace

// A write the volume refuses gives the system's cause, not "Unknown error",
// and leaves the earlier file whole; a folder that went away is said; a
// write that succeeds gives no cause.
TEST(FileSaving, AFailedWriteNamesItsCause)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    EXPECT_EQ(HV::FileSaving::saveAtomically(path, "earlier"), std::nullopt);
    {
        const FileSizeLimit limit(1000);
        EXPECT_EQ(HV::FileSaving::saveAtomically(path, QByteArray(5000, 'x')), QStringLiteral("File too large"));
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    EXPECT_EQ(HV::FileSaving::saveAtomically(folder.filePath(QStringLiteral("gone/out.png")), "x"),
              QStringLiteral("the destination folder no longer exists"));
}
