#pragma once

#include "HVCore/HelpBook/HelpBook.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// One item of a help-book article other than a link, drawn by its kind: a
// header beside the application's icon, a section header over a divider, a
// paragraph, a picture of the book's folder, a bulleted list (one bullet a
// line, 16 points in per leading tab) or a code block. Texts are inline
// Markdown (markdownText); a link inside one goes to `followLink`. A
// picture that cannot be read, or that lies outside the book's folder,
// takes no space. Main thread.
class ArticleItemView final : public QWidget
{
    Q_OBJECT

public:
    using LinkHandler = std::function<void(const std::optional<QString>& target)>;

    ArticleItemView(const HelpBook& book, const HelpBookArticle::Item& item, LinkHandler followLink,
                    QWidget* parent = nullptr);

    const HelpBookArticle::Item& item() const { return m_item; }

    // The text's inline Markdown as rich text: emphasis, strong emphasis,
    // code, links and strike-through are styled; block markers ("# ", "> ",
    // "1. ") stay literal, as do white space, line breaks and markers that
    // close nowhere.
    static QString markdownText(const QString& text);

    // The picture the image item names: read only through the book's
    // imageURL and only when the file (links followed) lies inside the
    // book's folder; nothing when it cannot be read.
    static std::optional<QImage> picture(const HelpBook& book, const QString& name);

private:
    void buildHeader();
    void buildSectionHeader();
    void buildParagraph();
    void buildImage(const HelpBook& book);
    void buildList();
    void buildCodeBlock();

    HelpBookArticle::Item m_item;
    LinkHandler m_followLink;
};
