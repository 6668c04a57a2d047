#include "HVCore/Settings/PropertyList.h"

#include "HVCore/tests/DeepPropertyLists.h"
#include "HVCore/tests/LogCapture.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// A binary property list put together by hand: each object is an array of
// the objects it names (by number) or, when it names none, a true value.
QByteArray handMadeBinary(const QList<QList<int>>& objects, int root = 0)
{
    QByteArray data("bplist00");
    QList<int> offsets;
    for (const QList<int>& members : objects) {
        offsets.append(int(data.size()));
        if (members.isEmpty()) {
            data.append(char(0x09));
            continue;
        }
        data.append(char(0xA0 | members.size()));
        for (int member : members)
            data.append(char(member));
    }
    const qsizetype table = data.size();
    for (int offset : offsets) {
        data.append(char(offset >> 8));
        data.append(char(offset & 0xFF));
    }
    const auto bigEndian = [&](quint64 value) {
        for (int shift = 56; shift >= 0; shift -= 8)
            data.append(char((value >> shift) & 0xFF));
    };
    data.append(QByteArray(6, '\0'));
    data.append(char(2)); // offset size
    data.append(char(1)); // reference size
    bigEndian(quint64(objects.size()));
    bigEndian(quint64(root));
    bigEndian(quint64(table));
    return data;
}

// A binary property list of one dictionary whose one key is the object
// given in its binary form, mapped to true.
QByteArray binaryDictionaryWithKey(const QByteArray& keyObject)
{
    QByteArray data = QByteArray("bplist00") + QByteArray("\xD1\x01\x02", 3);
    const char keyOffset = char(data.size());
    data += keyObject;
    const char valueOffset = char(data.size());
    data += char(0x09);
    const char table = char(data.size());
    data += QByteArray(1, 8) + keyOffset + valueOffset;
    data += QByteArray(6, '\0') + QByteArray("\x01\x01", 2);
    data += QByteArray(7, '\0') + char(3) + QByteArray(8, '\0') + QByteArray(7, '\0') + table;
    return data;
}

QVariant nestedArrays(int depth)
{
    QVariant value = QVariantList{true};
    for (int level = 1; level < depth; ++level)
        value = QVariantList{value};
    return value;
}

} // namespace

TEST(PropertyListShape, NestingAndSharingAreCheckedBeforeParsing)
{
    const HV::PropertyList::ShapeLimits limits{8, 1000};
    const QByteArray deepXML = QByteArray("<?xml version=\"1.0\"?><!-- <dict> --><plist version=\"1.0\">")
                               + QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000)
                               + "</plist>";
    // Each object names the next one twice: few bytes, a tree of 2^21 values.
    QList<QList<int>> doubling;
    for (int index = 0; index < 20; ++index)
        doubling.append(QList<int>{index + 1, index + 1});
    doubling.append(QList<int>{});
    const struct {
        const char* name;
        QByteArray data;
        bool within;
    } cases[] = {
        {"xml at the limit", *HV::PropertyList::xmlData(nestedArrays(8)), true},
        {"xml one deeper", *HV::PropertyList::xmlData(nestedArrays(9)), false},
        {"xml empty containers do not nest", "<plist><array><dict/><array/></array></plist>", true},
        {"xml markup inside character data", "<plist><array><string><![CDATA[<array><array>]]></string></array></plist>",
         true},
        {"xml far too deep", deepXML, false},
        {"xml too many values", "<plist><array>" + QByteArray("<true/>").repeated(1000) + "</array></plist>", false},
        {"binary at the limit", *HV::PropertyList::binaryData(nestedArrays(8)), true},
        {"binary one deeper", *HV::PropertyList::binaryData(nestedArrays(9)), false},
        {"binary shared value", handMadeBinary({{1, 1, 1}, {2, 2}, {}}), true},
        {"binary sharing that expands", handMadeBinary(doubling), false},
        {"binary loop", handMadeBinary({{1}, {0}}), false},
        {"binary member beyond the table", handMadeBinary({{5}}), false},
        {"binary truncated", QByteArray("bplist00").append(char(0xA1)), false},
        {"neither form", "not a property list at all", true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(HV::PropertyList::isWithin(entry.data, limits), entry.within) << entry.name;

    // The hand-made form is the one the parser reads.
    const std::optional<QVariant> shared = HV::PropertyList::value(handMadeBinary({{1, 1, 1}, {2, 2}, {}}));
    ASSERT_TRUE(shared);
    const QVariantList pair{true, true};
    EXPECT_EQ(shared->toList(), (QVariantList{pair, pair, pair}));
}

// libplist 2.2 overflows its stack parsing (and freeing) a list nested this
// deep: it is refused with a log line before the parser sees it, in both
// forms, also by the file reader; a list at the limit still reads.
TEST(PropertyListShape, DeepNestingIsRefusedBeforeParsing)
{
    for (const QByteArray& data : {deepXMLPropertyList(100000), deepBinaryPropertyList(100000)}) {
        LogCapture log;
        EXPECT_FALSE(HV::PropertyList::value(data)) << data.left(8).constData();
        EXPECT_EQ(log.count(QStringLiteral("nests deeper than 64 levels")), 1) << data.left(8).constData();
    }
    for (const QByteArray& data : {deepXMLPropertyList(64), deepBinaryPropertyList(64)}) {
        const std::optional<QVariant> value = HV::PropertyList::value(data);
        ASSERT_TRUE(value) << data.left(8).constData();
        EXPECT_EQ(value->metaType().id(), QMetaType::QVariantList);
    }
    EXPECT_FALSE(HV::PropertyList::value(deepXMLPropertyList(65)));
    EXPECT_FALSE(HV::PropertyList::value(deepBinaryPropertyList(65)));
}

// libplist 2.2 asserts handing out a dictionary key of UTF-16 text with
// U+0000 in it (found by the property-list fuzzer): such a list is refused;
// the same key in ASCII, or without the NUL, reads.
TEST(PropertyListShape, KeysLibplistCannotHandOutAreRefused)
{
    const QByteArray utf16Null("\x63\x00\x61\x00\x00\x00\x62", 7);
    const QByteArray utf16("\x62\x00\x61\x00\x62", 5);
    const QByteArray asciiNull("\x53\x61\x00\x62", 4);
    EXPECT_FALSE(HV::PropertyList::isWithin(binaryDictionaryWithKey(utf16Null), HV::PropertyList::ShapeLimits()));
    EXPECT_FALSE(HV::PropertyList::value(binaryDictionaryWithKey(utf16Null)));
    const std::optional<QVariant> plain = HV::PropertyList::value(binaryDictionaryWithKey(utf16));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->toMap(), (QVariantMap{{QStringLiteral("ab"), true}}));
    EXPECT_TRUE(HV::PropertyList::value(binaryDictionaryWithKey(asciiNull)));
}
