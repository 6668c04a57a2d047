/*
 * Names resource folders and builds paths beneath them, without opening any resource. The
 * process-wide main bundle is one static object that main and setMain reach under a mutex; main
 * returns a copy, so a later setMain does not alter bundles already handed out.
 */
#include "HVCore/Localization/HVBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <mutex>

namespace {

std::mutex& mainBundleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call only with mainBundleMutex held, as the reference leads to the shared object.
HVBundle& mainBundle()
{
    static HVBundle bundle = HVBundle::at(QStringLiteral(":/Talvo"));
    return bundle;
}

} // namespace

HVBundle::HVBundle(QString rootPath) : m_rootPath(std::move(rootPath))
{
    // ":/HVCore/" becomes ":/HVCore", so both spellings compare and hash alike; the length limit
    // keeps the bare root ":/" whole.
    while (m_rootPath.size() > 2 && m_rootPath.endsWith(QLatin1Char('/')))
        m_rootPath.chop(1);
}

HVBundle HVBundle::at(const QString& rootPath)
{
    return HVBundle(rootPath);
}

HVBundle HVBundle::core()
{
    return HVBundle(QStringLiteral(":/HVCore"));
}

HVBundle HVBundle::main()
{
    const std::lock_guard lock(mainBundleMutex());
    return mainBundle();
}

void HVBundle::setMain(const HVBundle& bundle)
{
    const std::lock_guard lock(mainBundleMutex());
    mainBundle() = bundle;
}

HVBundle HVBundle::application()
{
    return main();
}

QString HVBundle::resourcePath(const QString& relativePath) const
{
    return m_rootPath + QLatin1Char('/') + relativePath;
}

QString HVBundle::auxiliaryExecutablePath(const QString& name)
{
    return auxiliaryExecutablePath(name, QCoreApplication::applicationDirPath());
}

QString HVBundle::auxiliaryExecutablePath(const QString& name, const QString& executableFolder)
{
    // From /opt/app/bin the candidates for "tool" are /opt/app/libexec/tool and
    // /opt/app/libexec/talvo/tool.
    const QString first = QDir::cleanPath(executableFolder + QStringLiteral("/../libexec/") + name);
    const QString installed = QDir::cleanPath(executableFolder + QStringLiteral("/../libexec/talvo/") + name);
    for (const QString& candidate : {first, installed}) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return first;
}

QString HVBundle::description() const
{
    return QStringLiteral("HVBundle <") + m_rootPath + QLatin1Char('>');
}
