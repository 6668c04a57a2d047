/*
 * Loads the bundled Markdown text and rebuilds it as a plain run of paragraphs with its own sizes.
 * Qt parses the Markdown into a temporary document; its non-empty blocks are then copied fragment
 * by fragment into the returned one, which the caller owns. It needs a running QGuiApplication for
 * the font.
 */
#include "Talvo_4/Shell/Acknowledgements.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace Acknowledgements {

// With a body of 10 points, levels 1 to 3 give 20, 16 and 13.5; any other level, including 0 for
// ordinary text, gives the body size.
qreal titleSize(int level, qreal bodySize)
{
    switch (level) {
    case 1:
        return bodySize * 2.0;
    case 2:
        return bodySize * 1.6;
    case 3:
        return bodySize * 1.35;
    default:
        return bodySize;
    }
}

std::unique_ptr<QTextDocument> document()
{
    QFile file(QStringLiteral(":/Talvo/acknowledgements.md"));
    if (!file.open(QIODevice::ReadOnly))
        HVFatalError(QStringLiteral("The acknowledgements are missing."));
    QTextDocument parsed;
    parsed.setMarkdown(QString::fromUtf8(file.readAll()), QTextDocument::MarkdownDialectGitHub);

    auto result = std::make_unique<QTextDocument>();
    // pointSizeF() is -1 for a font set in pixels, and 10 then stands in.
    const qreal bodySize = QGuiApplication::font().pointSizeF() > 0 ? QGuiApplication::font().pointSizeF() : 10;
    QTextCursor cursor(result.get());
    bool first = true;
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty())
            continue;
        // Two inserts leave one empty line between paragraphs. Fresh formats keep a heading's or
        // list's block format from carrying over.
        if (!first) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        const int level = block.blockFormat().headingLevel();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            // Starts from the fragment's own format, so italics and links survive; only size and,
            // for headings, weight are replaced.
            QTextCharFormat format = fragment.fragment().charFormat();
            format.setFontPointSize(bodySize);
            if (level >= 1 && level <= 3) {
                format.setFontPointSize(titleSize(level, bodySize));
                format.setFontWeight(QFont::Bold);
            } else if (level > 3) {
                format.setFontWeight(QFont::Normal);
            }
            cursor.insertText(fragment.fragment().text(), format);
        }
        first = false;
    }
    return result;
}

} // namespace Acknowledgements
