/*
 * Checks a settings store that keeps property-list values in a file per suite: how keys read
 * stored objects, how writes reach the file and the observers, and what becomes of a file that
 * cannot be loaded. Point, Speed and Level give the keys something to store as encoded data, as
 * text and as an integer. The first fixture gives each test a suite of its own; the second works
 * on one given file, where writes are dropped. Tests that replace the process's problem reporter
 * put it back when they end.
 */
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"
#include "HVCore/tests/DeepPropertyLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// A value stored as encoded property-list data.
struct Point
{
    qint64 x = 0;
    qint64 y = 0;
    friend bool operator==(const Point&, const Point&) = default;

    // Gives a dictionary of two integers. The store turns it into property-list bytes, so the
    // entry itself is a byte array and not a dictionary.
    QVariant encodedPropertyList() const { return QVariantMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}; }
    static Point decodedFromPropertyList(const QVariant& encoded)
    {
        const QVariantMap map = encoded.toMap();
        // A wrong kind or a missing coordinate must throw: toLongLong would give 0 for it, and
        // damaged data would pass for a point such as 0,0.
        if (encoded.metaType().id() != QMetaType::QVariantMap || !map.contains(QStringLiteral("x"))
            || !map.contains(QStringLiteral("y")))
            throw PropertyListDecodingError(QStringLiteral("The point lacks its coordinates."));
        return {map.value(QStringLiteral("x")).toLongLong(), map.value(QStringLiteral("y")).toLongLong()};
    }
};

enum class Speed { slow, fast };

} // namespace

// Speed is stored by a text raw value and refuses texts that name no speed.
template<>
struct SettingsRawValueTraits<Speed>
{
    // The specialization stands outside the unnamed namespace because C++ allows one only in a
    // namespace that encloses the primary template. It must also come before the first use of a
    // key of Speed, or the general form would be chosen.
    static constexpr bool isRawValueType = true;
    using RawValue = QString;
    static QString rawValue(Speed speed) { return speed == Speed::slow ? QStringLiteral("slow") : QStringLiteral("fast"); }
    static std::optional<Speed> fromRawValue(const QString& raw)
    {
        if (raw == QLatin1String("slow"))
            return Speed::slow;
        if (raw == QLatin1String("fast"))
            return Speed::fast;
        // No value tells the reader that the text names no speed: a plain key then gives its
        // default and an optional key reads as absent.
        return std::nullopt;
    }
};

namespace {

// Has no traits of its own here, unlike Speed, and is expected to be stored by its integer: a
// stored 2 reads as high.
enum class Level : int { low = 1, high = 2 };

// The asVariant overloads bring the results of all key types into one type, so that a single table
// can hold and compare them. For Speed and Point the plain functions win over the templates, and
// those values are compared as text.
template<typename T>
QVariant asVariant(const T& value)
{
    return QVariant::fromValue(value);
}
// More specialized than the template above, so an optional comes here and is unwrapped. An absent
// value becomes an invalid variant, which is how the table writes "absent".
template<typename T>
QVariant asVariant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}
QVariant asVariant(Speed speed)
{
    return speed == Speed::slow ? QStringLiteral("slow") : QStringLiteral("fast");
}
QVariant asVariant(const std::optional<Speed>& speed)
{
    return speed ? asVariant(*speed) : QVariant();
}
// Point 3,4 becomes the text "3,4", so an expected point can be written as a string in the table.
QVariant asVariant(const Point& point)
{
    return QStringLiteral("%1,%2").arg(point.x).arg(point.y);
}
QVariant asVariant(const std::optional<Point>& point)
{
    return point ? asVariant(*point) : QVariant();
}

// Builds the bytes of a stored point without going through a store, so the reading rule is tested
// apart from the writing code.
QByteArray encodedPoint(qint64 x, qint64 y)
{
    return *HV::PropertyList::binaryData(Point{x, y}.encodedPropertyList());
}

class SettingsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random suite name gives each test a file of its own, so no test finds entries left
        // by another.
        m_suite = QStringLiteral("test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_store = std::make_unique<SettingsManager>(m_suite);
    }

    std::unique_ptr<SettingsManager> m_store;
    QString m_suite;
};

struct ReadCase
{
    const char* name;
    QVariant stored; // invalid: nothing stored
    // Hides the key's type, so that rows for Booleans, dates, lists and points fit into one array.
    std::function<QVariant(const SettingsManager&)> read;
    QVariant expected; // invalid: absent
};

