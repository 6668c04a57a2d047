#include "ChildProgram.h"

#include "HVCore/Application/HardwareInformation.h"
#include "HVCore/Settings/PropertyList.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(HardwareInformation, ModelText)
{
    using Internals = HardwareInformation::Internals;
    EXPECT_EQ(Internals::modelText(QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31)),
              QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
    EXPECT_EQ(Internals::modelText("ThinkPad X1 Carbon\n"), QStringLiteral("ThinkPad X1 Carbon"));
    EXPECT_EQ(Internals::modelText("\x01 Board \x02\n"), QStringLiteral("Board"));
    EXPECT_EQ(Internals::modelText(QByteArray("\0rest", 5)), std::nullopt);
    EXPECT_EQ(Internals::modelText("\xff\xfe"), std::nullopt);
    EXPECT_EQ(Internals::modelText("   \n"), std::nullopt);
}

TEST(HardwareInformation, GeneratedSerialNumberIsStoredOnce)
{
    std::optional<QString> stored;
    int writes = 0;
    const auto read = [&] { return stored; };
    const auto write = [&](const QString& value) {
        stored = value;
        ++writes;
    };
    const QString first = HardwareInformation::Internals::generatedSerialNumber(read, write);
    EXPECT_EQ(first.size(), 56);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ZQGeneratedSerialNumber_[0-9a-f]{32}$")).match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(stored, first);
    // A later run reads the stored identifier back.
    EXPECT_EQ(HardwareInformation::Internals::generatedSerialNumber(read, write), first);
    EXPECT_EQ(writes, 1);
}

// The generated identifier is kept in the application's settings file, so
// a later run of the program gives the same one; another user's settings
// (another folder) give another.
TEST(HardwareInformation, GeneratedSerialNumberStaysTheSameAcrossRuns)
{
    ChildProgram program;
    const ChildProgram::Result first = program.run({QStringLiteral("serial-number")});
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    const QString serialNumber = first.standardOutput.trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ZQGeneratedSerialNumber_[0-9a-f]{32}$")).match(serialNumber).hasMatch())
        << serialNumber.toStdString();

    QFile file(program.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<QVariant> stored = HV::PropertyList::value(file.readAll());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->toMap().value(QStringLiteral("_ZQGeneratedSerialNumber")), QVariant(serialNumber));

    const ChildProgram::Result second = program.run({QStringLiteral("serial-number")});
    ASSERT_EQ(second.exitCode, 0) << second.standardError.toStdString();
    EXPECT_EQ(second.standardOutput.trimmed(), serialNumber);

    ChildProgram otherUser;
    const ChildProgram::Result other = otherUser.run({QStringLiteral("serial-number")});
    ASSERT_EQ(other.exitCode, 0) << other.standardError.toStdString();
    EXPECT_NE(other.standardOutput.trimmed(), serialNumber);
}

TEST(HardwareInformation, SharedFacts)
{
    const HardwareInformation& information = HardwareInformation::shared();
    EXPECT_FALSE(information.deviceModelIdentifier().isEmpty());
    EXPECT_TRUE(information.serialNumber().startsWith(QStringLiteral("ZQGeneratedSerialNumber_")));
    EXPECT_EQ(information.serialNumber(), HardwareInformation::shared().serialNumber());
#if defined(__x86_64__)
    EXPECT_EQ(information.architectureName(), QStringLiteral("x86-64"));
    EXPECT_TRUE(information.runsNatively());
#endif
}

TEST(HardwareInformation, ArchitectureRawValues)
{
    using Architecture = HardwareInformation::Architecture;
    EXPECT_EQ(Architecture::fromRawValue(QStringLiteral("ARM64")), Architecture(Architecture::Case::arm64));
    EXPECT_EQ(Architecture::fromRawValue(QStringLiteral("x86-64")), Architecture(Architecture::Case::x64));
    EXPECT_EQ(Architecture::fromRawValue(QStringLiteral("Unknown")), Architecture(Architecture::Case::unknown));
    EXPECT_EQ(Architecture::fromRawValue(QStringLiteral("arm64")), std::nullopt);
}
