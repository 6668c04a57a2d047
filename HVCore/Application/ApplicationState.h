#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One labelled line of the application-state report.
struct ApplicationStateItem final
{
    QString name;
    // An extra line feed follows the item (for values of several lines).
    bool requiresAdditionalTrailingNewLine = false;
    QString value;
};

// Describes the running program in support and crash reports.
class ApplicationStateProvider
{
public:
    virtual ~ApplicationStateProvider() = default;
    // The whole report as text.
    virtual QString provideApplicationState() = 0;
};

// The report of every program: version, system, hardware, memory, run time,
// launch history, settings, checksums of our binaries, windows. Programs add
// items by overriding stateItems(). Main thread.
class BasicApplicationStateProvider : public ApplicationStateProvider
{
public:
    BasicApplicationStateProvider();
    ~BasicApplicationStateProvider() override;

    // "name: value" per item, an extra line feed after items that ask for
    // one, items joined with line feeds.
    QString provideApplicationState() override;
    virtual QList<ApplicationStateItem> stateItems();

    // Resident memory in bytes (/proc/self/statm); 0, logged, when unknown.
    virtual quint64 memoryUsage();
    // The kernel release (uname), read once; "???" when unknown.
    virtual QString osBuildNumber();
    // "Debian GNU/Linux 12.0.0 (6.1.0-18-amd64) - x86-64 (8 cores)".
    virtual QString osVersion();
    // The window lines of the "Window List" item; a program without windows
    // has none.
    virtual QStringList windowDescriptions();

    // "\n\tMain: <md5>\n" and one "\t<library file>: <md5>" line per library
    // of ours beside the core library, sorted by file name; "nil" for a file
    // that cannot be read.
    static ApplicationStateItem createBinaryMD5sApplicationStateItem();
    // The same for given files (tests).
    static ApplicationStateItem binaryMD5sItem(const QString& mainExecutable, const QStringList& libraries);

    const QDateTime& launchTime() const { return m_launchTime; }

    // Joins items the way the report does.
    static QString reportText(const QList<ApplicationStateItem>& items);

private:
    QDateTime m_launchTime;
    std::optional<QString> m_osBuildNumber;
};
