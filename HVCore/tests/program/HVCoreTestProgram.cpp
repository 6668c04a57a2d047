// A program the core library's tests start as a child process. The first
// argument names what it does; settings and logs go where XDG_CONFIG_HOME
// and XDG_DATA_HOME point.

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Application/HVCore.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <cstdio>

namespace {

const TypedKey<bool> flagKey(QStringLiteral("TestFlag"), false);
const TypedKey<qint64> countKey(QStringLiteral("TestCount"), 0);
const TypedKey<double> ratioKey(QStringLiteral("TestRatio"), 0.0);
const TypedKey<QString> nameKey(QStringLiteral("TestName"), QString());
const TypedKey<QByteArray> bytesKey(QStringLiteral("TestBytes"), QByteArray());
const TypedKey<std::optional<QDateTime>> dateKey(QStringLiteral("TestDate"), std::nullopt);
const ArrayKey<QString> namesKey(QStringLiteral("TestNames"));
const DictionaryKey<qint64> sizesKey(QStringLiteral("TestSizes"));

void print(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void start()
{
    HVCore::initialize(std::make_shared<BasicApplicationStateProvider>());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString mode = arguments.value(1);
    if (mode == QLatin1String("write-settings")) {
        start();
        SettingsManager& settings = SettingsManager::shared();
        settings.setValue(flagKey, true);
        settings.setValue(countKey, qint64(-42));
        settings.setValue(ratioKey, 2.5);
        settings.setValue(nameKey, QStringLiteral("Grüße <&>"));
        settings.setValue(bytesKey, QByteArray("\x00\x01\xfe", 3));
        settings.setValue(dateKey, std::optional<QDateTime>(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone::utc())));
        settings.setValue(namesKey, QList<QString>{QStringLiteral("a"), QStringLiteral("b")});
        settings.setValue(sizesKey, QMap<QString, qint64>{{QStringLiteral("small"), 1}, {QStringLiteral("large"), 1000}});
        print(settings.filePath());
    } else if (mode == QLatin1String("read-settings")) {
        start();
        SettingsManager& settings = SettingsManager::shared();
        print(QStringLiteral("flag=%1").arg(settings.value(flagKey)));
        print(QStringLiteral("count=%1").arg(settings.value(countKey)));
        print(QStringLiteral("ratio=%1").arg(settings.value(ratioKey)));
        print(QStringLiteral("name=%1").arg(settings.value(nameKey)));
        print(QStringLiteral("bytes=%1").arg(QString::fromLatin1(settings.value(bytesKey).toHex())));
        print(QStringLiteral("date=%1").arg(settings.value(dateKey).value_or(QDateTime()).toUTC().toString(Qt::ISODate)));
        print(QStringLiteral("names=%1").arg(settings.value(namesKey).join(QLatin1Char(','))));
        const QMap<QString, qint64> sizes = settings.value(sizesKey);
        print(QStringLiteral("sizes=%1,%2").arg(sizes.value(QStringLiteral("small"))).arg(sizes.value(QStringLiteral("large"))));
        print(QStringLiteral("launches=%1").arg(settings.launchCount()));
    } else if (mode == QLatin1String("count-up")) {
        // Raises its own counter one write at a time, as a second process
        // does with another key at the same moment.
        start();
        const TypedKey<qint64> key(arguments.value(2), 0);
        const int count = arguments.value(3).toInt();
        for (int index = 0; index < count; ++index)
            SettingsManager::shared().setValue(key, SettingsManager::shared().value(key) + 1);
    } else if (mode == QLatin1String("log")) {
        start();
        HVLog("First entry");
        HVLog("a\nb", std::nullopt, 1);
        HVLogAt(QStringLiteral("Located"), HVLogLocation{QStringLiteral("Tool::run"), QStringLiteral("Tools/Tool.cpp"), 12});
    } else if (mode == QLatin1String("switch-on")) {
        // Started with the setting off: switching on opens the file with one
        // header; off and on again writes no second one.
        start();
        int notifications = 0;
        QObject::connect(&HVDebugLog::notifier(), &HVDebugLogNotifier::debugLoggingStatusDidChange, [&] { ++notifications; });
        HVDebugLog::setLoggingEnabled(true);
        HVLog("On");
        HVDebugLog::setLoggingEnabled(false);
        HVLog("Not written");
        HVDebugLog::setLoggingEnabled(true);
        HVDebugLog::setLoggingEnabled(true);
        QCoreApplication::processEvents();
        HVLog([&] { return QStringLiteral("Notifications: %1").arg(notifications); });
        HVDebugLog::flushLog();
    } else if (mode == QLatin1String("implicit")) {
        print(ApplicationSetup::shared().applicationIdentifier());
        print(AppSetup().applicationVersionNumber());
        print(QStringLiteral("launches=%1").arg(SettingsManager::shared().launchCount()));
    } else if (mode == QLatin1String("implicit-then-initialize")) {
        print(AppSetup().applicationIdentifier());
        start();
    } else if (mode == QLatin1String("clear-log-while-off")) {
        start();
        HVLog("Before clearing");
        HVDebugLog::setLoggingEnabled(false);
        HVDebugLog::clearLog();
        print(QStringLiteral("Printed after clearing"));
        HVLog("Not written");
        HVDebugLog::setLoggingEnabled(true);
        HVLog("Written after switching on");
    } else if (mode == QLatin1String("read-only-write")) {
        start();
        auto store = SettingsManager::withFileBacking(arguments.value(2));
        store->setValue(flagKey, true);
        print(QStringLiteral("flag=%1 counter=%2").arg(store->value(flagKey)).arg(store->changeCounter()));
    } else if (mode == QLatin1String("serial-number")) {
        start();
        print(HardwareInformation::shared().serialNumber());
    } else if (mode == QLatin1String("pin-language")) {
        start();
        HVLocalizationCenter::shared().setCurrentLocalizationIdentifier(arguments.value(2));
    } else if (mode == QLatin1String("localize")) {
        start();
        print(Localized(QStringLiteral("1 minute"), HVBundle::core()));
    } else if (mode == QLatin1String("localize-first")) {
        // A text looked up before anything started: the lookup makes the
        // localization center, whose first log line starts the core.
        print(Localized(QStringLiteral("1 minute"), HVBundle::core()));
    } else if (mode == QLatin1String("log-path-first")) {
        // The log's path asked for first: making it starts the core, whose
        // logging asks for the path again.
        print(HVDebugLog::logFileURL());
    } else if (mode == QLatin1String("kit-store")) {
        start();
        SettingsManager& kit = SettingsManager::talvoKit();
        print(QStringLiteral("file-backed=%1 name=%2").arg(kit.isFileBacked()).arg(kit.value(nameKey)));
    } else if (mode == QLatin1String("temporary-folder")) {
        // Prints its run folder, the shared one and its name, leaves a file and a
        // folder in the run folder, and ends ("exit") or waits for a line
        // on its input ("wait", to be killed).
        start();
        const QString folder = TemporaryDirectoryManager::temporaryDirectoryPath();
        QFile file(folder + QStringLiteral("/work.tmp"));
        if (!file.open(QIODevice::WriteOnly) || !QDir(folder).mkpath(QStringLiteral("Outputs/key")))
            return 1;
        print(folder);
        print(TemporaryDirectoryManager::privateFolderPath());
        print(TemporaryDirectoryManager::privateFolderName());
        if (arguments.value(2) == QLatin1String("wait")) {
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 0;
        }
    } else {
        return 2;
    }
    return 0;
}
