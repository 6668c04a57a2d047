/*
 * Assembles the text that describes the running process. stateItems() gathers labelled values from
 * the set-up, the settings, the hardware facts, /proc and the binaries on disk, and reportText()
 * turns them into one string. The virtual methods feed stateItems(), so an override changes one
 * value without touching the assembly. The provider itself keeps two things between calls: its
 * construction time, from which the run time is counted, and the kernel release, cached at first
 * use.
 */
#include "HVCore/Application/ApplicationState.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Application/Version.h"
#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/ReflectablePreferences.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/SystemRelease.h"
#include "HVCore/Text/StringExtensions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <dlfcn.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The libraries of ours whose checksums the report lists.
const char* const ourLibraries[] = {"HVCore", "HVCoreUI", "Spawnery", "TalvoKit", "TalvoUIKit"};

// Feeds the open file to the hash in pieces, so a large binary is not loaded whole. The result is
// 32 lower-case hex digits, or "nil" when the path is empty, the file cannot be opened or reading
// fails.
QString fileChecksum(const QString& path)
{
    QFile file(path);
    // The empty path is tested first, so open() is not tried on a file without a name.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("nil");
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QStringLiteral("nil");
    return QString::fromLatin1(hash.result().toHex());
}

// The folder from which the core library was loaded.
QString coreLibraryFolder()
{
    Dl_info info = {};
    // dladdr() names the loaded object that contains the given address. A function of this source
    // file serves as the probe, so the answer follows the library and not the program that uses
    // it.
    if (::dladdr(reinterpret_cast<const void*>(&fileChecksum), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// NAME from os-release, "Linux" when there is none.
QString distributionName()
{
    // A NAME that is present but empty counts as missing too.
    const std::optional<QString> name = SystemRelease::field(QStringLiteral("NAME"));
    return name && !name->isEmpty() ? *name : QStringLiteral("Linux");
}

// Without an application object there is no thread to compare with, so the check passes.
void assertMainThread()
{
    HVAssert([] { return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread(); },
             QStringLiteral("The application-state report is made on the main thread"));
}

} // namespace

// The run time in the report counts from here, so the provider should be made early in the
// program's start.
BasicApplicationStateProvider::BasicApplicationStateProvider() : m_launchTime(QDateTime::currentDateTime()) {}

BasicApplicationStateProvider::~BasicApplicationStateProvider() = default;

// Two items A=1 (with the extra line feed) and B=2 give "A: 1", an empty line, then "B: 2". If the
// last item asks for the extra line feed, the text ends with it.
QString BasicApplicationStateProvider::reportText(const QList<ApplicationStateItem>& items)
{
    QStringList texts;
    texts.reserve(items.size());
    for (const ApplicationStateItem& item : items) {
        QString text = item.name + QStringLiteral(": ") + item.value;
        if (item.requiresAdditionalTrailingNewLine)
            text += QLatin1Char('\n');
        texts.append(text);
    }
    return texts.join(QLatin1Char('\n'));
}

QString BasicApplicationStateProvider::provideApplicationState()
{
    assertMainThread();
    return reportText(stateItems());
}

// The order of the list is the order in the report. An override that calls this method and appends
// puts its items after the window list.
QList<ApplicationStateItem> BasicApplicationStateProvider::stateItems()
{
    const ApplicationSetup& setup = AppSetup();
    const SettingsManager& settings = SettingsManager::shared();
    const HardwareInformation& hardware = HardwareInformation::shared();
    // Milliseconds become fractional seconds: 1500 ms gives 1.5.
    const double runTime = double(m_launchTime.msecsTo(QDateTime::currentDateTime())) / 1000.0;
    // The date can be absent, for example in a process whose start-up does not count the launch;
    // the present moment then stands in.
    const QDateTime firstInstallation = settings.firstInstallationDate().value_or(QDateTime::currentDateTime());

    // The installation date is converted to UTC before formatting because "+0000" is fixed text in
    // the pattern, not a computed offset. The traditional size format divides by 1024 but writes
    // kB and MB, so 1,572,864 bytes read as "1.5 MB" in an English locale.
    QList<ApplicationStateItem> items{
        {QStringLiteral("Version"), false,
         setup.applicationVersionNumber() + QStringLiteral(" (") + setup.applicationBuildNumber() + QLatin1Char(')')},
        {QStringLiteral("OS Version"), false, osVersion()},
        {QStringLiteral("Hardware"), false, hardware.deviceModelIdentifier()},
        {QStringLiteral("Locale"), false, QLocale::system().name()},
        {QStringLiteral("Build Type"), false, setup.buildType().rawValue},
        {QStringLiteral("Memory Usage"), false,
         QLocale::system().formattedDataSize(qint64(memoryUsage()), 1, QLocale::DataSizeTraditionalFormat)},
        {QStringLiteral("Run Time"), false, TimeUtilities::timeString(runTime, true, false, 100)},
        {QStringLiteral("Launch Count"), false, QString::number(settings.launchCount())},
        {QStringLiteral("First Installation"), false,
         firstInstallation.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))},
    };
    // Without an installed reflection the report simply lacks this item.
    if (const std::shared_ptr<ReflectablePreferences> reflection = ReflectablePreferences::installedForSharedStore())
        items.append(reflection->preferencesStateItem());
    // Made once and used twice: the combined hash is the digest of this item's very text, so it
    // changes when a listed checksum or library name changes. Comparing that one value is enough
    // to compare two sets of binaries.
    const ApplicationStateItem binaries = createBinaryMD5sApplicationStateItem();
    items.append({QStringLiteral("Binary Hashes Combined"), false, HV::String::md5Digest(binaries.value)});
    items.append(binaries);
    // The leading line feed puts the first window below the label, and each line gets a tab.
    // Without windows the value is this line feed alone.
    QString windows = QStringLiteral("\n");
    const QStringList windowLines = windowDescriptions();
    QStringList tabbed;
    for (const QString& line : windowLines)
        tabbed.append(QLatin1Char('\t') + line);
    windows += tabbed.join(QLatin1Char('\n'));
    items.append({QStringLiteral("Window List"), true, windows});
    return items;
}

