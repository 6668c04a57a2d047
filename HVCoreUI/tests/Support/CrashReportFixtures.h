#pragma once

#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Support/CrashReporter.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace CrashReportTesting {

// A report body with one crashed thread of two frames.
inline QByteArray body(const QByteArray& build = "100")
{
    return R"({"bundleInfo":{"CFBundleVersion":")" + build + R"("},"usedImages":[{"name":"talvo"},{"name":"libHVCore.so"}],)"
           R"("threads":[{"frames":[{"imageIndex":0,"symbol":"main","symbolLocation":12}]},)"
           R"({"triggered":true,"frames":[{"imageIndex":1,"symbol":"crash","symbolLocation":4},{"imageIndex":0,"symbol":"main","symbolLocation":40}]}]})";
}

// The header line and the body, as the writer lays them out.
inline QByteArray reportFile(const QByteArray& json)
{
    return R"({"app_name":"talvo","bundleID":"com.halvard.Talvo"})" "\n" + json + "\n";
}

// A folder of report files that the test writes.
class ReportFolder final
{
public:
    QString path() const { return m_folder.path(); }
    QString write(const QString& name, const QByteArray& contents) const
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    }

private:
    QTemporaryDir m_folder;
};

// Keeps "HVLastReportedCrash" of the application's store and puts it back.
class ScopedLastReportedCrash final
{
public:
    explicit ScopedLastReportedCrash(std::optional<QDateTime> value = std::nullopt)
        : m_previous(HVCoreUISettings::application().lastReportedCrash())
    {
        HVCoreUISettings::application().setLastReportedCrash(value);
    }
    ~ScopedLastReportedCrash() { HVCoreUISettings::application().setLastReportedCrash(m_previous); }

private:
    std::optional<QDateTime> m_previous;
};

// A reporter over the folder as the application "talvo" of build 100,
// scanning at once when asked.
inline CrashReporter::Environment environment(const QString& folder, const QDateTime& now)
{
    CrashReporter::Environment environment;
    environment.folder = folder;
    environment.processName = QStringLiteral("talvo");
    environment.isRunningAsMainApplication = true;
    environment.applicationBuildNumber = QStringLiteral("100");
    environment.now = [now] { return now; };
    environment.settings = &SettingsManager::shared();
    environment.delay = std::chrono::hours(1);
    return environment;
}

} // namespace CrashReportTesting
