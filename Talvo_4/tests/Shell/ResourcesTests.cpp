#include "Talvo_4/Shell/Acknowledgements.h"
#include "Talvo_4/Shell/HelpBook+Talvo.h"

#include "HVCore/HelpBook/HelpBook.h"

#include <QFont>
#include <QGuiApplication>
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
              (QStringList{QStringLiteral("Getting Started"), QStringLiteral("Converting")}));
    EXPECT_EQ(book.articles().size(), 4);
    // The privacy pane's help button names one, the editors' automatic
    // setup banner the other.
    for (const char* identifier : {"privacy", "quality"}) {
        EXPECT_TRUE(std::any_of(book.articles().begin(), book.articles().end(),
                                [identifier](const HelpBookArticle& article) { return article.identifier == QLatin1String(identifier); }))
            << identifier;
    }
}

} // namespace
