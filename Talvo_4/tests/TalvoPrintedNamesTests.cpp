// `talvo convert` on files whose names hold line breaks, terminal sequences
// and direction controls: standard output keeps exactly one line an output,
// and neither stream carries a character that could drive the terminal or
// reorder a line; each name reads back to the file it names.

#include "TalvoTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace TalvoTestSupport;

namespace {

// A printed line read back: each escape, left to right, as its character.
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

// The first character of the text that a terminal or a line reader acts on
// (a line feed aside, where lines are allowed); none when there is none.
std::optional<char16_t> firstActingCharacter(const QString& text, bool allowsLineFeeds)
{
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'\n' && allowsLineFeeds)
            continue;
        if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || (unit >= 0x202A && unit <= 0x202E)
            || (unit >= 0x2066 && unit <= 0x2069) || unit == 0x200E || unit == 0x200F || unit == 0x061C
            || unit == 0x2028 || unit == 0x2029)
            return unit;
    }
    return std::nullopt;
}

} // namespace

TEST(TalvoPrintedNames, EveryOutputIsOneLineAndNoNameDrivesTheTerminal)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString inputs = folder.filePath(QStringLiteral("in"));
    const QString outputs = folder.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(inputs) && QDir().mkpath(outputs));

    const struct
    {
        const char* what;
        QString base;
    } names[]{
        {"line feed", QStringLiteral("line1\nFAKE")},
        {"window title", QStringLiteral("title\x1b]0;PWNED\x07")},
        {"colours", QStringLiteral("\x1b[31mred\x1b[0m")},
        {"bell and carriage return", QStringLiteral("bell\x07\rover")},
        {"tab", QStringLiteral("a\tb")},
        {"DEL", QStringLiteral("del\x7f")},
        {"C1 control sequence introducer", QStringLiteral("c1\u009B31m")},
        {"next line", QStringLiteral("nel\u0085x")},
        {"right-to-left override", QStringLiteral("photo\u202Egpj.exe")},
        {"left-to-right isolate", QStringLiteral("iso\u2066x\u2069")},
        {"backslash", QStringLiteral("back\\nslash")},
        {"plain non-ASCII", QStringLiteral("café 日本 קובץ 🎬")},
        {"plain", QStringLiteral("plain")},
    };
    QStringList arguments{QStringLiteral("convert"), QStringLiteral("--preset"), QStringLiteral("PNG"),
                          QStringLiteral("--destination"), outputs};
    for (const auto& name : names)
        arguments.append(makePicture(inputs + QLatin1Char('/') + name.base + QStringLiteral(".bmp")));
    // A file that cannot be read, named to end the line and colour the
    // terminal: its failure on standard error is in the printed form.
    const QString unreadableName = QStringLiteral("broken\x1b[31m\nFAKE.bmp");
    writeFile(inputs + QLatin1Char('/') + unreadableName, "no picture at all");
    arguments.append(inputs + QLatin1Char('/') + unreadableName);
    // One that holds the mark itself stays told apart from it.
    const QString markedName = QStringLiteral("marked⏎FAKE.bmp");
    writeFile(inputs + QLatin1Char('/') + markedName, "no picture either");
    arguments.append(inputs + QLatin1Char('/') + markedName);

    const RunResult result = runTalvo(arguments);
    EXPECT_EQ(result.exitCode, 1) << result.standardError.toStdString();

    // Standard output: one line an output, each a path of the destination
    // once read back, of a file that is there; a plain name byte for byte.
    QStringList lines = result.standardOutput.split(u'\n');
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), qsizetype(std::size(names))) << result.standardOutput.toStdString();
    EXPECT_EQ(firstActingCharacter(result.standardOutput, true), std::nullopt);
    QStringList made = folderEntries(outputs);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(names[index].what);
        const QString path = readBack(lines[index]);
        EXPECT_TRUE(QFileInfo(path).isFile()) << lines[index].toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(outputs).absolutePath());
        EXPECT_TRUE(made.removeOne(QFileInfo(path).fileName()));
        if (!firstActingCharacter(names[index].base, false) && !names[index].base.contains(u'\\')) {
            EXPECT_EQ(lines[index], path);
        }
    }
    EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();

    // Standard error: lines of text alone, and the failure names its file.
    EXPECT_EQ(firstActingCharacter(result.standardError, true), std::nullopt) << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("broken\\x1b[31m\\nFAKE.bmp: ")))
        << result.standardError.toStdString();
    // The helper's reason is whole, its line break in the name escaped as
    // the path's is.
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("“broken\\x1b[31m\\nFAKE.bmp”")))
        << result.standardError.toStdString();
    EXPECT_TRUE(result.standardError.contains(QStringLiteral("“marked⏎FAKE.bmp”")))
        << result.standardError.toStdString();
}
