/*
 * Checks the text helpers of HV::String and the character sets that they trim and search with.
 * Where a helper cuts or counts, its unit is the grapheme: an emoji of two UTF-16 units, or an e
 * with a combining accent, is one character. Helpers that can fail return an optional, so
 * comparing with QString() asks for an empty text while std::nullopt asks for no text. The
 * expected values also fix the edge cases, such as empty input and lengths out of range, that
 * callers can build on.
 */
#include "HVCore/Text/StringExtensions.h"

#include "ByteValues.h"

#include <gtest/gtest.h>

using namespace HV::String;

TEST(StringExtensions, DecodesUtf8ThenLegacyEncodings)
{
    // No bytes at all have to give an empty text and not a failure.
    EXPECT_EQ(fromData(QByteArray()), QString());
    EXPECT_EQ(fromData(QByteArray("plain")), QStringLiteral("plain"));
    EXPECT_EQ(fromData(QByteArray("caf\xc3\xa9")), QStringLiteral("caf\u00e9"));
    // Latin-1 bytes are not UTF-8 and decode through the legacy encodings.
    EXPECT_EQ(fromData(bytes({0x63, 0x61, 0x66, 0xE9})), QStringLiteral("caf\u00e9"));
    // Windows Latin 1 comes first: its printable characters in 80-9F.
    EXPECT_EQ(fromData(bytes({0x80, 0x20, 0x93, 0x41, 0x94})), QStringLiteral("\u20ac \u201cA\u201d"));
    // A byte that Windows Latin 1 leaves undefined still decodes as ISO Latin 1.
    EXPECT_EQ(fromData(bytes({0x41, 0x81})), QStringLiteral("A\u0081"));
    // Invalid UTF-8 of every kind decodes to some text, never to nothing.
    for (const QByteArray& invalid : {bytes({0xC3}), bytes({0xFF, 0xFE, 0x00}), bytes({0xED, 0xA0, 0x80}),
                                      bytes({0xF4, 0x90, 0x80, 0x80}), bytes({0xC0, 0xAF})}) {
        // The inputs are a sequence cut short, bytes that UTF-8 does not use, an encoded
        // surrogate, a value above U+10FFFF and an overlong form. As many characters as bytes come
        // out, as a one-byte encoding gives: ED A0 80 becomes three.
        const std::optional<QString> text = fromData(invalid);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->size(), invalid.size());
    }
    EXPECT_EQ(utf8Data(QStringLiteral("caf\u00e9")), QByteArray("caf\xc3\xa9"));
    // The bytes are ASCII up to the last one, E9, with which UTF-8 cannot end. The failure shows
    // only there, and all 3000001 bytes have to decode again, one character for each.
    const QString large(3'000'000, QLatin1Char('x'));
    EXPECT_EQ(fromData(utf8Data(large) + char(0xE9))->size(), large.size() + 1);
}

