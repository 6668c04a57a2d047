/*
 * Checks how raw model bytes are cleaned, how a generated serial number is kept, and what the
 * shared instance reports. The Internals functions take their bytes or callbacks as arguments, so
 * those tests do not depend on the machine, while SharedFacts reads the real one and mostly checks
 * form.
 */
#include "HVCore/HardwareInformation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(HardwareInformation, ModelText)
{
    using Internals = HardwareInformation::Internals;
    // The explicit length of 31 keeps the NUL after the 30 visible characters as part of the
    // input.
    EXPECT_EQ(Internals::modelText(QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31)),
              QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"));
    EXPECT_EQ(Internals::modelText("ThinkPad X1 Carbon\n"), QStringLiteral("ThinkPad X1 Carbon"));
    EXPECT_EQ(Internals::modelText("\x01 Board \x02\n"), QStringLiteral("Board"));
    // The text ends at the first NUL, so nothing is left here although bytes follow it.
    EXPECT_EQ(Internals::modelText(QByteArray("\0rest", 5)), std::nullopt);
    EXPECT_EQ(Internals::modelText("\xff\xfe"), std::nullopt);
    EXPECT_EQ(Internals::modelText("   \n"), std::nullopt);
}

TEST(HardwareInformation, GeneratedSerialNumberIsStoredOnce)
{
    // An empty optional stands for the first run, when nothing has been stored yet.
    std::optional<QString> stored;
    int writes = 0;
    const auto read = [&] { return stored; };
    const auto write = [&](const QString& value) {
        stored = value;
        ++writes;
    };
    const QString first = HardwareInformation::Internals::generatedSerialNumber(read, write);
    // The prefix has 24 characters and the hexadecimal part 32, which makes 56.
    EXPECT_EQ(first.size(), 56);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ZQGeneratedSerialNumber_[0-9a-f]{32}$")).match(first).hasMatch())
        << first.toStdString();
    EXPECT_EQ(stored, first);
    // A later run reads the stored identifier back.
    EXPECT_EQ(HardwareInformation::Internals::generatedSerialNumber(read, write), first);
    // The second call found the stored value, so it did not write again.
    EXPECT_EQ(writes, 1);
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
    // Raw values are matched by exact case: "ARM64" is known and "arm64" is not.
    EXPECT_EQ(Architecture::fromRawValue(QStringLiteral("arm64")), std::nullopt);
}
