/*
 * Checks the preferences object against the settings store over the same suite: how values are
 * read, what each write stores and how many change notifications it sends. The fixture counts
 * notifications in one running total, which moves when the event loop runs, so tests write first
 * and then ask for the delivered count. The remaining tests need no fixture: they cover a store
 * backed by a given file, the sorted text dump of all values, and the options that tell whether a
 * setting still has its default.
 */
#include "HVCore/Settings/HVPreferences.h"
#include "HVCore/Settings/PreferenceOption.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/ReflectablePreferences.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

enum class Mode { one = 1, two = 2 };

class HVPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh UUID in the suite name keeps values stored by another test or an earlier run out
        // of this one.
        m_suite = QStringLiteral("prefs.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_preferences = std::make_unique<HVPreferences>(m_suite);
        QObject::connect(m_preferences.get(), &HVPreferences::willChange, [this] { ++m_events; });
    }
    // Runs the waiting events first, because a notification is sent after its write has returned.
    // The result is the total since SetUp, not the number since the last call.
    int deliveredEvents()
    {
        QCoreApplication::processEvents();
        return m_events;
    }

    QString m_suite;
    std::unique_ptr<HVPreferences> m_preferences;
    int m_events = 0;
};

TEST_F(HVPreferencesTest, ReadsFollowTheOlderRules)
{
    SettingsManager store(m_suite);
    store.storeObject(QStringLiteral("YES"), QStringLiteral("TextFlag"));
    store.storeObject(qlonglong(2), QStringLiteral("Two"));
    store.storeObject(2.75, QStringLiteral("Real"));
    // The text "YES" is no Boolean here, so the default comes back; asking with both defaults
    // shows that the text is not read as true.
    EXPECT_TRUE(m_preferences->boolean(QStringLiteral("TextFlag"), true));
    EXPECT_FALSE(m_preferences->boolean(QStringLiteral("TextFlag"), false));
    EXPECT_TRUE(m_preferences->boolean(QStringLiteral("Two"), false));
    EXPECT_EQ(m_preferences->integer(QStringLiteral("TextFlag"), 5), 5);
    // A real number is cut to its whole part: 2.75 reads as 2, not 3.
    EXPECT_EQ(m_preferences->integer(QStringLiteral("Real"), 5), 2);
    EXPECT_EQ(m_preferences->rawRepresentable<Mode>(QStringLiteral("Two")), Mode::two);
    EXPECT_EQ(m_preferences->value<QString>(QStringLiteral("Two")), std::nullopt);
    EXPECT_EQ(m_preferences->value<QString>(QStringLiteral("TextFlag"), QStringLiteral("d")), QStringLiteral("YES"));
    testing::internal::CaptureStdout();
    // An optional key with nothing stored reads as absent although it has the default "d", and a
    // missing entry prints no message.
    EXPECT_EQ(m_preferences->value(TypedKey<std::optional<QString>>("Missing", QStringLiteral("d"))), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Both stores over one suite see each other's writes.
TEST_F(HVPreferencesTest, SharesValuesWithTheSettingsStore)
{
    SettingsManager store(m_suite);
    m_preferences->set(qint64(12), QStringLiteral("Count"));
    EXPECT_EQ(store.value(TypedKey<qint64>("Count")), 12);
    store.setValue(TypedKey<QString>("Name", QString()), QStringLiteral("n"));
    EXPECT_EQ(m_preferences->value(TypedKey<QString>("Name", QString())), QStringLiteral("n"));
    m_preferences->setLaunchCount(3);
    EXPECT_EQ(store.launchCount(), 3);
}

// Every write sends its notification on the main thread afterwards; raw and
// codable writes send two; absent optional values remove the entry.
TEST_F(HVPreferencesTest, WritesNotifyAndAbsentValuesRemove)
{
    m_preferences->set(true, QStringLiteral("Flag"));
    // Still 0, since the event loop has not run since the write.
    EXPECT_EQ(m_events, 0);
    EXPECT_EQ(deliveredEvents(), 1);
    m_preferences->set(Mode::two, QStringLiteral("Mode"));
    // The total runs on: 1 for the flag and 2 for the raw value make 3, and the next raw write
    // brings it to 5.
    EXPECT_EQ(deliveredEvents(), 3);
    m_preferences->setValue(TypedKey<Mode>("Mode", Mode::one), Mode::one);
    EXPECT_EQ(deliveredEvents(), 5);

    m_preferences->set(std::optional<QString>(QStringLiteral("x")), QStringLiteral("Text"));
    // The entry just written must be there for this to show a removal. The Mode entry below was
    // likewise stored earlier in the test.
    m_preferences->set(std::optional<QString>(), QStringLiteral("Text"));
    m_preferences->set(std::optional<Mode>(), QStringLiteral("Mode"));
    m_preferences->setValue(TypedKey<std::optional<QDateTime>>("Date", std::nullopt), std::nullopt);
    EXPECT_FALSE(m_preferences->storedObject(QStringLiteral("Text")).isValid());
    EXPECT_FALSE(m_preferences->storedObject(QStringLiteral("Mode")).isValid());
}

struct Pair
{
    QString first;
    friend bool operator==(const Pair&, const Pair&) = default;
    QVariant encodedPropertyList() const { return QVariantMap{{QStringLiteral("first"), first}}; }
    static Pair decodedFromPropertyList(const QVariant& encoded)
    {
        // Without this check toMap would give an empty map for a wrong kind, and the result would
        // be a pair with empty text instead of a failure.
        if (encoded.metaType().id() != QMetaType::QVariantMap)
            throw PropertyListDecodingError(QStringLiteral("Not a pair."));
        return {encoded.toMap().value(QStringLiteral("first")).toString()};
    }
};

struct Unencodable
{
    // A QUuid is no property-list value, so encoding this type has to fail.
    QVariant encodedPropertyList() const { return QVariant::fromValue(QUuid()); }
    static Unencodable decodedFromPropertyList(const QVariant&) { return {}; }
};

TEST_F(HVPreferencesTest, CodableValuesRoundTripAndEncodingFailuresWriteNothing)
{
    m_preferences->encode(Pair{QStringLiteral("a")}, QStringLiteral("Pair"));
    EXPECT_EQ(m_preferences->decode<Pair>(QStringLiteral("Pair")), Pair{QStringLiteral("a")});
    EXPECT_EQ(deliveredEvents(), 2);
    EXPECT_THROW(m_preferences->encode(Unencodable{}, QStringLiteral("Pair")), PropertyListEncodingError);
    // Still 2: the failed write sends nothing, and the pair stored before it stays readable.
    EXPECT_EQ(deliveredEvents(), 2);
    EXPECT_EQ(m_preferences->decode<Pair>(QStringLiteral("Pair")), Pair{QStringLiteral("a")});
    m_preferences->set(QStringLiteral("text"), QStringLiteral("Text"));
    testing::internal::CaptureStdout();
    // The entry is plain text and not encoded data. It reads as absent without a message.
    EXPECT_EQ(m_preferences->decode<Pair>(QStringLiteral("Text")), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(HVPreferencesFile, FileBackedStoreNeverChangesButStillNotifies)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("p.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*HV::PropertyList::xmlData(QVariantMap{{QStringLiteral("A"), qlonglong(1)}}));
    file.close();
    auto preferences = HVPreferences::withFileBacking(file.fileName());
    int events = 0;
    QObject::connect(preferences.get(), &HVPreferences::willChange, [&] { ++events; });
    preferences->set(qint64(5), QStringLiteral("A"));
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 1);
    // The file's 1 is still read after the write of 5, although the observer was told once.
    EXPECT_EQ(preferences->integer(QStringLiteral("A"), 0), 1);
}

// Supplies a fixed dictionary, so that the expected dump depends on no stored settings.
class FixedReflection final : public ReflectablePreferences
{
public:
    explicit FixedReflection(QVariantMap values) : m_values(std::move(values)) {}
    QVariantMap dictionaryRepresentation() const override { return m_values; }

private:
    QVariantMap m_values;
};

TEST(ReflectablePreferences, DumpIsSortedByScalarValue)
{
    // With no values the dump is the title line and a closing rule of the same width: 21 signs, 15
    // characters of title with its blanks, and 21 signs make 57.
    EXPECT_EQ(FixedReflection({}).logString(),
              QStringLiteral("===================== HVPreferences =====================\n") + QString(57, QLatin1Char('=')));
    // Capitals come before small letters by scalar value, so the order is Ab, HVCount, ZQSave, aa.
    // An order that ignored case would put aa first.
    const FixedReflection reflection({{QStringLiteral("ZQSave"), true},
                                      {QStringLiteral("HVCount"), qlonglong(3)},
                                      {QStringLiteral("aa"), QStringLiteral("two\nlines")},
                                      {QStringLiteral("Ab"), 1.5}});
    EXPECT_EQ(reflection.logString(), QStringLiteral("===================== HVPreferences =====================\n"
                                                     "| Ab - 1.5\n| HVCount - 3\n| ZQSave - true\n| aa - two\nlines\n")
                                          + QString(57, QLatin1Char('=')));
    const ApplicationStateItem item = reflection.preferencesStateItem();
    EXPECT_EQ(item.name, QStringLiteral("Preferences"));
    EXPECT_TRUE(item.requiresAdditionalTrailingNewLine);
    // In the state item the dump starts on a new line and its lines are indented by a tab, also
    // the second line of a value that has a line break in it.
    EXPECT_TRUE(item.value.startsWith(QStringLiteral("\n\t=====")));
    EXPECT_TRUE(item.value.contains(QStringLiteral("\n\t| aa - two\n\tlines\n")));
}

TEST(PreferenceOption, TellsWhetherASettingHasItsDefault)
{
    SettingsManager store(QStringLiteral("options.") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const TypedKey<qint64> count("Count", 2);
    const TypedKey<std::optional<QString>> folder("Folder", std::nullopt);
    // The option is given a function that reads the setting, not a value, so the same constant
    // object answers differently once the store has changed below.
    const EquatablePreferenceOption<qint64> countOption(
        QStringLiteral("Count"), [count](const SettingsManager& settings) { return settings.value(count); }, 2, store);
    const NullablePreferenceOption<QString> folderOption(
        QStringLiteral("Folder"), [folder](const SettingsManager& settings) { return settings.value(folder); }, store);
    EXPECT_TRUE(countOption.isDefault());
    EXPECT_TRUE(folderOption.isDefault());
    // An absent value is shown as the text "nil", not as an invalid variant.
    EXPECT_EQ(folderOption.value(), QVariant(QStringLiteral("nil")));
    store.setValue(count, qint64(3));
    store.setValue(folder, std::optional<QString>(QStringLiteral("/tmp")));
    EXPECT_FALSE(countOption.isDefault());
    EXPECT_EQ(countOption.value(), QVariant(qlonglong(3)));
    EXPECT_FALSE(folderOption.isDefault());
    EXPECT_EQ(folderOption.value(), QVariant(QStringLiteral("/tmp")));
}

} // namespace
