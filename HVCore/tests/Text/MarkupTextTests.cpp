/*
 * Runs the text methods for HTML, JSON and URL queries over tables of inputs and expected results.
 * The loops print the input of a failing row, because the line reported is the same for all rows.
 * An HTML reference that is unknown or malformed is expected back unchanged, not dropped. In the
 * JSON rows backslashes are doubled for C++, so the method itself sees a single one.
 */
#include "HVCore/Text/HTMLNamedReferences.h"
#include "HVCore/Text/String+Markup.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

struct TextCase
{
    QString input;
    QString expected;
};

// Above U+FFFF the text is a surrogate pair, which a single QChar cannot hold.
QString scalar(char32_t value)
{
    return QString::fromUcs4(&value, 1);
}

} // namespace

TEST(HTMLText, EscapesTheFiveSpecialCharacters)
{
    // The ampersand of something that already looks like a reference is escaped too. Without that,
    // unescaping would produce a character that the text did not have.
    const TextCase cases[] = {
        {QStringLiteral("Tom & Jerry"), QStringLiteral("Tom &amp; Jerry")},
        {QStringLiteral("<b>"), QStringLiteral("&lt;b&gt;")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say &quot;hi&quot;")},
        {QStringLiteral("it's"), QStringLiteral("it&#x27;s")},
        {QStringLiteral("&lt;"), QStringLiteral("&amp;lt;")},
        {QString(), QString()},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::String::htmlEscapedString(testCase.input), testCase.expected) << testCase.input.toStdString();
}

TEST(HTMLText, NamedTableHasTheStandardsEntriesLessTheDiacriticOnes)
{
    // Both counts are fixed, so adding or removing a table entry means changing them here. Names
    // are looked up whole, with ampersand and semicolon.
    EXPECT_EQ(HV::HTMLNamedReferences::count(), 1982);
    EXPECT_EQ(HV::HTMLNamedReferences::twoCodePointCount(), 93);
    EXPECT_EQ(HV::HTMLNamedReferences::replacement(u"&AMP;"), QStringLiteral("&"));
    EXPECT_EQ(HV::HTMLNamedReferences::replacement(u"&NotEqualTilde;"), scalar(0x2242) + scalar(0x0338));
    EXPECT_FALSE(HV::HTMLNamedReferences::replacement(u"&amp"));     // legacy form without semicolon
    EXPECT_FALSE(HV::HTMLNamedReferences::replacement(u"&eacute;")); // made by the diacritic rule
}

TEST(HTMLText, UnescapesNamedNumericAndAccentedReferences)
{
    // D800 is half of a surrogate pair and 1114112 is 0x110000, one above the last code point, so
    // both references stay. An accented name splits into its letter and a combining mark: eacute
    // gives e and then U+0341, not the single U+00E9. The same rule makes sdot an s with a dot
    // above.
    const TextCase cases[] = {
        {QStringLiteral("&lt;p&gt;"), QStringLiteral("<p>")},
        {QStringLiteral("&#65;&#x42;&#X43;"), QStringLiteral("ABC")},
        {QStringLiteral("&#xD800;"), QStringLiteral("&#xD800;")},
        {QStringLiteral("&#1114112;"), QStringLiteral("&#1114112;")},
        {QStringLiteral("&#x1F600;"), scalar(0x1F600)},
        {QStringLiteral("&eacute;"), QStringLiteral("e") + scalar(0x0341)},
        {QStringLiteral("&Ntilde;"), QStringLiteral("N") + scalar(0x0303)},
        {QStringLiteral("&egrave;"), QStringLiteral("e") + scalar(0x0300)},
        {QStringLiteral("&sdot;"), QStringLiteral("s") + scalar(0x0307)},
        {QStringLiteral("&oslash;"), QStringLiteral("o") + scalar(0x0337)},
        {QStringLiteral("&nbsp;"), scalar(0x00A0)},
        {QStringLiteral("&bogus;"), QStringLiteral("&bogus;")},
        {QStringLiteral("&AMP;&amp;"), QStringLiteral("&&")},
        {QStringLiteral("a & b &; &#; &#x; &"), QStringLiteral("a & b &; &#; &#x; &")},
        {QStringLiteral("&NotEqualTilde;"), scalar(0x2242) + scalar(0x0338)},
        {QStringLiteral("x&amp;y&lt;z"), QStringLiteral("x&y<z")},
        // Each reference is replaced once: escaped text is unescaped once.
        {QStringLiteral("&amp;lt;"), QStringLiteral("&lt;")},
        {QStringLiteral("&amp;#65;"), QStringLiteral("&#65;")},
        {QStringLiteral("&amp;eacute;"), QStringLiteral("&eacute;")},
        {QString(), QString()},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::String::htmlUnescapedString(testCase.input), testCase.expected) << testCase.input.toStdString();
}

TEST(HTMLText, EscapingThenUnescapingGivesTheTextBack)
{
    // The text holds references of its own, which have to come back as typed and not as the
    // characters they name.
    const QString text = QStringLiteral("<a href=\"x?y=1&z='2'\">&lt;&#65;</a> ü");
    EXPECT_EQ(HV::String::htmlUnescapedString(HV::String::htmlEscapedString(text)), text);
}

TEST(HTMLText, TableIsSharedSafelyAcrossThreads)
{
    std::vector<std::unique_ptr<QThread>> threads;
    // Atomic because the threads may count at the same time. They hold it by reference, so it has
    // to outlive them.
    std::atomic<int> correct = 0;
    for (int index = 0; index < 4; ++index) {
        threads.emplace_back(QThread::create([&] {
            if (HV::String::htmlUnescapedString(QStringLiteral("&hearts;")) == scalar(0x2665))
                ++correct;
        }));
        threads.back()->start();
    }
    // Waiting makes the count final before it is read; also, a QThread must not be destroyed while
    // it runs.
    for (auto& thread : threads)
        thread->wait();
    EXPECT_EQ(correct, 4);
}

TEST(HTMLText, InvalidOrHugeInputDoesNotBreak)
{
    // A lone surrogate stands between ampersand and semicolon, and a numeric reference is cut off
    // by the end of the text.
    QString broken = QStringLiteral("&") + QChar(0xD800) + QStringLiteral(";&#");
    EXPECT_EQ(HV::String::htmlUnescapedString(broken), broken);
    // 1.2 million characters with 200000 references: moving the rest of the text at each
    // replacement would make this very slow.
    const QString huge = QString(QStringLiteral("&amp;x")).repeated(200000);
    EXPECT_EQ(HV::String::htmlUnescapedString(huge), QString(QStringLiteral("&x")).repeated(200000));
}

TEST(JSONText, DecodesControlAndCodeUnitEscapes)
{
    const TextCase cases[] = {
        {QStringLiteral("a\\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\\r\\tb"), QStringLiteral("a\r\tb")},
        {QStringLiteral("x\\u0041"), QStringLiteral("xA")},
        {QStringLiteral("\\u00e9"), QStringLiteral("\u00e9")},
        {QStringLiteral("\\u12G4"), scalar(0x12) + QString()},
        {QStringLiteral("\\u12"), QStringLiteral("\\u12")},
        {QStringLiteral("\\u0041-\\u0041"), QStringLiteral("A-A")},
        {QStringLiteral("\\\"q\\\" \\\\ \\/ \\b \\f"), QStringLiteral("\\\"q\\\" \\\\ \\/ \\b \\f")},
        {QStringLiteral("\"quoted\""), QStringLiteral("\"quoted\"")},
        {QStringLiteral("\\ud83d\\ude00"), scalar(0x1F600)},
        {QStringLiteral("\\ud83d!"), QStringLiteral("\\ud83d!")},
        {QStringLiteral("trailing\\"), QStringLiteral("trailing\\")},
        {QString(), QString()},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::String::jsonDecodedString(testCase.input), testCase.expected) << testCase.input.toStdString();
}

TEST(URLQueryText, ReadsNamesAndValues)
{
    using Map = QMap<QString, QString>;
    // The first equals sign divides name from value, and of two equal names the later wins. A plus
    // stays a plus, and a leading question mark becomes part of the name, so callers pass the
    // query without it. An empty name drops the entry, an empty value does not.
    const struct
    {
        QString query;
        Map expected;
    } cases[] = {
        {QStringLiteral("a=1&b=2"), Map{{"a", "1"}, {"b", "2"}}},
        {QStringLiteral("a=&b=2"), Map{{"a", ""}, {"b", "2"}}},
        {QStringLiteral("a=1&a=2"), Map{{"a", "2"}}},
        {QStringLiteral("a%20b=c%2Fd"), Map{{"a b", "c/d"}}},
        {QStringLiteral("a=%zz"), Map{{"a", "%zz"}}},
        {QStringLiteral("a=%C3%A9+x"), Map{{"a", "\u00e9+x"}}},
        {QStringLiteral("a=%FF"), Map{{"a", "%FF"}}},   // not UTF-8: kept raw
        {QStringLiteral("a=1=2"), Map{{"a", "1=2"}}},
        {QStringLiteral("?a=1"), Map{{"?a", "1"}}},
        // A bare flag is dropped and does not swallow the next parameter.
        {QStringLiteral("flag&a=1"), Map{{"a", "1"}}},
        {QStringLiteral("a=1&flag"), Map{{"a", "1"}}},
        {QStringLiteral("flag"), Map{}},
        {QStringLiteral("=1&&b=2"), Map{{"b", "2"}}},
        {QString(), Map{}},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::String::urlQueryDictionary(testCase.query), testCase.expected) << testCase.query.toStdString();
}

TEST(URLQueryText, EncodesIllegalCharacters)
{
    // The percent sign is encoded as well, so text that is already encoded changes again: %20
    // becomes %2520. Characters beyond ASCII are encoded byte by byte from their UTF-8 form.
    const TextCase cases[] = {
        {QStringLiteral("a b"), QStringLiteral("a%20b")},
        {QStringLiteral("/"), QStringLiteral("%2F")},
        {QStringLiteral(":"), QStringLiteral("%3A")},
        {QStringLiteral("&"), QStringLiteral("%26")},
        {QStringLiteral("+"), QStringLiteral("%2B")},
        {QStringLiteral("abcXYZ019"), QStringLiteral("abcXYZ019")},
        {QStringLiteral("-._~!$'()*,;=?@"), QStringLiteral("-._~!$'()*,;=?@")},
        {QStringLiteral("#%\"<>[]"), QStringLiteral("%23%25%22%3C%3E%5B%5D")},
        {QStringLiteral("\u00e9"), QStringLiteral("%C3%A9")},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(HV::String::encodingIllegalURLCharacters(testCase.input), testCase.expected)
            << testCase.input.toStdString();
}
