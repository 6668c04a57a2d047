#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Application/ApplicationState.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/Text/StringExtensions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

} // namespace

TEST(ApplicationState, ReportJoinsItems)
{
    const QList<ApplicationStateItem> items{
        {QStringLiteral("Version"), false, QStringLiteral("4.0 (400)")},
        {QStringLiteral("Preferences"), true, QStringLiteral("\n\ta - 1")},
        {QStringLiteral("Locale"), false, QStringLiteral("de_DE")},
    };
    EXPECT_EQ(BasicApplicationStateProvider::reportText(items),
              QStringLiteral("Version: 4.0 (400)\nPreferences: \n\ta - 1\n\nLocale: de_DE"));
    const QList<ApplicationStateItem> trailing{{QStringLiteral("List"), true, QStringLiteral("x")}};
    EXPECT_EQ(BasicApplicationStateProvider::reportText(trailing), QStringLiteral("List: x\n"));
}

TEST(ApplicationState, BinaryChecksums)
{
    QTemporaryDir folder;
    const QString main = folder.filePath(QStringLiteral("talvo"));
    const QString kit = folder.filePath(QStringLiteral("libTalvoKit.so"));
    const QString core = folder.filePath(QStringLiteral("libHVCore.so"));
    writeFile(main, "main");
    writeFile(kit, "kit");
    writeFile(core, "core");

    const ApplicationStateItem alone = BasicApplicationStateProvider::binaryMD5sItem(main, {});
    EXPECT_EQ(alone.name, QStringLiteral("Binary MD5s"));
    EXPECT_TRUE(alone.requiresAdditionalTrailingNewLine);
    EXPECT_EQ(alone.value, QStringLiteral("\n\tMain: ") + md5("main") + QLatin1Char('\n'));

    const ApplicationStateItem listed = BasicApplicationStateProvider::binaryMD5sItem(
        main, {kit, core, folder.filePath(QStringLiteral("libSpawnery.so"))});
    EXPECT_EQ(listed.value, QStringLiteral("\n\tMain: ") + md5("main") + QStringLiteral("\n\tlibHVCore.so: ")
                                + md5("core") + QStringLiteral("\n\tlibSpawnery.so: nil\n\tlibTalvoKit.so: ")
                                + md5("kit"));
}

TEST(ApplicationState, DefaultReport)
{
    BasicApplicationStateProvider provider;
    const QList<ApplicationStateItem> items = provider.stateItems();
    QStringList names;
    for (const ApplicationStateItem& item : items)
        names.append(item.name);
    names.removeAll(QStringLiteral("Preferences"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Version"), QStringLiteral("OS Version"), QStringLiteral("Hardware"),
                                  QStringLiteral("Locale"), QStringLiteral("Build Type"), QStringLiteral("Memory Usage"),
                                  QStringLiteral("Run Time"), QStringLiteral("Launch Count"),
                                  QStringLiteral("First Installation"), QStringLiteral("Binary Hashes Combined"),
                                  QStringLiteral("Binary MD5s"), QStringLiteral("Window List")}));
    const auto valueOf = [&](const QString& name) {
        for (const ApplicationStateItem& item : items) {
            if (item.name == name)
                return item.value;
        }
        return QString();
    };
    EXPECT_GT(provider.memoryUsage(), 0u);
    EXPECT_TRUE(valueOf(QStringLiteral("OS Version")).contains(QStringLiteral(" cores)")));
    EXPECT_TRUE(valueOf(QStringLiteral("OS Version")).contains(provider.osBuildNumber()));
    EXPECT_TRUE(valueOf(QStringLiteral("Run Time")).startsWith(QStringLiteral("00:0")));
    EXPECT_EQ(valueOf(QStringLiteral("Binary Hashes Combined")), HV::String::md5Digest(valueOf(QStringLiteral("Binary MD5s"))));
    EXPECT_TRUE(valueOf(QStringLiteral("Binary MD5s")).contains(QStringLiteral("\tlibHVCore.so: ")));
    EXPECT_FALSE(valueOf(QStringLiteral("Binary MD5s")).contains(QStringLiteral("nil")));
    EXPECT_EQ(valueOf(QStringLiteral("Window List")), QStringLiteral("\n"));
    EXPECT_TRUE(provider.provideApplicationState().startsWith(QStringLiteral("Version: ")));
    // The build facts come from the test binary's information dictionary,
    // the launch history from the settings store of the run.
    EXPECT_EQ(valueOf(QStringLiteral("Version")), QStringLiteral("0.9 (7)"));
    EXPECT_EQ(valueOf(QStringLiteral("Build Type")), AppSetup().buildType().rawValue);
    EXPECT_FALSE(valueOf(QStringLiteral("Build Type")).isEmpty());
    EXPECT_EQ(valueOf(QStringLiteral("Launch Count")), QString::number(SettingsManager::shared().launchCount()));
    EXPECT_GE(SettingsManager::shared().launchCount(), 1);
    const std::optional<QDateTime> installed = SettingsManager::shared().firstInstallationDate();
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(valueOf(QStringLiteral("First Installation")),
              installed->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000")));
}
