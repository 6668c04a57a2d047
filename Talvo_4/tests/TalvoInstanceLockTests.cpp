// The end-to-end case of a link planted at the instance lock's name in a
// temporary folder that other users may write.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace TalvoTestSupport;

// With no runtime folder, the instance lock is named after the private
// temporary folder: "com.halvard.Talvo-<uid>.lock". A link planted at that
// name in the temp folder is left as it is and what it points to is never
// made; the lock lies in a private folder instead, in the temp folder when
// it is sticky, else in the user's cache folder.
TEST(TalvoInstanceLock, ALinkPlantedAtTheLockNameIsNotFollowed)
{
    const QString uid = QString::number(::getuid());
    const QString lockName = QStringLiteral("com.halvard.Talvo-") + uid + QStringLiteral(".lock");
    const QString privateName = QStringLiteral("com.halvard.Talvo-instances-") + uid;
    struct Case
    {
        const char* name;
        mode_t mode;
        QString lockFolder; // relative to the test's folder
    };
    const Case cases[] = {
        {"sticky and open to all", 01777, QStringLiteral("tmp/") + privateName},
        {"open to all", 0777, QStringLiteral("home/.cache/") + privateName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDir at(folder.path());
        ASSERT_TRUE(at.mkdir(QStringLiteral("home")) && at.mkdir(QStringLiteral("tmp")));
        ASSERT_EQ(::chmod(QFile::encodeName(at.filePath(QStringLiteral("tmp"))).constData(), c.mode), 0);
        const QString target = at.filePath(QStringLiteral("target"));
        const QString planted = at.filePath(QStringLiteral("tmp/") + lockName);
        ASSERT_TRUE(QFile::link(target, planted));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), at.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("TMPDIR"), at.filePath(QStringLiteral("tmp")));
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.remove(QString::fromLatin1(name));
        const RunResult result = runProgram(talvoPath(), {QStringLiteral("presets")}, {}, environment, folder.path());

        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
        const QFileInfo lock(at.filePath(c.lockFolder + QLatin1Char('/') + lockName));
        EXPECT_TRUE(lock.isFile() && !lock.isSymLink()) << lock.filePath().toStdString();
    }
}