quint64 BasicApplicationStateProvider::memoryUsage()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        // The file holds page counts separated by spaces, and simplified() removes the line feed
        // at the end. The second field is the resident set: 5000 pages of 4096 bytes give
        // 20,480,000 bytes.
        const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
        bool ok = false;
        // With fewer than two fields `ok` stays false, so a short file ends in the logged 0 just
        // like a number that cannot be parsed.
        const quint64 residentPages = fields.size() > 1 ? fields.at(1).toULongLong(&ok) : 0;
        // sysconf() reports failure as -1, which must be caught before the cast to an unsigned
        // type.
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (ok && pageSize > 0)
            return residentPages * quint64(pageSize);
    }
    HVLog("Can't get memory usage.");
    return 0;
}

QString BasicApplicationStateProvider::osBuildNumber()
{
    if (!m_osBuildNumber) {
        struct utsname names = {};
        m_osBuildNumber = ::uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QStringLiteral("???");
    }
    return *m_osBuildNumber;
}

QString BasicApplicationStateProvider::osVersion()
{
    const HardwareInformation& hardware = HardwareInformation::shared();
    QString text = distributionName() + QLatin1Char(' ') + Version::currentOS().versionString() + QStringLiteral(" (")
                   + osBuildNumber() + QStringLiteral(") - ") + hardware.architectureName();
    // The architecture name is that of the build, not of the machine. An x86-64 build translated
    // on an ARM kernel therefore reads "x86-64 (translated)".
    if (!hardware.runsNatively())
        text += QStringLiteral(" (translated)");
    text += QStringLiteral(" (") + QString::number(QThread::idealThreadCount()) + QStringLiteral(" cores)");
    return text;
}

// Overrides return plain lines; stateItems() adds the tabs and line feeds.
QStringList BasicApplicationStateProvider::windowDescriptions()
{
    return {};
}

ApplicationStateItem BasicApplicationStateProvider::binaryMD5sItem(const QString& mainExecutable,
                                                                   const QStringList& libraries)
{
    QStringList sorted = libraries;
    // Sorting by file name makes the text, and so the combined hash, independent of the order in
    // which the libraries were given and of their folders.
    std::sort(sorted.begin(), sorted.end(), [](const QString& first, const QString& second) {
        return QFileInfo(first).fileName() < QFileInfo(second).fileName();
    });
    QStringList lines;
    for (const QString& library : sorted)
        lines.append(QLatin1Char('\t') + QFileInfo(library).fileName() + QStringLiteral(": ") + fileChecksum(library));
    // The line feed after the main checksum is written even when there are no libraries.
    return {QStringLiteral("Binary MD5s"), true,
            QStringLiteral("\n\tMain: ") + fileChecksum(mainExecutable) + QLatin1Char('\n') + lines.join(QLatin1Char('\n'))};
}

ApplicationStateItem BasicApplicationStateProvider::createBinaryMD5sApplicationStateItem()
{
    // Checked here too, because this static method can be called without going through
    // provideApplicationState().
    assertMainThread();
    QStringList libraries;
    const QString folder = coreLibraryFolder();
    // An empty folder would make the paths below start at the file system's root, so no library is
    // looked up then.
    if (!folder.isEmpty()) {
        for (const char* name : ourLibraries) {
            const QString path = folder + QStringLiteral("/lib") + QString::fromLatin1(name) + QStringLiteral(".so");
            // A library that does not exist is left out, while one that exists but cannot be read
            // is listed as "nil".
            if (QFileInfo(path).isFile())
                libraries.append(path);
        }
    }
    // The program's path needs an application object; without one the empty path becomes "nil" in
    // the checksum line.
    const QString mainExecutable = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return binaryMD5sItem(mainExecutable, libraries);
}
