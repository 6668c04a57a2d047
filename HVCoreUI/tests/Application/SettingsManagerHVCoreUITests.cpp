/*
 * Checks the typed settings on top of the general store, using real files. ScratchStore owns the
 * file's name and hands out stores over it, so a test can close one store and read the values back
 * through another. The tests cover the text made from the last address and report date, the round
 * trip through the file, and stored data that does not form a version.
 */
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"

#include "HVCore/Settings/PropertyList.h"

#include <QFile>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A store over a settings file of the test's own, removed afterwards.
class ScratchStore final
{
public:
    // The random part of the name gives each instance a file of its own, so no test finds values
    // left by another.
    ScratchStore() : m_suite(QStringLiteral("test.hvcoreui.") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}
    ~ScratchStore() { QFile::remove(SettingsManager::suiteFilePath(m_suite)); }

    // Each call makes a separate store over the same file, owned by the caller. Declare the
    // scratch object before the store: locals are destroyed in reverse order, so the file is
    // removed after the store is gone.
    std::unique_ptr<SettingsManager> open() const { return std::make_unique<SettingsManager>(m_suite); }

private:
    QString m_suite;
};

// The fixed moment from which the expected texts are derived, in UTC so that they do not depend on
// the machine's time zone.
const QDateTime sent(QDate(2026, 3, 14), QTime(10, 0, 0), QTimeZone::utc());

} // namespace

// The text is "nil" without an address, even if a date is set, and the bare address without a
// date. Within a day of the report the elapsed time follows, later the date itself.
TEST(HVCoreUISettings, LastEmailAddressUsedInformation)
{
    struct Case
    {
        std::optional<QString> address;
        std::optional<QDateTime> date;
        // How long after the report the text is asked for. Negative values put the report in the
        // future.
        qint64 secondsLater;
        const char* expected;
    };
    // 90 seconds read as 01:30, and hours appear only when needed: 3700 = 3600 + 60 + 40 reads as
    // 01:01:40. One second short of a day, 86399, is still a duration, while 86400 switches to the
    // date. A negative span is shown as 00:00.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0, "nil"},
        {std::nullopt, sent, 90, "nil"},
        {QStringLiteral("a@b.c"), std::nullopt, 0, "a@b.c"},
        {QStringLiteral("a@b.c"), sent, 90, "a@b.c (01:30)"},
        {QStringLiteral("a@b.c"), sent, 3700, "a@b.c (01:01:40)"},
        {QStringLiteral("a@b.c"), sent, 86399, "a@b.c (23:59:59)"},
        {QStringLiteral("a@b.c"), sent, 86400, "a@b.c (2026-03-14 10:00:00 +0000)"},
        {QStringLiteral("a@b.c"), sent, 10 * 86400, "a@b.c (2026-03-14 10:00:00 +0000)"},
        // The clock went back: the report seems to lie in the future.
        {QStringLiteral("a@b.c"), sent, -60, "a@b.c (00:00)"},
    };
    ScratchStore scratch;
    const auto store = scratch.open();
    HVCoreUISettings settings(*store);
    for (const Case& c : cases) {
        settings.setLastEmailAddressUsed(c.address);
        settings.setLastReportSentDate(c.date);
        EXPECT_EQ(settings.lastEmailAddressUsedInformation(sent.addSecs(c.secondsLater)), QString::fromLatin1(c.expected))
            << c.expected;
    }
    // A date stored in another zone reads the same.
    settings.setLastEmailAddressUsed(QStringLiteral("a@b.c"));
    // Berlin is an hour ahead of UTC on this day, so the stored value reads 11:00 there. The text
    // must still give 10:00 with +0000.
    settings.setLastReportSentDate(sent.toTimeZone(QTimeZone("Europe/Berlin")));
    EXPECT_EQ(settings.lastEmailAddressUsedInformation(sent.addDays(2)), QStringLiteral("a@b.c (2026-03-14 10:00:00 +0000)"));
}

