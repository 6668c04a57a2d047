/*
 * Runs the JSON helper in both directions: plain text and encoded bytes into Qt containers, JSON
 * wrapped in callbacks or comments into a dictionary, and containers back into compact text. A
 * refused input is mostly judged twice, by the empty optional and by the entries a LogCapture has
 * gathered, so rewording a log message breaks these tests too. The counts grow for as long as a
 * capture lives, which makes the order of the calls within a test part of what it checks.
 */
#include "HVCore/Network/JSONHelper.h"

#include "LogCapture.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// The return converts the encoder's lazy result to bytes while the local encoder still exists;
// returning that result itself would leave it pointing at a destroyed encoder.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

TEST(JSONDecoding, ObjectsArraysAndScalars)
{
    LogCapture log;
    const std::optional<QVariantMap> dictionary = JSONHelper::dictionary(QByteArrayLiteral(R"({"a": 1, "b": [true, null]})"));
    ASSERT_TRUE(dictionary);
    EXPECT_EQ(dictionary->value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(dictionary->value(QStringLiteral("b")).toList().size(), 2);

    // This input is a QString, where the dictionary above came from raw bytes.
    const std::optional<QVariantList> list = JSONHelper::object<QVariantList>(QStringLiteral("[1, \"zwei\"]"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->at(1).toString(), QStringLiteral("zwei"));
    EXPECT_EQ(JSONHelper::object<QStringList>(QStringLiteral(R"(["x", "y"])")), QStringList({"x", "y"}));
    // Has to stand before the refused inputs below: it shows that the three successful calls
    // logged no failure.
    EXPECT_EQ(log.count(QStringLiteral("Failed")), 0);

    // An array asked for as a dictionary: the cast message names the target.
    EXPECT_FALSE(JSONHelper::dictionary(QStringLiteral("[1, 2]")));
    EXPECT_EQ(log.count(QStringLiteral("Failed to cast JSON of type QVariantList to Dictionary<String, Sendable>. Sender: ")), 1);
    // The list parses, but its numbers are not turned into "1" and "2" to fit a list of strings.
    EXPECT_FALSE(JSONHelper::object<QStringList>(QStringLiteral("[1, 2]")));
    EXPECT_EQ(log.count(QStringLiteral("to QStringList. Sender: ")), 1);

    // A scalar at the top level is a parse failure, logged with the input.
    for (const char* scalar : {"42", "\"text\"", "true", "null", "", "{\"a\": }"}) {
        SCOPED_TRACE(scalar);
        // Entries of the earlier rounds stay in the log, so each round compares with its own
        // starting count.
        const qsizetype before = log.count(QStringLiteral("Failed to parse JSON. Sender: "));
        // QVariant as the target could hold any parsed value, so the refusal must come from
        // parsing and not from a cast.
        EXPECT_FALSE(JSONHelper::object<QVariant>(QByteArray(scalar)));
        EXPECT_EQ(log.count(QStringLiteral("Failed to parse JSON. Sender: ")), before + 1);
    }
    EXPECT_TRUE(log.text().contains(QStringLiteral(", value: {\"a\": }")));
}

TEST(JSONDecoding, SenderIsTheCallerOutsideTheHelper)
{
    LogCapture log;
    EXPECT_FALSE(JSONHelper::dictionary(QStringLiteral("7")));
    const QString text = log.text();
    const qsizetype start = text.indexOf(QStringLiteral("Sender: "));
    ASSERT_GE(start, 0);
    // Cuts the message down to the sender: "Sender: X, value: 7" becomes "Sender: X". The checks
    // below then cannot match words elsewhere in the log.
    const QString sender = text.mid(start, text.indexOf(QStringLiteral(", value:"), start) - start);
    EXPECT_FALSE(sender.contains(QStringLiteral("JSONHelper"), Qt::CaseInsensitive)) << sender.toStdString();
    // GoogleTest builds the class name of a test from its suite and test names, so renaming this
    // test means changing this text too.
    EXPECT_TRUE(sender.contains(QStringLiteral("SenderIsTheCallerOutsideTheHelper"))) << sender.toStdString();
}

TEST(JSONDecoding, UnicodeEncodingsOfJSON)
{
    // The non-ASCII letters take two bytes each in UTF-8 and the check mark three, so a wrongly
    // chosen encoding shows up in the value even if the ASCII part survives.
    const QString json = QStringLiteral(R"({"name": "Grüße ✓"})");
    const struct
    {
        QStringConverter::Encoding encoding;
        bool withMark;
    } cases[] = {
        {QStringConverter::Utf8, true},     {QStringConverter::Utf16BE, false}, {QStringConverter::Utf16LE, false},
        {QStringConverter::Utf16BE, true},  {QStringConverter::Utf16LE, true},  {QStringConverter::Utf32BE, false},
        {QStringConverter::Utf32LE, false}, {QStringConverter::Utf32BE, true},  {QStringConverter::Utf32LE, true},
    };
    for (const auto& testCase : cases) {
        // The last digit of the trace tells whether a byte order mark was written, the digits
        // before it the encoding's enum value.
        SCOPED_TRACE(int(testCase.encoding) * 10 + int(testCase.withMark));
        const std::optional<QVariantMap> dictionary =
            JSONHelper::dictionary(encoded(json, testCase.encoding, testCase.withMark));
        ASSERT_TRUE(dictionary);
        EXPECT_EQ(dictionary->value(QStringLiteral("name")).toString(), QStringLiteral("Grüße ✓"));
    }
}

TEST(JSONDecoding, CallbackTexts)
{
    const struct
    {
        const char* callback;
        bool yieldsObject;
    } cases[] = {
        {"  \n jQuery.cb$1({\"a\": 1});\n ", true},     // JSONP call, trailing ";" and white space
        {"/*-secure-\n{\"a\": 1}*/", true},              // secure comment, object on the next line
        {"data={\"a\": 1}", true},                        // assignment
        {"{\"a\": 1}", true},                             // bare object through the brace check
        {"Grüße({\"a\": 1})", true},                      // Unicode word characters in the name
        {"cb({\"a\":\n1})", false},                       // JSON over several lines matches no pattern
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.callback);
        // The table is UTF-8; reading it as Latin-1 would split the "ü" of the callback name into
        // two characters.
        const std::optional<QVariantMap> dictionary =
            JSONHelper::dictionaryFromCallback(QString::fromUtf8(testCase.callback));
        EXPECT_EQ(bool(dictionary), testCase.yieldsObject);
        if (dictionary) {
            EXPECT_EQ(dictionary->value(QStringLiteral("a")).toInt(), 1);
        }
    }

    // Starts only after the table, so that its refused row does not add to the totals below.
    LogCapture log;
    // The brace check looks at the untrimmed text.
    EXPECT_FALSE(JSONHelper::dictionaryFromCallback(QStringLiteral(" {\"a\": 1}")));
    // Of the two spaces before the brace, one belongs to the message and one to the input, which
    // is logged untrimmed.
    EXPECT_EQ(log.count(QStringLiteral("No inner JSON in callback string  {\"a\": 1}")), 1);
    EXPECT_FALSE(JSONHelper::dictionaryFromCallback(QStringLiteral("[1, 2]")));
    EXPECT_EQ(log.count(QStringLiteral("No inner JSON in callback string [1, 2]")), 1);
    // Empty parentheses capture empty text, which fails to parse; the
    // unwrapping adds no entry of its own.
    EXPECT_FALSE(JSONHelper::dictionaryFromCallback(QStringLiteral("callback()")));
    EXPECT_EQ(log.count(QStringLiteral("Failed to parse JSON. Sender: ")), 1);
    EXPECT_EQ(log.count(QStringLiteral("No inner JSON")), 2);
}

TEST(JSONDecoding, WritingCompactJSON)
{
    QVariantMap dictionary;
    dictionary.insert(QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), true, QVariant::fromValue(nullptr)});
    dictionary.insert(QStringLiteral("number"), 2.5);
    // QVariantMap keeps its keys sorted, so "list" comes before "number" whatever the order of
    // insertion, and the text can be compared exactly.
    EXPECT_EQ(JSONHelper::jsonString(dictionary), QStringLiteral(R"({"list":[1,"two",true,null],"number":2.5})"));
    EXPECT_EQ(JSONHelper::jsonString(QVariantList{QStringLiteral("a")}), QStringLiteral(R"(["a"])"));

    LogCapture log;
    // A bare scalar is refused in writing as it is in reading.
    EXPECT_FALSE(JSONHelper::jsonString(42));
    EXPECT_EQ(log.count(QStringLiteral("Failed to convert int to JSON: ")), 1);
    QVariantMap withDate;
    withDate.insert(QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(0));
    EXPECT_FALSE(JSONHelper::jsonString(withDate));
    // One unsupported value spoils the whole map. The message names both the outer type that was
    // passed in and the inner type that could not be written.
    EXPECT_EQ(log.count(QStringLiteral("Failed to convert QVariantMap to JSON: Invalid type in JSON write (QDateTime).")), 1);
}
