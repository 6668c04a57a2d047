/*
 * Gives the harnesses one process-wide setup and one temporary folder, shared by the settings
 * paths and the scratch files. The first prepare() call does the work and later calls return at
 * once, so a harness can call it for every input.
 */
#include "fuzz/FuzzSupport.h"

#include "HVCore/Logging/HVDebugLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Log entries are made as in a program with logging on, then dropped.
class DiscardingLog final : public HVDebugLogProxy
{
public:
    void clearLog() override {}
    void flushLog() override { std::fflush(stdout); }
    bool isLoggingEnabled() const override { return true; }
    void setLoggingEnabled(bool) override {}
    QString logFileURL() const override { return QStringLiteral("/dev/null"); }
};

// Made on first use and removed at normal exit; an abort leaves it behind.
QTemporaryDir& privateFolder()
{
    static QTemporaryDir folder;
    return folder;
}

} // namespace

namespace FuzzSupport {

void prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const QString home = privateFolder().path();
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QCoreApplication keeps references to these, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "talvo-fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit, Qt's own globals go first, and an
    // application taken down after them uses freed memory.
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
    HVDebugLog::setLogProxy(std::make_shared<DiscardingLog>());
    if (qgetenv("TALVO_FUZZ_LOG") != "1") {
        // Text still buffered goes to the old output; flushed after dup2, it would be lost.
        std::fflush(stdout);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
    }
}

QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QString scratchFile(const QString& name, const QByteArray& contents)
{
    const QString path = QDir(privateFolder().path()).filePath(name);
    QFile file(path);
    // Truncating keeps the tail of a longer earlier input out of a shorter one. The file is closed
    // before the caller gets the path.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
    return path;
}

} // namespace FuzzSupport
