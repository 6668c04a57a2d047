/*
 * Tables and single calls pin the exact text PrintedForms gives for strings, lists, errors and
 * action arguments. Each expectation is a whole string, so a change to a quote, space or escape
 * fails here. The forms build on each other: list items come out quoted, and a printed list can
 * become the payload of an error case.
 */
#include "TalvoTools/PrintedForms.h"

#include "HVCore/Logging/HVError.h"

#include <gtest/gtest.h>

#include <stdexcept>

// Quotes, backslashes, line breaks, tabs and NUL get short escapes, and the control character 0x1B
// becomes its hexadecimal number in braces. Letters outside ASCII stay as they are.
TEST(PrintedFormsTests, QuotesEachTextWithBackslashEscapes)
{
    const struct {
        QString text;
        QString printed;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("\"plain\"")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \\\"hi\\\"\"")},
        {QStringLiteral("C:\\x"), QStringLiteral("\"C:\\\\x\"")},
        {QStringLiteral("a\nb\tc\rd"), QStringLiteral("\"a\\nb\\tc\\rd\"")},
        {QString(QChar(0)) + QChar(0x1B), QStringLiteral("\"\\0\\u{1B}\"")},
        {QStringLiteral("Grüße"), QStringLiteral("\"Grüße\"")},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(PrintedForms::quoted(entry.text), entry.printed) << entry.text.toStdString();
}

TEST(PrintedFormsTests, APreviewShowsTheStartOfALongTextOnly)
{
    // Forty UTF-16 units still print whole. With two more, the first forty are kept, and the
    // ellipsis stands inside the quotes with the full length after them. The count is in units
    // too: 39 digits and two emoji of two units each make 43, and the cut falls back to 39 because
    // the first emoji would straddle unit 40.
    const QString forty = QStringLiteral("0123456789").repeated(4);
    const struct {
        QString text;
        QString printed;
    } cases[] = {
        {QString(), QStringLiteral("\"\"")},
        {forty, QLatin1Char('"') + forty + QLatin1Char('"')},
        {forty + QStringLiteral("x\n"), QLatin1Char('"') + forty + QString(QChar(0x2026)) + QStringLiteral("\" (42 characters)")},
        // A character outside the basic plane is never cut in two.
        {QStringLiteral("0123456789").repeated(3) + QStringLiteral("012345678") + QString::fromUtf8("😀😀"),
         QLatin1Char('"') + QStringLiteral("0123456789").repeated(3) + QStringLiteral("012345678") + QChar(0x2026)
             + QStringLiteral("\" (43 characters)")},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(PrintedForms::preview(entry.text), entry.printed) << entry.text.toStdString();
}

TEST(PrintedFormsTests, ListsAndErrorCases)
{
    EXPECT_EQ(PrintedForms::list({}), QStringLiteral("[]"));
    EXPECT_EQ(PrintedForms::list({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("[\"a\", \"b\"]"));
    // The second argument is already printed text, so it goes between the parentheses without
    // being quoted again.
    EXPECT_EQ(PrintedForms::errorCase(QStringLiteral("invalidArguments"), PrintedForms::list({QStringLiteral("a")})),
              QStringLiteral("invalidArguments([\"a\"])"));
    EXPECT_EQ(PrintedForms::error(std::make_exception_ptr(HVError(QStringLiteral("own text")))),
              QStringLiteral("own text"));
    EXPECT_EQ(PrintedForms::error(std::make_exception_ptr(std::runtime_error("standard"))), QStringLiteral("standard"));
    // A thrown value that is no exception object carries no message, hence the fixed text.
    EXPECT_EQ(PrintedForms::error(std::make_exception_ptr(42)), QStringLiteral("unknown error"));
}

TEST(PrintedFormsTests, PasswordWordsOfThePDFActionsAreNeverShown)
{
    // For createPDF the hidden word is the third, chosen by position and not by content.
    const QStringList create{QStringLiteral("300"), QStringLiteral("nil"), QStringLiteral("secret"),
                             QStringLiteral("a.png"), QStringLiteral("out.pdf")};
    EXPECT_EQ(PrintedForms::actionArguments(QStringLiteral("createPDF"), create),
              QStringLiteral("[\"300\", \"nil\", \"***\", \"a.png\", \"out.pdf\"]"));
    // For mergePDF it is the first, and an empty one is masked as well, so the output does not
    // tell whether a password was given.
    const QStringList merge{QString(), QStringLiteral("a.pdf"), QStringLiteral("out.pdf")};
    EXPECT_EQ(PrintedForms::actionArguments(QStringLiteral("mergePDF"), merge),
              QStringLiteral("[\"***\", \"a.pdf\", \"out.pdf\"]"));
    // Too short to hold one: nothing to hide.
    EXPECT_EQ(PrintedForms::actionArguments(QStringLiteral("createPDF"), {QStringLiteral("300")}),
              QStringLiteral("[\"300\"]"));
    // Other actions print their arguments as they are.
    EXPECT_EQ(PrintedForms::actionArguments(QStringLiteral("imageOCR"), {QStringLiteral("secret")}),
              QStringLiteral("[\"secret\"]"));
}
