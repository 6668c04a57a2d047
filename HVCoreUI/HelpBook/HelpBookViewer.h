#pragma once

#include "HVCoreUI/HelpBook/HelpBookAnchor.h"

#include <QWidget>

#include <optional>

class HelpBookArticleRenderer;
class QTreeWidget;
class QTreeWidgetItem;

// A help book in two columns: its grouped articles in a sidebar (the group
// without a name first and without a header, then one collapsible section
// a named group) and the selected article beside it. The selection starts
// at the anchor's article (found in the book's articles by identifier, text
// and letter case exact), else at the first article of the first group;
// the sidebar and the page's in-book links change it. A book without
// articles shows a placeholder text. At least 600 points tall. Main thread.
class HelpBookViewer final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpBookViewer(const HelpBookAnchor& anchor, QWidget* parent = nullptr);

    const HelpBook& helpBook() const { return m_book; }
    // Absent only for a book without articles.
    const std::optional<HelpBookArticle>& selectedArticle() const { return m_selected; }
    void setSelectedArticle(const HelpBookArticle& article);

    // The anchor's article, or the first article of the first group.
    static std::optional<HelpBookArticle> initialArticle(const HelpBook& book,
                                                         const std::optional<QString>& articleIdentifier);

    QTreeWidget* sidebar() const { return m_sidebar; }
    // Null for a book without articles.
    HelpBookArticleRenderer* renderer() const { return m_renderer; }

private:
    void selectRow();

    HelpBook m_book;
    std::optional<HelpBookArticle> m_selected;
    QTreeWidget* m_sidebar = nullptr;
    HelpBookArticleRenderer* m_renderer = nullptr;
    QList<std::pair<QTreeWidgetItem*, HelpBookArticle>> m_rows;
};
