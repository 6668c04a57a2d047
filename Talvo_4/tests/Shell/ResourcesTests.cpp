#include "Talvo_4/Shared/HelpBook+Talvo.h"
#include "Talvo_4/Shell/Acknowledgements.h"

#include "HVCore/HelpBook/HelpBook.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The font of the block's first character.
QTextCharFormat firstFormat(const QTextBlock& block)
{
    return block.begin().fragment().charFormat();
}

TEST(Acknowledgements, HeadingsAreBoldTitlesAndBlocksAreSeparatedByAnEmptyLine)
{
    const std::unique_ptr<QTextDocument> document = Acknowledgements::document();
    const QStringList lines = document->toPlainText().split(QChar(0x2029)).join(QLatin1Char('\n')).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Acknowledgements"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_FALSE(lines[2].isEmpty());
    // No two empty lines in a row, and none at the start.
    for (qsizetype index = 1; index < lines.size(); ++index)
        EXPECT_FALSE(lines[index].isEmpty() && lines[index - 1].isEmpty()) << index;

    const qreal body = QGuiApplication::font().pointSizeF();
    QMap<QString, QTextCharFormat> formats;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty())
            formats.insert(block.text(), firstFormat(block));
    }
    struct Case
    {
        const char* text;
        int level;
    };
    for (const Case testCase : {Case{"Acknowledgements", 1}, Case{"Media", 2}, Case{"Licences", 3}}) {
        const QTextCharFormat format = formats.value(QString::fromLatin1(testCase.text));
        EXPECT_EQ(format.fontWeight(), QFont::Bold) << testCase.text;
        EXPECT_DOUBLE_EQ(format.fontPointSize(), Acknowledgements::titleSize(testCase.level, body)) << testCase.text;
    }
    const auto paragraph = std::find_if(formats.keyBegin(), formats.keyEnd(),
                                        [](const QString& text) { return text.startsWith(QStringLiteral("FFmpeg")); });
    ASSERT_NE(paragraph, formats.keyEnd());
    EXPECT_NE(formats.value(*paragraph).fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(formats.value(*paragraph).fontPointSize(), body);
}

TEST(TalvoHelpBook, TheBookBesideTheExecutableReads)
{
    EXPECT_TRUE(TalvoHelpBook::folder().endsWith(QStringLiteral("/bin/help"))) << TalvoHelpBook::folder().toStdString();
    const HelpBook& book = TalvoHelpBook::shared();
    EXPECT_EQ(book.configuration().groupNames,
              (QStringList{QStringLiteral("Getting Started"), QStringLiteral("Converting"), QStringLiteral("Settings")}));
    EXPECT_EQ(book.articles().size(), 7);
    // The privacy pane's help button names one, the editors' automatic
    // setup banner another.
    for (const char* identifier : {"privacy", "quality"}) {
        EXPECT_TRUE(std::any_of(book.articles().begin(), book.articles().end(),
                                [identifier](const HelpBookArticle& article) { return article.identifier == QLatin1String(identifier); }))
            << identifier;
    }
}

// The folder of the sources, from this file's place (the compiler names it
// relative to the build folder or whole).
QString sourceFolder()
{
    const QString thisFile = QDir(QStringLiteral(TALVO_BUILD_FOLDER)).filePath(QString::fromUtf8(__FILE__));
    return QDir::cleanPath(QFileInfo(thisFile).absolutePath() + QStringLiteral("/../../.."));
}

// Every help anchor the code names (help buttons, help-book buttons and the
// anchors it opens the book at) is an article of the book in the sources;
// the texts that send the user to the book name articles it has.
TEST(TalvoHelpBook, EveryAnchorTheCodeNamesIsAnArticle)
{
    const QString root = sourceFolder();
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/Talvo_4/help/index.json"))) << root.toStdString();
    const HelpBook book(QUrl::fromLocalFile(root + QStringLiteral("/Talvo_4/help")));
    QSet<QString> identifiers;
    for (const HelpBookArticle& article : book.articles())
        identifiers.insert(article.identifier);

    const QRegularExpression anchors(
        QStringLiteral(R"re((?:HelpButton\(\s*|(?:HelpBookButton|HelpBookAnchor)\([^;]*?,\s*)QStringLiteral\("([^"]*)"\))re"));
    QStringList named;
    for (const char* library : {"HVCoreUI", "TalvoUIKit", "Talvo_4"}) {
        QDirIterator files(root + QLatin1Char('/') + QString::fromLatin1(library), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QStringLiteral("/tests/")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (QRegularExpressionMatchIterator found = anchors.globalMatch(text); found.hasNext();) {
                const QString anchor = found.next().captured(1);
                named << anchor;
                EXPECT_TRUE(identifiers.contains(anchor))
                    << "\"" << anchor.toStdString() << "\" of " << QDir(root).relativeFilePath(path).toStdString();
            }
        }
    }
    // The walk finds the anchors of the privacy pane, the automatic setups,
    // the disk access rows and the welcome page.
    for (const char* anchor : {"privacy", "quality", "app_store"})
        EXPECT_TRUE(named.contains(QString::fromLatin1(anchor))) << anchor;

    // "Please refer to the help" of the subtitles' help button, and the
    // Binaries alert's "Help > Talvo Help > Settings > Binaries".
    const auto article = [&book](const QString& group, const QString& name) {
        return std::any_of(book.articles().begin(), book.articles().end(), [&](const HelpBookArticle& entry) {
            return entry.groupName == group && entry.name == name;
        });
    };
    EXPECT_TRUE(identifiers.contains(QStringLiteral("subtitles")));
    EXPECT_TRUE(article(QStringLiteral("Settings"), QStringLiteral("Binaries")));
    EXPECT_TRUE(book.configuration().groupNames.contains(QStringLiteral("Settings")));
}

} // namespace
