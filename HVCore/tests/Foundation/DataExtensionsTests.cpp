/*
 * Pins the byte-array helpers of HV::Data at their edges: hex text in both directions, pattern
 * search, prefixes, integer reads, splitting and trimming. Each helper has its own way to answer
 * input that does not fit, and the tests fix which one: hex decoding substitutes zero digits,
 * searches return no value, reads outside the buffer return 0, and splitting with an unusable size
 * returns no parts. Callers can lean on these answers without checking lengths first.
 */
#include "HVCore/Foundation/DataExtensions.h"

#include "ByteValues.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DataExtensions, HexEncodedStringIsTwoLowercaseDigitsPerByte)
{
    EXPECT_EQ(HV::Data::hexEncodedString(bytes({0x00, 0xAB, 0x0F})), QStringLiteral("00ab0f"));
    EXPECT_EQ(HV::Data::hexEncodedString(QByteArray()), QString());
    // Going through all 256 values also covers bytes from 0x80 up, which are negative where char
    // is signed and would spoil the digits if they were widened with their sign.
    QByteArray all;
    for (int value = 0; value < 256; ++value)
        all.append(char(value));
    const QString text = HV::Data::hexEncodedString(all);
    EXPECT_EQ(text.size(), 512);
    EXPECT_EQ(HV::Data::fromHexEncodedString(text), all);
}

TEST(DataExtensions, FromHexEncodedStringNeverFails)
{
    struct Case
    {
        QString text;
        QByteArray expected;
    };
    // Digits are taken in pairs from the left. A character that is no hex digit counts as 0 and a
    // missing last digit is 0, so "abc" gives AB C0. There is no special case for a prefix: "0x1f"
    // splits into "0x", which is 00, and "1f". Full-width digits are not hex digits either.
    const Case cases[] = {
        {QStringLiteral("00ab0F"), bytes({0x00, 0xAB, 0x0F})},
        {QStringLiteral("667479707174"), QByteArray("ftypqt")},
        {QStringLiteral("zz"), bytes({0x00})},
        {QStringLiteral("1"), bytes({0x10})},
        {QStringLiteral("abc"), bytes({0xAB, 0xC0})},
        {QStringLiteral("0x1f"), bytes({0x00, 0x1F})},
        {QString(), QByteArray()},
        // A character made of several code points, and one outside the
        // Basic Multilingual Plane, each count as one digit of value 0.
        {QStringLiteral("e\u0301f"), bytes({0x0F})},
        {QStringLiteral("\U0001F600f1"), bytes({0x0F, 0x10})},
        {QStringLiteral("\uFF11\uFF12"), bytes({0x00})},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(HV::Data::fromHexEncodedString(testCase.text), testCase.expected) << testCase.text.toStdString();
}

TEST(DataExtensions, FirstIndexScansForward)
{
    const QByteArray data("xAxAB");
    // The A at index 1 starts a match that fails on the x after it; the scan has to go on and find
    // the pair at index 3.
    EXPECT_EQ(HV::Data::firstIndex(data, "AB"), 3);
    EXPECT_TRUE(HV::Data::contains(data, "AB"));
    EXPECT_EQ(HV::Data::firstIndex(data, "xAxAB"), 0);
    EXPECT_EQ(HV::Data::firstIndex(data, "xAxABx"), std::nullopt);
    EXPECT_EQ(HV::Data::firstIndex(data, "B"), 4);
    // The pattern begins on the last byte, so the search must stop at the end of the data and not
    // compare beyond it.
    EXPECT_EQ(HV::Data::firstIndex(data, "Bx"), std::nullopt);
    EXPECT_EQ(HV::Data::firstIndex(data, "AC"), std::nullopt);
    EXPECT_FALSE(HV::Data::contains(data, "AC"));
    // An empty pattern is found at index 0, even in empty data.
    EXPECT_EQ(HV::Data::firstIndex(QByteArray(), ""), 0);
    EXPECT_TRUE(HV::Data::contains(QByteArray(), ""));
    EXPECT_EQ(HV::Data::firstIndex(QByteArray(), "a"), std::nullopt);

    // Byte arrays and other byte sequences as patterns.
    const QByteArray webp = QByteArray("RIFF\x10\0\0\0WEBPVP8X", 16) + QByteArray("ANIM");
    EXPECT_TRUE(HV::Data::contains(webp, {'A', 'N', 'I', 'M'}));
    // The data is RIFF at 0, four bytes starting with 0x10 at 4, and WEBP at 8. Zero bytes inside
    // it do not end the search.
    EXPECT_EQ(HV::Data::firstIndex(webp, {'W', 'E', 'B', 'P'}), 8);
    const std::vector<quint8> pattern = {0x10, 0x00};
    EXPECT_EQ(HV::Data::firstIndex(webp, QByteArrayView(pattern)), 4);
    // The zero at index 1 ends a failed attempt and begins the real match, so a scan that jumped
    // past it would miss the pattern.
    EXPECT_EQ(HV::Data::firstIndex(bytes({0x00, 0x00, 0x01}), {0x00, 0x01}), 1);
}

TEST(DataExtensions, IndexOfFirstOccurrenceReadsRawMemory)
{
    const QByteArray data("header:moov:mdat");
    // The array has no terminating zero; the length passed with the pointer is the sole bound.
    const char moov[] = {'m', 'o', 'o', 'v'};
    EXPECT_EQ(HV::Data::indexOfFirstOccurrence(data, moov, 4), 7);
    const char absent[] = {'f', 'r', 'e', 'e'};
    EXPECT_EQ(HV::Data::indexOfFirstOccurrence(data, absent, 4), std::nullopt);
    // Length 0 behaves like an empty pattern, whereas a null pointer with a length gives no value.
    EXPECT_EQ(HV::Data::indexOfFirstOccurrence(data, moov, 0), 0);
    EXPECT_EQ(HV::Data::indexOfFirstOccurrence(data, nullptr, 4), std::nullopt);
}

TEST(DataExtensions, HasPrefix)
{
    const QByteArray png = bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A});
    EXPECT_TRUE(HV::Data::hasPrefix(png, {0x89, 'P', 'N', 'G'}));
    // PNG does occur in the data, but at index 1; a prefix has to start at 0.
    EXPECT_FALSE(HV::Data::hasPrefix(png, {'P', 'N', 'G'}));
    EXPECT_TRUE(HV::Data::hasPrefix(png, png));
    // A prefix one byte longer than the data is refused without reading past the end.
    EXPECT_FALSE(HV::Data::hasPrefix(png, png + 'x'));
    EXPECT_TRUE(HV::Data::hasPrefix(QByteArray(), QByteArray()));
    EXPECT_TRUE(HV::Data::hasPrefix(png, QByteArray()));
    EXPECT_FALSE(HV::Data::hasPrefix(QByteArray(), {0x00}));
}