TEST(StringExtensions, Md5DigestOfUtf8Bytes)
{
    // The digest is written in lower-case hex digits, and an empty text has one too.
    EXPECT_EQ(md5Digest(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5Digest(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(md5Digest(QStringLiteral("caf\u00e9")), md5Digest(QString::fromUtf8("caf\xc3\xa9")));
}

TEST(StringExtensions, Lines)
{
    struct Case
    {
        QString text;
        QStringList expected;
    };
    // CR LF is one break but LF CR is two, which leaves an empty line between a and b. A break at
    // the end opens one more, empty line, and an empty text is one empty line, not an empty list.
    // The last row holds the rarer breaks: vertical tab, form feed, U+0085, U+2028 and U+2029.
    const Case cases[] = {
        {QStringLiteral("a\r\nb"), {"a", "b"}},
        {QStringLiteral("a\rb"), {"a", "b"}},
        {QStringLiteral("a\n"), {"a", ""}},
        {QString(), {""}},
        {QStringLiteral("a\n\nb"), {"a", "", "b"}},
        {QStringLiteral("a\r\n\r\nb"), {"a", "", "b"}},
        {QStringLiteral("a\n\rb"), {"a", "", "b"}},
        {QStringLiteral("1\u000b2\u000c3\u00854\u20285\u20296"), {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(lines(testCase.text), testCase.expected) << testCase.text.toStdString();
}

TEST(StringExtensions, WrappedCutsLinesIntoPieces)
{
    // Ten characters at width 4 give pieces of 4, 4 and 2. A break in the text starts the count
    // anew, is kept even at the end, and comes out as a line feed whichever kind it was.
    EXPECT_EQ(wrapped(QStringLiteral("abcdefghij"), 4), QStringLiteral("abcd\nefgh\nij"));
    EXPECT_EQ(wrapped(QStringLiteral("ab\r\ncd"), 1), QStringLiteral("a\nb\nc\nd"));
    EXPECT_EQ(wrapped(QStringLiteral("ab\n"), 4), QStringLiteral("ab\n"));
    EXPECT_EQ(wrapped(QStringLiteral("ab\rcd"), 10), QStringLiteral("ab\ncd"));
    EXPECT_EQ(wrapped(QString(), 3), QString());
    // Characters are whole graphemes: an accented letter and an emoji each count as one.
    EXPECT_EQ(wrapped(QStringLiteral("e\u0301\U0001F600xy"), 2), QStringLiteral("e\u0301\U0001F600\nxy"));
    // A width below 1 wraps at every character rather than looping.
    EXPECT_EQ(wrapped(QStringLiteral("abc"), 0), QStringLiteral("a\nb\nc"));
}

TEST(StringExtensions, CaseInsensitiveTests)
{
    EXPECT_TRUE(hasCaseInsensitiveSuffix(u"29.97 FPS", u"fps"));
    EXPECT_FALSE(hasCaseInsensitiveSuffix(u"abcabc", u"ABC"));
    EXPECT_TRUE(hasCaseInsensitiveSuffix(u"2000 kb/s", u"KB/S"));
    // An empty suffix, prefix or part counts as no match, here and below, unlike in QString's own
    // endsWith, startsWith and contains.
    EXPECT_FALSE(hasCaseInsensitiveSuffix(u"fps", u""));
    EXPECT_TRUE(hasCaseInsensitivePrefix(u"Stream #0", u"stream"));
    EXPECT_FALSE(hasCaseInsensitivePrefix(u"a stream", u"stream"));
    EXPECT_FALSE(hasCaseInsensitivePrefix(u"abc", u""));
    EXPECT_TRUE(containsCaseInsensitive(u"User@Example.COM", u"example.com"));
    EXPECT_FALSE(containsCaseInsensitive(u"abc", u""));
    EXPECT_FALSE(containsCaseInsensitive(u"", u"a"));
    EXPECT_TRUE(isCaseInsensitivelyEqual(u"\u00c9T\u00c9", u"\u00e9t\u00e9"));
    EXPECT_FALSE(isCaseInsensitivelyEqual(u"abc", u"abd"));
    // Dotted and dotless i follow no locale's rules.
    EXPECT_TRUE(isCaseInsensitivelyEqual(u"TITLE", u"title"));
}

TEST(StringExtensions, PrefixAndSuffixHandling)
{
    // Prefix and suffix are compared with case. Without a match, also when the prefix is longer
    // than the text, the text comes back unchanged.
    EXPECT_EQ(deletingPrefix(QStringLiteral("Duration: 00:01"), QStringLiteral("Duration: ")), QStringLiteral("00:01"));
    EXPECT_EQ(deletingPrefix(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
    EXPECT_EQ(deletingPrefix(QStringLiteral("abc"), QStringLiteral("b")), QStringLiteral("abc"));
    EXPECT_EQ(deletingPrefix(QStringLiteral("abc"), QStringLiteral("abcd")), QStringLiteral("abc"));
    EXPECT_EQ(deletingSuffix(QStringLiteral("movie.mp4"), QStringLiteral(".mp4")), QStringLiteral("movie"));
    EXPECT_EQ(deletingSuffix(QStringLiteral("movie.mp4"), QStringLiteral(".MP4")), QStringLiteral("movie.mp4"));
    // Added only where it is missing, so a second call changes nothing.
    EXPECT_EQ(ensuringPrefix(QStringLiteral("example.com"), QStringLiteral("https://")),
              QStringLiteral("https://example.com"));
    EXPECT_EQ(ensuringPrefix(QStringLiteral("https://a"), QStringLiteral("https://")), QStringLiteral("https://a"));
    EXPECT_EQ(ensuringSuffix(QStringLiteral("folder"), QStringLiteral("/")), QStringLiteral("folder/"));
    EXPECT_EQ(ensuringSuffix(QStringLiteral("folder/"), QStringLiteral("/")), QStringLiteral("folder/"));
    EXPECT_EQ(ensuringSuffix(QStringLiteral("x"), QString()), QStringLiteral("x"));

    // Canonically equivalent forms match; a prefix never ends inside a character.
    const QString decomposed = QStringLiteral("e\u0301t\u00e9");
    // The text starts with e and U+0301, two units that together equal U+00E9, so this one-unit
    // prefix removes both. A bare e would split that character: it does not match, and
    // ensuringPrefix puts another e in front.
    EXPECT_EQ(deletingPrefix(decomposed, QStringLiteral("\u00e9")), QStringLiteral("t\u00e9"));
    EXPECT_EQ(deletingPrefix(decomposed, QStringLiteral("e")), decomposed);
    EXPECT_EQ(deletingSuffix(QStringLiteral("caf\u00e9"), QStringLiteral("e\u0301")), QStringLiteral("caf"));
    EXPECT_EQ(ensuringPrefix(decomposed, QStringLiteral("e")), QStringLiteral("e") + decomposed);

    EXPECT_EQ(deletingLastCharacter(QStringLiteral("12fps")), QStringLiteral("12fp"));
    // Both units of the emoji go; removing one would leave half a surrogate pair.
    EXPECT_EQ(deletingLastCharacter(QStringLiteral("a\U0001F600")), QStringLiteral("a"));
    EXPECT_EQ(deletingLastCharacter(QString()), QString());

    QString text = QStringLiteral("world");
    // Changes its argument in place, while the helpers above return a new text.
    prepend(text, QStringLiteral("hello "));
    EXPECT_EQ(text, QStringLiteral("hello world"));
}

TEST(StringExtensions, FirstLetterCase)
{
    // The capital of U+00DF is SS, so the result can be longer than the text.
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("\u00dfabc")), QStringLiteral("SSabc"));
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("hello World")), QStringLiteral("Hello World"));
    EXPECT_EQ(capitalizingFirstLetter(QString()), QString());
    EXPECT_EQ(lowercasingFirstLetter(QStringLiteral("ABC")), QStringLiteral("aBC"));
    EXPECT_EQ(lowercasingFirstLetter(QStringLiteral("\u00c9T\u00c9")), QStringLiteral("\u00e9T\u00c9"));
    // The first character is a grapheme: its combining mark stays with it.
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("e\u0301a")), QStringLiteral("E\u0301a"));
}

TEST(StringExtensions, Truncation)
{
    const QString ellipsis = QStringLiteral("\u2026");
    // The maximum counts the characters kept, and the ellipsis comes on top: 3 gives four
    // characters. A text of exactly the maximum is left alone, and an empty one gets no ellipsis.
    EXPECT_EQ(truncated(QStringLiteral("abcdef"), 3), QStringLiteral("abc") + ellipsis);
    EXPECT_EQ(truncated(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(truncated(QStringLiteral("abc"), 0), ellipsis);
    EXPECT_EQ(truncated(QString(), 0), QString());
    EXPECT_EQ(truncated(QStringLiteral("\U0001F600\U0001F601b"), 2), QStringLiteral("\U0001F600\U0001F601") + ellipsis);

    struct Case
    {
        QString text;
        qsizetype maximum;
        QString expected;
    };
    // Here the ellipsis counts towards the maximum, and the rest is halved, rounding down: 5
    // leaves 4, two for each side; 6 leaves 5, again two for each side, so five characters come
    // out. A text as long as the maximum is shortened too, unlike in truncated; a shorter one
    // stays. At 1 and below nothing is left for the sides, and the ellipsis stands alone, even for
    // an empty text.
    const Case cases[] = {
        {QStringLiteral("abcdefgh"), 5, QStringLiteral("ab\u2026gh")},
        {QStringLiteral("abcde"), 5, QStringLiteral("ab\u2026de")},
        {QStringLiteral("abcdef"), 6, QStringLiteral("ab\u2026ef")},
        {QStringLiteral("abcdef"), 1, ellipsis},
        {QStringLiteral("x"), 1, ellipsis},
        {QStringLiteral("abc"), 0, ellipsis},
        {QString(), 0, ellipsis},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
        {QStringLiteral("abc"), -3, ellipsis},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(truncatingMiddle(testCase.text, testCase.maximum), testCase.expected)
            << testCase.text.toStdString() << " " << testCase.maximum;
}

TEST(StringExtensions, PaddingAndFixedLengthParts)
{
    EXPECT_EQ(paddingFront(QStringLiteral("7"), 3, QStringLiteral("0")), QStringLiteral("007"));
    // Padding is added whole: ab once gives 3 characters, twice would give 5, above the wanted 4,
    // so the result stays short. Empty padding could not lengthen the text however often it was
    // added, and the text comes back as it is.
    EXPECT_EQ(paddingFront(QStringLiteral("7"), 4, QStringLiteral("ab")), QStringLiteral("ab7"));
    EXPECT_EQ(paddingFront(QStringLiteral("12345"), 3, QStringLiteral("0")), QStringLiteral("12345"));
    EXPECT_EQ(paddingFront(QStringLiteral("7"), 5, QString()), QStringLiteral("7"));

    EXPECT_EQ(prefixOfLength(QStringLiteral("abcdef"), 2), QStringLiteral("ab"));
    EXPECT_EQ(suffixOfLength(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    EXPECT_EQ(prefixOfLength(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(suffixOfLength(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(suffixOfLength(QStringLiteral("x\U0001F600"), 1), QStringLiteral("\U0001F600"));
    // Lengths outside the text are clamped.
    EXPECT_EQ(prefixOfLength(QStringLiteral("abc"), 10), QStringLiteral("abc"));
    EXPECT_EQ(suffixOfLength(QStringLiteral("abc"), -1), QString());
}

TEST(StringExtensions, TrimmingByCharacterSet)
{
    const HV::CharacterSet whitespace = HV::CharacterSet::whitespacesAndNewlines();
    // Each helper trims its own end; spaces inside the text or at the other end stay.
    EXPECT_EQ(trimmingRightCharacters(QStringLiteral("frame= 10 \r\n"), whitespace), QStringLiteral("frame= 10"));
    EXPECT_EQ(trimmingLeftCharacters(QStringLiteral(" \t x "), whitespace), QStringLiteral("x "));
    EXPECT_EQ(trimmingRightCharacters(QStringLiteral("   "), whitespace), QString());
    EXPECT_EQ(trimmingLeftCharacters(QStringLiteral("   "), whitespace), QString());
    EXPECT_EQ(trimmingLeftCharacters(QString(), whitespace), QString());
    EXPECT_EQ(trimmingLeftCharacters(QStringLiteral("0042"), HV::CharacterSet::characters(QStringLiteral("0"))),
              QStringLiteral("42"));
    // A character whose first unit is a surrogate is never trimmed.
    const HV::CharacterSet everything = HV::CharacterSet().inverted();
    // The emoji also keeps the letters behind it, although they are in the set: trimming ends at
    // the first character that stays.
    EXPECT_EQ(trimmingLeftCharacters(QStringLiteral("ab\U0001F600cd"), everything), QStringLiteral("\U0001F600cd"));
    EXPECT_EQ(trimmingRightCharacters(QStringLiteral("ab\U0001F600cd"), everything), QStringLiteral("ab\U0001F600"));
    // The first unit decides: a space with a combining mark is trimmed whole.
    EXPECT_EQ(trimmingLeftCharacters(QStringLiteral(" \u0301x"), whitespace), QStringLiteral("x"));

    // The line separator and the no-break space count as whitespace too.
    EXPECT_EQ(trimmingWhitespace(QStringLiteral("\u2028 \tvalue\u00a0\n")), QStringLiteral("value"));
    EXPECT_EQ(trimmingWhitespace(QStringLiteral(" \n ")), QString());
    EXPECT_EQ(trimmingWhitespace(QStringLiteral("a b")), QStringLiteral("a b"));

    EXPECT_TRUE(containsCharacter(QStringLiteral("abc1"), HV::CharacterSet::decimalDigits()));
    EXPECT_FALSE(containsCharacter(QStringLiteral("abc"), HV::CharacterSet::decimalDigits()));
    // Searching finds the emoji by its whole code point, although trimming stops at such a
    // character.
    EXPECT_TRUE(containsCharacter(QStringLiteral("x\U0001F600"), HV::CharacterSet::symbols()));
    // An empty text has no character to find, even with a set that holds everything.
    EXPECT_FALSE(containsCharacter(QString(), HV::CharacterSet().inverted()));
}

TEST(StringExtensions, Base64)
{
    // This helper skips a line break inside the input; fromBase64EncodedString below refuses the
    // same text.
    EXPECT_EQ(base64DecodedString(QStringLiteral("aGVs\nbG8=")), QStringLiteral("hello"));
    // The decoded bytes are 63 61 66 E9, which are not UTF-8, so the text comes from a one-byte
    // encoding.
    EXPECT_EQ(base64DecodedString(QStringLiteral("Y2Fm6Q==")), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(fromBase64EncodedString(QStringLiteral("aGVsbG8=")), QStringLiteral("hello"));
    EXPECT_EQ(fromBase64EncodedString(QString()), QString());
    // Refused are a line break, missing padding (7 characters are no multiple of 4), a character
    // outside the alphabet, and a single a before the padding, whose 6 bits do not fill a byte.
    EXPECT_EQ(fromBase64EncodedString(QStringLiteral("aGVs\nbG8=")), std::nullopt);
    EXPECT_EQ(fromBase64EncodedString(QStringLiteral("aGVsbG8")), std::nullopt);
    EXPECT_EQ(fromBase64EncodedString(QStringLiteral("aGVs\u00e9G8=")), std::nullopt);
    EXPECT_EQ(fromBase64EncodedString(QStringLiteral("a===")), std::nullopt);
}

TEST(StringExtensions, EncodingFromCoreFoundationConstant)
{
    // The results are string encoding numbers of Apple's Foundation. The first four have small
    // numbers of their own; the last two are the input with the top bit set: 0x0632 becomes
    // 0x80000632.
    EXPECT_EQ(encodingFromCFStringEncoding(0x08000100), 4u);          // UTF-8
    EXPECT_EQ(encodingFromCFStringEncoding(0x0201), 5u);              // ISO Latin 1
    EXPECT_EQ(encodingFromCFStringEncoding(0x0500), 12u);             // Windows Latin 1
    EXPECT_EQ(encodingFromCFStringEncoding(0), 30u);                  // Mac Roman
    EXPECT_EQ(encodingFromCFStringEncoding(0x10000100), 0x90000100u); // UTF-16 big-endian
    EXPECT_EQ(encodingFromCFStringEncoding(0x0632), 0x80000632u);     // GB 18030
}

TEST(CharacterSet, StandardSets)
{
    using HV::CharacterSet;
    EXPECT_TRUE(CharacterSet::whitespaces().contains(U' '));
    EXPECT_TRUE(CharacterSet::whitespaces().contains(U'\t'));
    EXPECT_TRUE(CharacterSet::whitespaces().contains(0x00A0));
    EXPECT_FALSE(CharacterSet::whitespaces().contains(U'\n'));
    EXPECT_TRUE(CharacterSet::newlines().contains(0x2029));
    EXPECT_FALSE(CharacterSet::newlines().contains(U' '));
    EXPECT_TRUE(CharacterSet::whitespacesAndNewlines().contains(0x0085));
    EXPECT_TRUE(CharacterSet::decimalDigits().contains(0x0663)); // Arabic-Indic three
    EXPECT_FALSE(CharacterSet::decimalDigits().contains(U'a'));
    // A combining accent counts as a letter, so a decomposed accented letter lies wholly in the
    // set.
    EXPECT_TRUE(CharacterSet::letters().contains(0x0301));
    EXPECT_TRUE(CharacterSet::alphanumerics().contains(U'7'));
    EXPECT_TRUE(CharacterSet::uppercaseLetters().contains(U'A'));
    EXPECT_TRUE(CharacterSet::lowercaseLetters().contains(U'a'));
    EXPECT_TRUE(CharacterSet::punctuationCharacters().contains(U','));
    // The zero-width space is a format character, and those count as control characters here.
    EXPECT_TRUE(CharacterSet::controlCharacters().contains(0x200B));
    // One above the last code point, U+10FFFF: such a value is asked for without harm and is in no
    // set of letters.
    EXPECT_FALSE(CharacterSet::letters().contains(0x110000));
    // The set is built from code points, so the emoji is one member and not two surrogates.
    const CharacterSet vowels = CharacterSet::characters(QStringLiteral("ae\U0001F600"));
    EXPECT_TRUE(vowels.contains(U'e'));
    EXPECT_TRUE(vowels.contains(0x1F600));
    EXPECT_FALSE(vowels.inverted().contains(U'a'));
    EXPECT_TRUE(vowels.united(CharacterSet::decimalDigits()).contains(U'5'));
}
