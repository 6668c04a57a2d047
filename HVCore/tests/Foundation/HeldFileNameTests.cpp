#include "HVCore/Foundation/HeldFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

// A held file is at its name only while the name's own entry is that file:
// not once it was moved away and another took the name, not through a link
// put at the name, not once it was removed.
TEST(HeldFileName, IsAtTheNameOnlyWhileTheNameIsThatFile)
{
    const struct {
        const char* what;
        void (*change)(const QString& folder);
        bool isAt;
    } cases[] = {
        {"unchanged", [](const QString&) {}, true},
        {"moved away, another file at the name",
         [](const QString& folder) {
             QFile::rename(folder + "/held", folder + "/away");
             QFile other(folder + "/held");
             (void)other.open(QIODevice::WriteOnly);
         },
         false},
        {"moved away, a link to it at the name",
         [](const QString& folder) {
             QFile::rename(folder + "/held", folder + "/away");
             QFile::link(folder + "/away", folder + "/held");
         },
         false},
        {"removed", [](const QString& folder) { QFile::remove(folder + "/held"); }, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("held")));
        const int held = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(held, 0);
        const int parent = ::open(QFile::encodeName(folder.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(parent, 0);
        testCase.change(folder.path());
        EXPECT_EQ(HV::HeldFileName::isAt(held, parent, QByteArrayLiteral("held")), testCase.isAt);
        EXPECT_EQ(HV::HeldFileName::isAt(held, AT_FDCWD, path), testCase.isAt);
        ::close(parent);
        ::close(held);
    }
}
