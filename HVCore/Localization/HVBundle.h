#pragma once

#include <QHash>
#include <QString>

// The resources of one library or program: a folder under which its string
// tables and data files live, normally a Qt resource root such as
// ":/HVCore". Any folder on disk serves as well (tests, tools).
class HVBundle final
{
public:
    // The bundle whose resources lie under `rootPath`.
    static HVBundle at(const QString& rootPath);
    // The core library's own resources, ":/HVCore".
    static HVBundle core();
    // The running application's resources; ":/Talvo" unless the program
    // names its own at start-up.
    static HVBundle main();
    static void setMain(const HVBundle& bundle);
    // The bundle of the enclosing application, in which the programs that
    // ship with it are found: the main bundle.
    static HVBundle application();

    const QString& rootPath() const { return m_rootPath; }
    // The path of a resource inside the bundle.
    QString resourcePath(const QString& relativePath) const;
    // The path of a program shipped with the application, found from the
    // running executable's folder: ../libexec in the build tree, then
    // ../libexec/talvo, the installed layout; never through PATH. When
    // neither holds the program, the first place, so that an error names it.
    static QString auxiliaryExecutablePath(const QString& name);
    // The same lookup from the folder of another executable.
    static QString auxiliaryExecutablePath(const QString& name, const QString& executableFolder);
    // The text log lines use for the bundle.
    QString description() const;

    bool operator==(const HVBundle& other) const { return m_rootPath == other.m_rootPath; }

private:
    explicit HVBundle(QString rootPath);

    QString m_rootPath;
};

inline size_t qHash(const HVBundle& bundle, size_t seed = 0)
{
    return qHash(bundle.rootPath(), seed);
}
