#include "HVCore/Foundation/FileSaving.h"

#include "HVCore/tests/ScopedFileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A write the volume refuses gives the system's cause, not "Unknown error",
// and leaves the earlier file whole; a folder that went away is said; a
// write that succeeds gives no cause.
TEST(FileSaving, AFailedWriteNamesItsCause)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("out.png"));
    EXPECT_EQ(HV::FileSaving::saveAtomically(path, "earlier"), std::nullopt);
    {
        const ScopedFileSizeLimit limit(1000);
        EXPECT_EQ(HV::FileSaving::saveAtomically(path, QByteArray(5000, 'x')), QStringLiteral("File too large"));
    }
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    EXPECT_EQ(HV::FileSaving::saveAtomically(folder.filePath(QStringLiteral("gone/out.png")), "x"),
              QStringLiteral("the destination folder no longer exists"));
}