// Each kind of key reads the stored object by its own rule.
TEST_F(SettingsManagerTest, EachKindOfKeyReadsTheStoredObjectByItsRule)
{
    const auto key = [](auto typedKey) {
        // The key is captured by copy: the keys in the table are temporaries that are gone when
        // the loop calls the readers.
        return [typedKey](const SettingsManager& store) { return asVariant(store.value(typedKey)); };
    };
    const QString text = QStringLiteral("text");
    // The rows pin down where the rules differ. A 64-bit key cuts 2.5 to 2, but a 32-bit key takes
    // whole numbers: 3.0 gives 3 and 1.5 gives the default 5. For a 16-bit key 70000 is over 32767
    // and gives the default, not the wrapped 4464. An optional key with nothing stored is absent
    // even with a default. For a value of the wrong kind the optional array gives its default,
    // while the optional dictionary is absent.
    const ReadCase cases[] = {
        {"Boolean, nothing stored: default", {}, key(TypedKey<bool>("K", true)), true},
        {"Boolean, 0 stored", qlonglong(0), key(TypedKey<bool>("K", true)), false},
        {"Boolean, 2.5 stored: not zero", 2.5, key(TypedKey<bool>("K", false)), true},
        {"Boolean, text stored: default", text, key(TypedKey<bool>("K", true)), true},
        {"integer, 2.5 stored: cut towards zero", 2.5, key(TypedKey<qint64>("K", 7)), qlonglong(2)},
        {"integer, -2.5 stored", -2.5, key(TypedKey<qint64>("K", 7)), qlonglong(-2)},
        {"integer, true stored", true, key(TypedKey<qint64>("K", 7)), qlonglong(1)},
        {"integer, text stored: default", text, key(TypedKey<qint64>("K", 7)), qlonglong(7)},
        {"16-bit, 70000 stored: default", qlonglong(70000), key(TypedKey<qint16>("K", 5)), QVariant::fromValue(qint16(5))},
        {"16-bit, 12 stored", qlonglong(12), key(TypedKey<qint16>("K", 5)), QVariant::fromValue(qint16(12))},
        {"32-bit, 1.5 stored: default", 1.5, key(TypedKey<qint32>("K", 5)), 5},
        {"32-bit, 3.0 stored: whole number", 3.0, key(TypedKey<qint32>("K", 5)), 3},
        {"unsigned, -1 stored: default", qlonglong(-1), key(TypedKey<quint32>("K", 9)), 9u},
        {"real, integer stored", qlonglong(3), key(TypedKey<double>("K", 0.5)), 3.0},
        {"text, number stored: default", qlonglong(3), key(TypedKey<QString>("K", QStringLiteral("d"))), QStringLiteral("d")},
        {"date, text stored: default", text,
         key(TypedKey<QDateTime>("K", QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()))),
         QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc())},
        {"optional Boolean, 2 stored: absent", qlonglong(2), key(TypedKey<std::optional<bool>>("K", true)), {}},
        {"optional Boolean, 1 stored", qlonglong(1), key(TypedKey<std::optional<bool>>("K", false)), true},
        {"optional text, nothing stored: absent, not the default", {},
         key(TypedKey<std::optional<QString>>("K", QStringLiteral("d"))), {}},
        {"raw value, stored raw value", QStringLiteral("fast"), key(TypedKey<Speed>("K", Speed::slow)), QStringLiteral("fast")},
        {"raw value, unknown raw value: default", QStringLiteral("warp"), key(TypedKey<Speed>("K", Speed::slow)),
         QStringLiteral("slow")},
        {"raw value, number stored: default", qlonglong(1), key(TypedKey<Speed>("K", Speed::fast)), QStringLiteral("fast")},
        {"optional raw value, unknown raw value: absent", QStringLiteral("warp"),
         key(TypedKey<std::optional<Speed>>("K", Speed::slow)), {}},
        {"enumeration by integer raw value", qlonglong(2), key(TypedKey<Level>("K", Level::low)),
         QVariant::fromValue(Level::high)},
        {"codable, encoded data", encodedPoint(3, 4), key(TypedKey<Point>("K", Point{})), QStringLiteral("3,4")},
        {"codable, number stored: default", qlonglong(3), key(TypedKey<Point>("K", Point{1, 1})), QStringLiteral("1,1")},
        {"optional codable, nothing stored", {}, key(TypedKey<std::optional<Point>>("K", Point{1, 1})), {}},
        {"array of text", QStringList{QStringLiteral("a"), QStringLiteral("b")}, key(ArrayKey<QString>("K", {QStringLiteral("d")})),
         QVariant::fromValue(QList<QString>{QStringLiteral("a"), QStringLiteral("b")})},
        {"array with an element of another kind: default", QVariantList{QStringLiteral("a"), qlonglong(1)},
         key(ArrayKey<QString>("K", {QStringLiteral("d")})), QVariant::fromValue(QList<QString>{QStringLiteral("d")})},
        {"optional array, nothing stored: absent even with a default", {},
         key(OptionalArrayKey<QString>("K", QList<QString>{QStringLiteral("d")})), {}},
        {"optional array, text stored: the default", text,
         key(OptionalArrayKey<QString>("K", QList<QString>{QStringLiteral("d")})),
         QVariant::fromValue(QList<QString>{QStringLiteral("d")})},
        {"dictionary of integers", QVariantMap{{QStringLiteral("a"), qlonglong(1)}}, key(DictionaryKey<qint64>("K")),
         QVariant::fromValue(QMap<QString, qint64>{{QStringLiteral("a"), 1}})},
        {"dictionary with a value of another kind: default", QVariantMap{{QStringLiteral("a"), text}},
         key(DictionaryKey<qint64>("K", {{QStringLiteral("d"), 0}})), QVariant::fromValue(QMap<QString, qint64>{{QStringLiteral("d"), 0}})},
        {"optional dictionary, text stored: absent", text,
         key(OptionalDictionaryKey<qint64>("K", QMap<QString, qint64>{{QStringLiteral("d"), 0}})), {}},
    };
    for (const ReadCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The rows share the key "K". An invalid variant removes what the row before left, so the
        // rows with nothing stored hold at any place in the table.
        m_store->storeObject(testCase.stored, QStringLiteral("K"));
        EXPECT_EQ(testCase.read(*m_store), testCase.expected);
    }
}

