#include "Talvo_4/CommandLine/PrintedText.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The printed form read back: each escape, left to right, as its character.
QString readBack(const QString& printed)
{
    static const QRegularExpression escape(QStringLiteral(R"(\\(\\|n|r|t|x[0-9a-f]{2}|u[0-9a-f]{4}))"));
    QString text;
    qsizetype from = 0;
    for (auto match = escape.globalMatch(printed); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        text += printed.mid(from, found.capturedStart() - from);
        const QString code = found.captured(1);
        if (code == QLatin1String("\\"))
            text += QLatin1Char('\\');
        else if (code == QLatin1String("n"))
            text += QLatin1Char('\n');
        else if (code == QLatin1String("r"))
            text += QLatin1Char('\r');
        else if (code == QLatin1String("t"))
            text += QLatin1Char('\t');
        else
            text += QChar(char16_t(code.mid(1).toUInt(nullptr, 16)));
        from = found.capturedEnd();
    }
    return text + printed.mid(from);
}

} // namespace

// Every character that could break a line, drive a terminal or reorder the
// line is written as a backslash form; the form reads back to the text, and
// a text without such characters stays as it is.
TEST(PrintedText, ControlAndDirectionCharactersAreEscapedReversibly)
{
    const struct
    {
        const char* what;
        QString text;
        QString printed;
    } cases[]{
        {"plain", QStringLiteral("clip.mp4"), QStringLiteral("clip.mp4")},
        {"empty", QString(), QString()},
        {"non-ASCII letters, scripts and emoji", QStringLiteral("café 日本 קובץ 🎬.mp4"),
         QStringLiteral("café 日本 קובץ 🎬.mp4")},
        {"no-break space and soft hyphen", QStringLiteral("a\u00A0b\u00ADc"), QStringLiteral("a\u00A0b\u00ADc")},
        {"line feed", QStringLiteral("line1\nFAKE.mp4"), QStringLiteral("line1\\nFAKE.mp4")},
        {"carriage return and tab", QStringLiteral("a\r\tb"), QStringLiteral("a\\r\\tb")},
        {"window title", QStringLiteral("x\x1b]0;PWNED\x07.mp4"), QStringLiteral("x\\x1b]0;PWNED\\x07.mp4")},
        {"colours", QStringLiteral("\x1b[31mred\x1b[0m"), QStringLiteral("\\x1b[31mred\\x1b[0m")},
        {"NUL, unit separator and DEL", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("\x1f\x7f"),
         QStringLiteral("a\\x00\\x1f\\x7f")},
        {"C1 controls", QStringLiteral("a\u0080\u009B31m\u009F"), QStringLiteral("a\\u0080\\u009b31m\\u009f")},
        {"next line", QStringLiteral("a\u0085b"), QStringLiteral("a\\u0085b")},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\\u2028b\\u2029c")},
        {"right-to-left override", QStringLiteral("photo\u202Egpj.exe"), QStringLiteral("photo\\u202egpj.exe")},
        {"embeddings and pop", QStringLiteral("\u202A\u202B\u202C\u202D"), QStringLiteral("\\u202a\\u202b\\u202c\\u202d")},
        {"isolates", QStringLiteral("\u2066a\u2067b\u2068c\u2069"), QStringLiteral("\\u2066a\\u2067b\\u2068c\\u2069")},
        {"marks", QStringLiteral("\u200E\u200F\u061C"), QStringLiteral("\\u200e\\u200f\\u061c")},
        // A backslash always begins an escape: a name holding a backslash
        // and an "n" is told from one holding a line feed.
        {"backslash", QStringLiteral("a\\nb"), QStringLiteral("a\\\\nb")},
        {"backslash before an escape", QStringLiteral("\\\n"), QStringLiteral("\\\\\\n")},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        const QString printed = PrintedText::escaped(entry.text);
        EXPECT_EQ(printed, entry.printed);
        EXPECT_EQ(readBack(printed), entry.text);
        // Only printable characters remain.
        for (const QChar character : printed) {
            const char16_t unit = character.unicode();
            EXPECT_TRUE(unit >= 0x20 && unit != 0x7F && !(unit >= 0x80 && unit < 0xA0)
                        && !(unit >= 0x202A && unit <= 0x202E) && !(unit >= 0x2066 && unit <= 0x2069))
                << int(unit);
        }
    }
}
