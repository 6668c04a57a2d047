#include "TalvoUIKit/TalvoUIKit.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/Localized.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The kit's texts are registered under "com.halvard.TalvoUIKit": a
// debugging file of the launch (--debug-localization) overrides them by
// that identifier. The test runs the test program again with such a file;
// the run's main starts the kit as the application does.
TEST(TalvoUIKitEntry, RegistersTheKitsTextsUnderItsIdentifier)
{
    if (qEnvironmentVariableIsSet("TALVOUIKIT_ENTRY_CHILD")) {
        EXPECT_EQ(Localized(QStringLiteral("Warning"), HV::Bundle::talvoUIKit()), QStringLiteral("Warning (debugged)"));
        EXPECT_EQ(Localized(QStringLiteral("Tolerance"), HV::Bundle::talvoUIKit()), QStringLiteral("Tolerance"));
        return;
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("debugging.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"json([{"identifier": "com.halvard.TalvoUIKit",
                    "phrases": [{"original": "Warning", "translation": "Warning (debugged)"}]}])json");
    file.close();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALVOUIKIT_ENTRY_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TalvoUIKitEntry.*"), QStringLiteral("--debug-localization"), path});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