// Writing keeps each value's own type in the store and reads it back.
TEST_F(SettingsManagerTest, WritesKeepEachValueTypeAndReadBack)
{
    // A date in UTC with whole seconds compares the same in any time zone of the machine.
    const QDateTime date(QDate(2023, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    m_store->setValue(TypedKey<bool>("Flag"), true);
    m_store->setValue(TypedKey<qint64>("Count"), qint64(12));
    m_store->setValue(TypedKey<double>("Ratio", 0), 0.25);
    m_store->setValue(TypedKey<QDateTime>("Date", QDateTime()), date);
    m_store->setValue(TypedKey<Speed>("Speed", Speed::slow), Speed::fast);
    m_store->setValue(TypedKey<Point>("Point", Point{}), Point{5, -6});
    m_store->setValue(ArrayKey<qint64>("Numbers"), QList<qint64>{1, 2});
    m_store->setValue(DictionaryKey<QString>("Names"), QMap<QString, QString>{{QStringLiteral("a"), QStringLiteral("b")}});

    // Looks at the stored objects themselves: a key that converts, such as a Boolean one reading
    // 1, would hide a change of the stored type.
    EXPECT_EQ(m_store->storedObject(QStringLiteral("Flag")).metaType().id(), QMetaType::Bool);
    EXPECT_EQ(m_store->storedObject(QStringLiteral("Count")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(m_store->storedObject(QStringLiteral("Ratio")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(m_store->storedObject(QStringLiteral("Date")).metaType().id(), QMetaType::QDateTime);
    // The raw value is stored, not the enumeration, and the point below is stored as encoded
    // bytes.
    EXPECT_EQ(m_store->storedObject(QStringLiteral("Speed")), QVariant(QStringLiteral("fast")));
    EXPECT_EQ(m_store->storedObject(QStringLiteral("Point")).metaType().id(), QMetaType::QByteArray);

    // A second store over the same suite reads what the first wrote.
    SettingsManager other(m_suite);
    EXPECT_TRUE(other.value(TypedKey<bool>("Flag")));
    EXPECT_EQ(other.value(TypedKey<qint64>("Count")), 12);
    EXPECT_EQ(other.value(TypedKey<double>("Ratio", 0)), 0.25);
    EXPECT_EQ(other.value(TypedKey<QDateTime>("Date", QDateTime())), date);
    EXPECT_EQ(other.value(TypedKey<Speed>("Speed", Speed::slow)), Speed::fast);
    EXPECT_EQ(other.value(TypedKey<Point>("Point", Point{})), (Point{5, -6}));
    EXPECT_EQ(other.value(ArrayKey<qint64>("Numbers")), (QList<qint64>{1, 2}));
    EXPECT_EQ(other.value(DictionaryKey<QString>("Names")).value(QStringLiteral("a")), QStringLiteral("b"));
}

// Writing an absent value to any optional key removes the stored value, and
// every write counts, also one that removes nothing.
TEST_F(SettingsManagerTest, AbsentValuesRemoveTheEntryAndEveryWriteCounts)
{
    const TypedKey<std::optional<QString>> text("Text", QStringLiteral("default"));
    const TypedKey<std::optional<Speed>> speed("Speed", std::nullopt);
    const TypedKey<std::optional<Point>> point("Point", std::nullopt);
    const OptionalArrayKey<QString> list("List");
    const OptionalDictionaryKey<qint64> map("Map");

    m_store->setValue(text, std::optional<QString>(QStringLiteral("x")));
    m_store->setValue(speed, std::optional<Speed>(Speed::fast));
    m_store->setValue(point, std::optional<Point>(Point{1, 2}));
    m_store->setValue(list, std::optional<QList<QString>>(QList<QString>{QStringLiteral("a")}));
    m_store->setValue(map, std::optional<QMap<QString, qint64>>(QMap<QString, qint64>{{QStringLiteral("a"), 1}}));
    // One count for each of the five writes, also those of encoded and raw values.
    EXPECT_EQ(m_store->changeCounter(), 5);
    EXPECT_EQ(m_store->value(point), (Point{1, 2}));

    m_store->setValue(text, std::nullopt);
    m_store->setValue(speed, std::nullopt);
    m_store->setValue(point, std::nullopt);
    m_store->setValue(list, std::nullopt);
    m_store->setValue(map, std::nullopt);
    for (const char* name : {"Text", "Speed", "Point", "List", "Map"})
        EXPECT_FALSE(m_store->storedObject(QString::fromLatin1(name)).isValid()) << name;
    // A removed entry is not a decoding failure, so reading it must print nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_store->value(point), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Removes an entry that is already gone, and the two writes after it store the same number
    // twice. All three count: 5 writes, 5 removals and these 3 make 13.
    m_store->setValue(text, std::nullopt);
    m_store->setValue(TypedKey<qint64>("Count"), qint64(1));
    m_store->setValue(TypedKey<qint64>("Count"), qint64(1));
    EXPECT_EQ(m_store->changeCounter(), 13);
}

// Stored data that does not decode prints one line and reads the default;
// the stored data stays.
TEST_F(SettingsManagerTest, UndecodableCodableValuePrintsOneLineAndReadsTheDefault)
{
    const TypedKey<Point> key("ZQPoint", Point{7, 7});
    // The two inputs fail at different steps: the first is no property list at all, while the
    // second parses but has text as its root, which Point's own decoder refuses.
    for (const QByteArray& data : {QByteArray("not a property list"), *HV::PropertyList::binaryData(QStringLiteral("text"))}) {
        m_store->storeObject(data, QStringLiteral("ZQPoint"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_store->value(key), (Point{7, 7}));
        // The same bad data reads as absent through an optional key, where the plain key gives its
        // default of 7,7.
        EXPECT_EQ(m_store->value(TypedKey<std::optional<Point>>("ZQPoint", std::nullopt)), std::nullopt);
        const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_TRUE(printed.startsWith(QStringLiteral("Failed to decode value for ZQPoint: "))) << printed.toStdString();
        // Two reads were made, one by each key, and each prints its own line.
        EXPECT_EQ(printed.count(QLatin1Char('\n')), 2);
        // The entry must survive the failed reads, so that reading a damaged value does not
        // destroy it.
        EXPECT_EQ(m_store->storedObject(QStringLiteral("ZQPoint")), QVariant(data));
    }
}

// A value that is not a property-list value is refused; the store stays
// readable and keeps what it held.
TEST_F(SettingsManagerTest, RefusesValuesThatAreNotPropertyListValues)
{
    m_store->setValue(TypedKey<qint64>("Count"), qint64(3));
    // Both refused values aim at an entry that holds 3, to show that a refusal does not clear it.
    // The second hides the UUID inside a dictionary, so a look at the outer type would not be
    // enough.
    m_store->storeObject(QVariant::fromValue(QUuid::createUuid()), QStringLiteral("Count"));
    m_store->storeObject(QVariantMap{{QStringLiteral("a"), QVariant::fromValue(QUuid())}}, QStringLiteral("Count"));
    EXPECT_EQ(m_store->value(TypedKey<qint64>("Count")), 3);
    // A new store over the suite gives 3 as well, so the refused values have not spoilt the file.
    EXPECT_EQ(SettingsManager(m_suite).value(TypedKey<qint64>("Count")), 3);
}

// An observer of one key hears of writes to it and not of writes to others;
// equal keys share an identity, keys with other defaults and properties do not.
TEST_F(SettingsManagerTest, ObserversHearOnlyOfTheirOwnKey)
{
    const TypedKey<qint64> keyA("A", 0);
    const TypedKey<qint64> keyB("B", 0);
    // Names the same stored entry as keyA but has another default, which makes it a different key
    // to observers.
    const TypedKey<qint64> keyAWithOtherDefault("A", 5);
    const SettingsProperty property{QStringLiteral("countOfA")};
    int toldA = 0;
    int toldOtherDefault = 0;
    int toldProperty = 0;
    QList<qint64> counters;
    // Declared after the list that the connected function appends to, so it is destroyed first and
    // ends that connection while the list still exists.
    QObject context;
    m_store->observe(keyA, &context, [&] { ++toldA; });
    m_store->observe(keyAWithOtherDefault, &context, [&] { ++toldOtherDefault; });
    m_store->observe(property, &context, [&] { ++toldProperty; });
    QObject::connect(m_store.get(), &SettingsManager::changeCounterChanged, &context, [&](qint64 counter) { counters.append(counter); });

    m_store->setValue(keyB, qint64(1));
    EXPECT_EQ(toldA, 0);
    // A key built anew with the same name and default reaches the observer of keyA, so equality
    // counts and not the object.
    m_store->setValue(TypedKey<qint64>("A", 0), qint64(2));
    EXPECT_EQ(toldA, 1);
    EXPECT_EQ(toldOtherDefault, 0);
    m_store->setValue(keyAWithOtherDefault, qint64(3));
    EXPECT_EQ(toldA, 1);
    EXPECT_EQ(toldOtherDefault, 1);
    // The write through the other key told keyA's observer nothing, yet keyA reads the new 3:
    // telling goes by key, storing goes by name.
    EXPECT_EQ(m_store->value(keyA), 3);
    // The extra argument names who is told: the value is stored under keyA, but the observer of
    // the property hears of it and keyA's does not.
    m_store->setValue(keyA, qint64(4), property);
    EXPECT_EQ(toldA, 1);
    EXPECT_EQ(toldProperty, 1);
    // Reads 4, adds 1 and stores 5, and tells keyA's observer as a plain write does.
    m_store->modify(keyA, [](qint64& value) { value += 1; });
    EXPECT_EQ(toldA, 2);
    EXPECT_EQ(m_store->value(keyA), 5);
    // Four calls of setValue and one modify each sent the counter once, in order, whichever key or
    // property was told.
    EXPECT_EQ(counters, (QList<qint64>{1, 2, 3, 4, 5}));
    // Array keys of one name are equal even with different defaults, unlike the single-value keys
    // compared below.
    EXPECT_TRUE(ArrayKey<QString>("L", {QStringLiteral("x")}) == ArrayKey<QString>("L"));
    EXPECT_FALSE(keyA == keyAWithOtherDefault);
}

// The suite lives in ~/.config/halvard/<suite>.plist.
TEST_F(SettingsManagerTest, SuiteFileLivesInTheConfigFolder)
{
    // The write is what brings the file into being, so it must come before the check that the file
    // exists.
    m_store->setValue(TypedKey<bool>("Flag"), true);
    // The expected path is built from XDG_CONFIG_HOME, so the test run has to set that variable
    // for the comparison to hold.
    EXPECT_EQ(m_store->filePath(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/halvard/") + m_suite + QStringLiteral(".plist"));
    EXPECT_TRUE(QFile::exists(m_store->filePath()));
}

// Writes in a write batch are read back at once and reach the file together,
// when the outermost open batch ends.
TEST_F(SettingsManagerTest, WriteBatchesReachTheFileWhenTheLastEnds)
{
    // Stored before the batch, to show that the write at its end keeps earlier entries.
    m_store->setValue(TypedKey<qint64>("Before"), qint64(1));
    // Looks for the key's name in the bytes on disk, since asking a store would not tell memory
    // from file. A file that cannot be opened counts as not holding it.
    const auto fileHolds = [this](const char* key) {
        QFile file(m_store->filePath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(key);
    };
    {
        const SettingsManager::WriteBatch outer(*m_store);
        {
            // Ends first, while the outer batch is still open, so its end must not write the file.
            const SettingsManager::WriteBatch inner(*m_store);
            m_store->setValue(TypedKey<qint64>("FirstInBatch"), qint64(2));
        }
        m_store->setValue(TypedKey<qint64>("SecondInBatch"), qint64(3));
        // Reading gives the new value at once, although the next two checks find neither key in
        // the file.
        EXPECT_EQ(m_store->value(TypedKey<qint64>("FirstInBatch")), 2);
        EXPECT_FALSE(fileHolds("FirstInBatch"));
        EXPECT_FALSE(fileHolds("SecondInBatch"));
    }
    EXPECT_TRUE(fileHolds("Before"));
    EXPECT_TRUE(fileHolds("FirstInBatch"));
    EXPECT_TRUE(fileHolds("SecondInBatch"));
    // Later writes go to the file at once again.
    m_store->setValue(TypedKey<qint64>("AfterBatch"), qint64(4));
    EXPECT_TRUE(fileHolds("AfterBatch"));
}

// A key modifier rewrites every key before the file is asked.
TEST_F(SettingsManagerTest, KeyModifierRewritesEveryKey)
{
    // The fixture's store covers the same suite without a modifier, so it sees the names as they
    // were really stored.
    SettingsManager prefixed(m_suite, [](const QString& key) { return QStringLiteral("pre.") + key; });
    prefixed.setValue(TypedKey<qint64>("Count"), qint64(4));
    // "Count" was rewritten to "pre.Count" for the write. The plain name holds nothing, and the
    // prefixed store finds the value because its reads are rewritten too.
    EXPECT_EQ(m_store->value(TypedKey<qint64>("pre.Count")), 4);
    EXPECT_FALSE(m_store->storedObject(QStringLiteral("Count")).isValid());
    EXPECT_EQ(prefixed.value(TypedKey<qint64>("Count")), 4);
}

// A suite file that is not a property list, or one nested deeper than the
// parser can take: the store starts empty and the file is kept aside, never
// overwritten.
TEST_F(SettingsManagerTest, UnreadableSuiteFileStartsEmptyAndIsKept)
{
    const struct {
        const char* name;
        QByteArray contents;
    } cases[] = {
        {"text", "this is not a property list"},
        {"deep XML", deepXMLPropertyList(100000)},
        {"deep binary", deepBinaryPropertyList(100000)},
    };
    for (const auto& entry : cases) {
        // Each case has its own suite. Blanks become hyphens, so "deep XML" ends up as "deep-XML"
        // in the file name.
        const QString suite = m_suite + QStringLiteral(".broken.") + QString::fromLatin1(entry.name).replace(u' ', u'-');
        const QString path = SettingsManager::suiteFilePath(suite);
        // The file is put there by hand before any store exists, so the folder may have to be made
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << entry.name;
        file.write(entry.contents);
        file.close();

        SettingsManager store(suite);
        // The key asked for is the first word of the text case, which must not be taken for an
        // entry.
        EXPECT_FALSE(store.storedObject(QStringLiteral("this")).isValid()) << entry.name;
        // A store that started empty must still be able to save, and the second store reads the
        // value back from the new file.
        store.setValue(TypedKey<qint64>("Count"), qint64(1));
        EXPECT_EQ(SettingsManager(suite).value(TypedKey<qint64>("Count")), 1) << entry.name;
        QFile kept(path + QStringLiteral(".unreadable"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << entry.name;
        // The kept copy must match byte for byte, so that its owner can still recover something
        // from it.
        EXPECT_EQ(kept.readAll(), entry.contents) << entry.name;
        kept.close();
        QFile::remove(path);
        QFile::remove(kept.fileName());
    }
}

// A suite file that is a FIFO, a link to a device or larger than any store
// is never read (a FIFO would keep the program waiting): the store starts
// empty and what was there is kept aside.
TEST_F(SettingsManagerTest, SuiteFileThatIsNoRegularFileOrTooLargeIsNotRead)
{
    for (const char* name : {"fifo", "device", "large"}) {
        const QString suite = m_suite + QStringLiteral(".refused.") + QString::fromLatin1(name);
        const QString path = SettingsManager::suiteFilePath(suite);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        // A copy left by an earlier run would take the name that the check below looks for.
        QFile::remove(path + QStringLiteral(".unreadable"));
        if (QByteArray(name) == "fifo") {
            // Opening a FIFO for reading waits until something opens it for writing, and here
            // nothing does, so a store that tried would hang the test.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (QByteArray(name) == "device") {
            // Reading /dev/zero never comes to an end, and the link makes it look like an ordinary
            // name in the folder.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QFile large(path);
            ASSERT_TRUE(large.open(QIODevice::WriteOnly));
            // One byte over the limit is the smallest size to be refused. Resizing sets it without
            // writing that much content from here.
            ASSERT_TRUE(large.resize(HV::PropertyList::maximumSettingsFileSize + 1));
        }
        {
            SettingsManager store(suite);
            EXPECT_FALSE(store.storedObject(QStringLiteral("Count")).isValid()) << name;
            store.setValue(TypedKey<qint64>("Count"), qint64(2));
        }
        // The first store has ended by now, so the 2 comes from a regular file that took the place
        // of the refused one.
        EXPECT_EQ(SettingsManager(suite).value(TypedKey<qint64>("Count")), 2) << name;
        // QFileInfo::exists follows a link to its target, so the check also asks about the link
        // itself, which is what was moved in the device case.
        EXPECT_TRUE(QFileInfo(path + QStringLiteral(".unreadable")).isSymLink() || QFileInfo::exists(path + QStringLiteral(".unreadable")))
            << name;
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".unreadable"));
    }
    // Given on the command line, it stops the program with the cause.
    const QString fifo = SettingsManager::suiteFilePath(m_suite + QStringLiteral(".given-fifo"));
    QFile::remove(fifo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The death test runs the call in a child process, so this one goes on and can remove the FIFO
    // afterwards.
    EXPECT_DEATH(SettingsManager::withFileBacking(fifo), "is not a regular file");
    QFile::remove(fifo);
}

// A store that cannot use its file says so to the program's reporter, not
// only to the log: one line that names the file and where it was kept, so
// that the user learns why the settings are gone.
TEST_F(SettingsManagerTest, AFileMovedAsideIsToldToTheReporter)
{
    QStringList lines;
    // The process's reporter comes back however the test ends.
    struct Reporting
    {
        // Fetched when the object is made, before the test sets its own reporter. The object is
        // declared after the list, so the old reporter is back before the list it appended to is
        // destroyed.
        SettingsManager::LoadProblemReporter previous = SettingsManager::loadProblemReporter();
        ~Reporting() { SettingsManager::setLoadProblemReporter(previous); }
    } reporting;
    SettingsManager::setLoadProblemReporter([&](const QString& line) { lines.append(line); });
    for (const char* name : {"text", "fifo", "large"}) {
        // The list serves all three cases, so each starts from none and the count below is its
        // own.
        lines.clear();
        const QString suite = m_suite + QStringLiteral(".told.") + QString::fromLatin1(name);
        const QString path = SettingsManager::suiteFilePath(suite);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        if (QByteArray(name) == "fifo") {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (QByteArray(name) == "text")
                file.write("this is not a property list");
            else
                ASSERT_TRUE(file.resize(HV::PropertyList::maximumSettingsFileSize + 1));
        }
        { SettingsManager store(suite); }
        // Making the store and letting it go is enough: no key was read, yet the report must have
        // been given, once.
        ASSERT_EQ(lines.size(), 1) << name;
        EXPECT_TRUE(lines.constFirst().contains(path)) << name << ": " << lines.constFirst().toStdString();
        EXPECT_TRUE(lines.constFirst().contains(QStringLiteral("kept as ") + path + QStringLiteral(".unreadable")))
            << name << ": " << lines.constFirst().toStdString();
        // A store whose file is fine says nothing.
        lines.clear();
        { SettingsManager store(suite); }
        // The bad file was moved away by the first store, so a second one over the same suite has
        // nothing to complain of.
        EXPECT_TRUE(lines.isEmpty()) << name;
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".unreadable"));
    }
}

// A file that cannot be read at each of several starts is kept each time
// under a name of its own: no earlier copy is replaced, and each start names
// the copy it made.
TEST_F(SettingsManagerTest, EachUnreadableFileIsKeptUnderANameOfItsOwn)
{
    struct Reporting
    {
        SettingsManager::LoadProblemReporter previous = SettingsManager::loadProblemReporter();
        ~Reporting() { SettingsManager::setLoadProblemReporter(previous); }
    } reporting;
    QStringList lines;
    SettingsManager::setLoadProblemReporter([&](const QString& line) { lines.append(line); });
    const QString suite = m_suite + QStringLiteral(".kept-apart");
    const QString path = SettingsManager::suiteFilePath(suite);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The first copy has no number and the second is number 2, so three starts use all three
    // names.
    const QStringList keptPaths{path + QStringLiteral(".unreadable"), path + QStringLiteral(".unreadable-2"),
                                path + QStringLiteral(".unreadable-3")};
    const auto removeAll = [&] {
        QFile::remove(path);
        for (const QString& kept : keptPaths)
            QFile::remove(kept);
    };
    removeAll();
    // An ASSERT that fails returns from the test at once; the guard removes the files then too.
    const auto cleanUp = qScopeGuard(removeAll);
    // The list of reported problems belongs to the process and may hold lines from other tests, so
    // the check further down looks past this many.
    const qsizetype reportedBefore = SettingsManager::reportedLoadProblems().size();
    for (qsizetype start = 0; start < keptPaths.size(); ++start) {
        lines.clear();
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The start's number makes each content different, so a replaced copy would be
            // noticed.
            file.write("not a property list, start " + QByteArray::number(start));
        }
        { SettingsManager store(suite); }
        ASSERT_EQ(lines.size(), 1) << start;
        // With start 1, for example, the line must end with the name in "-2", not with that of the
        // first copy.
        EXPECT_TRUE(lines.constFirst().endsWith(QStringLiteral("kept as ") + keptPaths[start] + u'.'))
            << lines.constFirst().toStdString();
        // Goes through all copies made so far, not just the newest: after the third start, the
        // files of starts 0, 1 and 2 must each hold their own text.
        for (qsizetype earlier = 0; earlier <= start; ++earlier) {
            QFile kept(keptPaths[earlier]);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << keptPaths[earlier].toStdString();
            EXPECT_EQ(kept.readAll(), "not a property list, start " + QByteArray::number(earlier));
        }
    }
    // The window, made later, finds every line.
    const QStringList reported = SettingsManager::reportedLoadProblems().mid(reportedBefore);
    // One line for each of the three starts, in the order they happened, so the last one names the
    // third copy.
    ASSERT_EQ(reported.size(), keptPaths.size());
    EXPECT_TRUE(reported.constLast().contains(keptPaths.constLast()));
    // A dangling link at the first name is a name taken too.
    removeAll();
    // The link's target does not exist, so a plain existence check would call this name free and
    // the move would replace the link.
    ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), keptPaths[0]));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("still not a property list");
    }
    { SettingsManager store(suite); }
    // The link is still there, and the file went to the second name, which removeAll had freed.
    EXPECT_TRUE(QFileInfo(keptPaths[0]).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(keptPaths[1]));
}

// Works on one file in a temporary folder, which is removed together with the fixture.
class FileBackedStoreTest : public ::testing::Test
{
protected:
    // The path is the same at each call, so a second call in a test replaces the content of the
    // first.
    QString writeFile(const QByteArray& contents)
    {
        const QString path = m_folder.filePath(QStringLiteral("settings.plist"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(contents);
        return path;
    }
    QTemporaryDir m_folder;
};

// A file-backed store reads only its file and drops every write, while the
// observers of the key are still told.
TEST_F(FileBackedStoreTest, ReadsItsFileAndDropsWrites)
{
    // "B" is put into the shared store, so that finding it absent below proves the file-backed one
    // does not fall back on it.
    SettingsManager::shared().setValue(TypedKey<qint64>("B"), qint64(9));
    const auto store = SettingsManager::withFileBacking(
        writeFile(*HV::PropertyList::xmlData(QVariantMap{{QStringLiteral("A"), qlonglong(1)}})));
    EXPECT_EQ(store->value(TypedKey<qint64>("A")), 1);
    EXPECT_FALSE(store->storedObject(QStringLiteral("B")).isValid());

    int told = 0;
    QObject context;
    store->observe(TypedKey<qint64>("A"), &context, [&] { ++told; });
    store->setValue(TypedKey<qint64>("A"), qint64(5));
    store->setValue(TypedKey<qint64>("B"), qint64(5));
    // One, since the write to "B" is not this observer's key. The write to "A" is told although
    // nothing is stored.
    EXPECT_EQ(told, 1);
    // Dropped writes do not count, in contrast to a suite's store, where even removing nothing
    // does.
    EXPECT_EQ(store->changeCounter(), 0);
    EXPECT_EQ(store->value(TypedKey<qint64>("A")), 1);
    EXPECT_TRUE(store->isFileBacked());
}

// Files the store refuses stop the process.
TEST_F(FileBackedStoreTest, RefusedFilesStopTheProcess)
{
    const QString missing = m_folder.filePath(QStringLiteral("missing.plist"));
    // The message is matched as a regular expression, where a dot stands for any character, such
    // as the apostrophe in "doesn't". The line number is left open, so that moving the code does
    // not break the test.
    EXPECT_DEATH(SettingsManager::withFileBacking(missing),
                 "HVFatalError: \\[SettingsManager.cpp:[0-9]+ SettingsManager::withFileBacking\\] The settings file "
                 "given with --debug-settings-plist= cannot be used: .*missing.plist. doesn.t exist.");
    const QString garbage = writeFile("garbage");
    EXPECT_DEATH(SettingsManager::withFileBacking(garbage), "holds no property list whose root is a dictionary");
    // Overwrites the garbage file, as both have the same path, so the check on the garbage has to
    // come first. This content is a proper property list but has an array as its root.
    const QString array = writeFile(*HV::PropertyList::xmlData(QVariantList{qlonglong(1)}));
    EXPECT_DEATH(SettingsManager::withFileBacking(array), "SettingsManager::withFileBacking");
}

TEST(SharedSettingsStore, IsOneStoreOverTheProgramsSuite)
{
    // Compares addresses: two equal stores would not do, both calls must give the same object.
    EXPECT_EQ(&SettingsManager::shared(), &SettingsManager::shared());
    EXPECT_EQ(SettingsManager::shared().filePath(), SettingsManager::suiteFilePath(QStringLiteral("com.halvard.HVCoreTests")));
    EXPECT_EQ(SettingsManager::talvoKit().filePath(), SettingsManager::suiteFilePath(QStringLiteral("group.halvard.TalvoKit")));
}

// The asynchronous forms make their access on the store's thread.
TEST(SharedSettingsStore, ReadAndWriteFromAnotherThread)
{
    SettingsManager& store = SettingsManager::shared();
    const TypedKey<qint64> key("AsyncCount", 0);
    QThread* worker = QThread::create([&] {
        // Blocks the worker until the write is done, and the write needs the main thread.
        QCoro::waitFor(store.write(qint64(11), key));
    });
    worker->start();
    // The main thread has to go on handling events while it waits. A plain wait for the worker
    // would leave both threads waiting for each other.
    while (!worker->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The loop above has seen the thread finish; destroying a QThread that still runs would end
    // the program.
    delete worker;
    EXPECT_EQ(store.value(key), 11);
    // The asynchronous read is also made from the store's own thread, where waitFor must come back
    // with the value and not hang.
    EXPECT_EQ(QCoro::waitFor(store.read(key)), 11);
}

} // namespace