TEST(DataExtensions, ReadsBytesAndIntegersInMachineOrder)
{
    const QByteArray data = bytes({0x01, 0x02, 0x03, 0x04});
    // The expected numbers are those of a little-endian machine, where the first byte is the
    // lowest.
    EXPECT_EQ(HV::Data::readInteger<quint32>(data, 0), 0x04030201u);
    EXPECT_EQ(HV::Data::readInteger<qint16>(bytes({0xFF, 0xFF}), 0), -1);
    EXPECT_EQ(HV::Data::readInteger<quint8>(data, 3), 0x04);
    // Offset 1 is not aligned for a 16-bit value, and the read must still work: bytes 02 03 give
    // 0x0302.
    EXPECT_EQ(HV::Data::readInteger<quint16>(data, 1), 0x0302);
    EXPECT_EQ(HV::Data::readInteger<qint64>(bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 0), -2);
    EXPECT_EQ(HV::Data::byte(data, 2), 0x03);

    // Outside the buffer: 0, never a read past its end.
    EXPECT_EQ(HV::Data::readInteger<quint32>(data, 1), 0u);
    EXPECT_EQ(HV::Data::readInteger<quint32>(data, -1), 0u);
    // Eight bytes are wanted and four are there: the result is 0, not a value made of the bytes
    // that exist. A caller cannot tell this 0 from a stored one.
    EXPECT_EQ(HV::Data::readInteger<quint64>(data, 0), 0u);
    EXPECT_EQ(HV::Data::byte(data, 4), 0);
    EXPECT_EQ(HV::Data::byte(data, -1), 0);
    EXPECT_EQ(HV::Data::byte(QByteArray(), 0), 0);
}

TEST(DataExtensions, SplitIntoParts)
{
    const QByteArray data("0123456789");
    EXPECT_EQ(HV::Data::splitIntoParts(data, 4), (QList<QByteArray>{"0123", "4567", "89"}));
    // An exact multiple leaves no empty part at the end.
    EXPECT_EQ(HV::Data::splitIntoParts(data, 5), (QList<QByteArray>{"01234", "56789"}));
    EXPECT_EQ(HV::Data::splitIntoParts(data, 10), QList<QByteArray>{data});
    EXPECT_EQ(HV::Data::splitIntoParts(data, 11), QList<QByteArray>{data});
    EXPECT_EQ(HV::Data::splitIntoParts(data, 1).size(), 10);
    // Empty data with a maximum of 0 is one empty part, while a negative maximum gives no parts
    // even for empty data.
    EXPECT_EQ(HV::Data::splitIntoParts(QByteArray(), 0), QList<QByteArray>{QByteArray()});
    EXPECT_TRUE(HV::Data::splitIntoParts(data, -1).isEmpty());
    EXPECT_TRUE(HV::Data::splitIntoParts(QByteArray(), -1).isEmpty());
    // A maximum of 0 cannot hold a byte: no parts rather than an endless split.
    EXPECT_TRUE(HV::Data::splitIntoParts(data, 0).isEmpty());
}

TEST(DataExtensions, TrimmingTrailingZeros)
{
    // Only the run of zeros at the end goes; the one between 01 and 02 stays.
    EXPECT_EQ(HV::Data::trimmingTrailingZeros(bytes({0x01, 0x00, 0x02, 0x00, 0x00})), bytes({0x01, 0x00, 0x02}));
    EXPECT_EQ(HV::Data::trimmingTrailingZeros(bytes({0x00, 0x00})), QByteArray());
    EXPECT_EQ(HV::Data::trimmingTrailingZeros(bytes({0x01})), bytes({0x01}));
    EXPECT_EQ(HV::Data::trimmingTrailingZeros(QByteArray()), QByteArray());
}