TEST(HVCoreUISettings, ValuesGoThroughARealSettingsFile)
{
    ScratchStore scratch;
    {
        // The inner block destroys the first store before the second is opened, so the values read
        // afterwards come from the file and not from a live object.
        const auto store = scratch.open();
        HVCoreUISettings settings(*store);
        // A fresh installation.
        EXPECT_FALSE(settings.didReportInstallation());
        EXPECT_FALSE(settings.didShowDeprecatedOSVersionWarning());
        EXPECT_FALSE(settings.didShowPrereleaseOSVersionWarning());
        EXPECT_EQ(settings.lastUsageReport(), std::nullopt);
        EXPECT_EQ(settings.requiredOSVersionWarning(), std::nullopt);
        EXPECT_EQ(settings.lastEmailAddressUsed(), std::nullopt);
        EXPECT_EQ(settings.lastReportSentDate(), std::nullopt);

        settings.setRequiredOSVersionWarning(Version(15, 0, 2));
        settings.setDidReportInstallation(true);
        settings.setLastUsageReport(QStringLiteral("2026.03"));
        settings.setLastEmailAddressUsed(QStringLiteral("a@b.c"));
    }
    // Another store object reads the file back.
    const auto store = scratch.open();
    HVCoreUISettings settings(*store);
    EXPECT_EQ(settings.requiredOSVersionWarning(), Version(15, 0, 2));
    EXPECT_TRUE(settings.didReportInstallation());
    EXPECT_EQ(settings.lastUsageReport(), QStringLiteral("2026.03"));
    EXPECT_EQ(settings.lastEmailAddressUsed(), QStringLiteral("a@b.c"));
    // The version is property-list data of its three numbers.
    const QVariant stored = store->storedObject(QStringLiteral("HVRequiredOSVersionWarning"));
    // The raw type is checked first: toByteArray() would also convert a string, which would hide a
    // wrongly stored entry.
    ASSERT_EQ(stored.typeId(), QMetaType::QByteArray);
    const std::optional<QVariant> decoded = HV::PropertyList::value(stored.toByteArray());
    ASSERT_TRUE(decoded.has_value());
    // The three numbers differ from one another, so swapped fields would be noticed.
    EXPECT_EQ(decoded->toMap(), (QVariantMap{{QStringLiteral("major"), 15}, {QStringLiteral("minor"), 0}, {QStringLiteral("patch"), 2}}));

    // Absent removes the entry.
    settings.setRequiredOSVersionWarning(std::nullopt);
    settings.setLastEmailAddressUsed(std::nullopt);
    EXPECT_FALSE(store->storedObject(QStringLiteral("HVRequiredOSVersionWarning")).isValid());
    EXPECT_EQ(settings.lastEmailAddressUsedInformation(), QStringLiteral("nil"));
}

TEST(HVCoreUISettings, AStoredVersionThatIsNoVersionReadsAsAbsent)
{
    ScratchStore scratch;
    const auto store = scratch.open();
    HVCoreUISettings settings(*store);
    // Each entry fails in its own way: the patch number is missing, the major number is text, the
    // numbers form a list instead of a map, the bytes cannot be parsed, and the last is a string
    // instead of data.
    const QVariant notVersions[] = {
        QVariant(*HV::PropertyList::binaryData(QVariantMap{{QStringLiteral("major"), 15}, {QStringLiteral("minor"), 0}})),
        QVariant(*HV::PropertyList::binaryData(QVariantMap{{QStringLiteral("major"), QStringLiteral("15")},
                                                           {QStringLiteral("minor"), 0},
                                                           {QStringLiteral("patch"), 0}})),
        QVariant(*HV::PropertyList::binaryData(QVariantList{15, 0, 0})),
        QVariant(QByteArray("not a property list")),
        QVariant(QStringLiteral("15.0.0")),
    };
    for (const QVariant& stored : notVersions) {
        // Written under the raw key, since the typed setter accepts only a version or nothing.
        store->storeObject(stored, QStringLiteral("HVRequiredOSVersionWarning"));
        EXPECT_EQ(settings.requiredOSVersionWarning(), std::nullopt) << stored.toString().toStdString();
    }
}
