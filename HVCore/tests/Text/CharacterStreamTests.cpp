/*
 * Pins down how single characters are made, drawn at random and tested for membership, and how
 * numbers and texts are read from a device. The reading tests put bytes into a ReadBuffer and read
 * its device, each read going on where the last one stopped. Comparing such a read with a plain
 * value also checks that it succeeded, since an empty optional equals no value.
 */
#include "HVCore/Foundation/InputStream+Reading.h"
#include "HVCore/Text/CharacterExtensions.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <set>

namespace {

// A buffer open for reading over the bytes.
class ReadBuffer final
{
public:
    explicit ReadBuffer(QByteArray bytes) : m_bytes(std::move(bytes)), m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
    }
    QBuffer& device() { return m_buffer; }

private:
    // Declared before m_buffer, which gets its address and reads from it: members are made in this
    // order and destroyed in reverse.
    QByteArray m_bytes;
    QBuffer m_buffer;
};

// toUcs4 joins a surrogate pair into one code point. An empty string gives 0, as U+0000 does.
char32_t scalarOf(const QString& character)
{
    return character.toUcs4().value(0);
}

} // namespace

TEST(CharacterExtensions, BytesNullAndMembership)
{
    EXPECT_EQ(HV::Character::fromByte(0x41), QStringLiteral("A"));
    EXPECT_EQ(HV::Character::fromByte(0xE9), QStringLiteral("\u00e9"));
    EXPECT_EQ(HV::Character::fromByte(0x00), HV::Character::null());
    EXPECT_EQ(HV::Character::null().size(), 1);
    EXPECT_EQ(HV::Character::null().front().unicode(), 0);

    const HV::CharacterSet letters = HV::CharacterSet::letters();
    // A set united with its inverse leaves nothing out, so the refusals of the emoji and of the
    // empty string below come from isMember and not from a gap in the set.
    const HV::CharacterSet everything = HV::CharacterSet::letters().inverted().united(HV::CharacterSet::letters());
    EXPECT_TRUE(HV::Character::isMember(QStringLiteral("k"), letters));
    EXPECT_FALSE(HV::Character::isMember(QStringLiteral("7"), letters));
    EXPECT_FALSE(HV::Character::isMember(QStringLiteral("\U0001F600"), everything));
    // An e with a combining accent is tested as the plain e.
    EXPECT_TRUE(HV::Character::isMember(QStringLiteral("e\u0301"), HV::CharacterSet::characters(QStringLiteral("e"))));
    EXPECT_FALSE(HV::Character::isMember(QString(), everything));
}

TEST(CharacterExtensions, RandomCharactersStayInTheirAlphabets)
{
    // With an even spread over the 127 values from 0 to 0x7E, each comes up about 157 times in
    // 20000 draws, so a missing end points to a wrong range and not to chance.
    std::set<char32_t> ascii;
    for (int draw = 0; draw < 20000; ++draw)
        ascii.insert(scalarOf(HV::Character::randomASCIICharacter()));
    EXPECT_TRUE(ascii.count(0));
    EXPECT_TRUE(ascii.count(0x7E));
    EXPECT_FALSE(ascii.count(0x7F));
    EXPECT_EQ(*ascii.rbegin(), char32_t(0x7E));

    std::set<char32_t> letters;
    for (int draw = 0; draw < 5000; ++draw)
        letters.insert(scalarOf(HV::Character::randomLetterCharacter()));
    EXPECT_EQ(letters.size(), 50u);
    EXPECT_FALSE(letters.count(U'z'));
    EXPECT_FALSE(letters.count(U'Z'));

    std::set<char32_t> lettersAndDigits;
    for (int draw = 0; draw < 10000; ++draw) {
        const char32_t scalar = scalarOf(HV::Character::randomLetterOrNumberCharacter());
        EXPECT_TRUE((scalar >= U'0' && scalar <= U'9') || (scalar >= U'A' && scalar <= U'Y')
                    || (scalar >= U'a' && scalar <= U'y'));
        lettersAndDigits.insert(scalar);
    }
    // 10 digits, 25 capitals and 25 small letters: the letters stop at Y, the digits run to 9.
    EXPECT_EQ(lettersAndDigits.size(), 60u);

    // The upper bound is exclusive, so this range holds one character.
    EXPECT_EQ(HV::Character::randomCharacter(0x1F600, 0x1F601), QStringLiteral("\U0001F600"));
}

TEST(InputStreamReading, FixedWidthIntegersInMachineOrder)
{
    // The expected value holds on a little-endian machine, where the first byte, 01, is the
    // lowest. The first read uses up all 4 bytes and leaves none for the second.
    ReadBuffer stream(QByteArray::fromHex("01020304"));
    EXPECT_EQ(HV::InputStream::read<quint32>(stream.device()), 0x04030201u);
    EXPECT_FALSE(HV::InputStream::read<quint32>(stream.device()));

    ReadBuffer mixed(QByteArray::fromHex("ff" "feff" "0100000000000080"));
    EXPECT_EQ(HV::InputStream::read<qint8>(mixed.device()), qint8(-1));
    EXPECT_EQ(HV::InputStream::read<qint16>(mixed.device()), qint16(-2));
    EXPECT_EQ(HV::InputStream::read<quint64>(mixed.device()), 0x8000000000000001ull);

    ReadBuffer empty{QByteArray()};
    EXPECT_FALSE(HV::InputStream::read<qint32>(empty.device()));
    ReadBuffer shortStream(QByteArray::fromHex("0102"));
    EXPECT_FALSE(HV::InputStream::read<qint32>(shortStream.device()));
}

TEST(InputStreamReading, TextsOfFixedByteLength)
{
    ReadBuffer ab("ab");
    EXPECT_EQ(HV::InputStream::readString(ab.device(), 5, QStringConverter::Utf8), QStringLiteral("ab"));
    // The length is given because the constructor from a C string would stop at the zero byte. The
    // read then ends the text there itself.
    ReadBuffer withZero(QByteArray("a\0b", 3));
    EXPECT_EQ(HV::InputStream::readString(withZero.device(), 5, QStringConverter::Utf8), QStringLiteral("a"));
    ReadBuffer any("abc");
    // A length of 0 and the end of the stream both give an empty text, not an empty optional as
    // the integer reads do.
    EXPECT_EQ(HV::InputStream::readString(any.device(), 0, QStringConverter::Utf8), QString());
    EXPECT_EQ(HV::InputStream::readString(any.device(), 2, QStringConverter::Utf8), QStringLiteral("ab"));
    EXPECT_EQ(HV::InputStream::readString(any.device(), 2, QStringConverter::Utf8), QStringLiteral("c"));
    EXPECT_EQ(HV::InputStream::readString(any.device(), 2, QStringConverter::Utf8), QString());

    ReadBuffer invalid("\xff\xfe");
    EXPECT_FALSE(HV::InputStream::readString(invalid.device(), 2, QStringConverter::Utf8));
    ReadBuffer latin("\xe9t\xe9");
    EXPECT_EQ(HV::InputStream::readString(latin.device(), 3, QStringConverter::Latin1), QStringLiteral("\u00e9t\u00e9"));
    ReadBuffer utf8("\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(HV::InputStream::readString(utf8.device(), 100000000000, QStringConverter::Utf8), QStringLiteral("\u00e9t\u00e9"));
    ReadBuffer cut("\xc3\xa9");
    EXPECT_FALSE(HV::InputStream::readString(cut.device(), 1, QStringConverter::Utf8)); // half a character
}
