#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include "HVCore/HelpBook/HelpBook.h"

#include <QList>
#include <QWidget>

#include <optional>

class QAction;
class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// One article of a help book as a scrolling page, at least 600 points wide:
// its items top to bottom, 16 points apart, each run of link items as one
// group under its own "See also:". A "Go To" menu above the page lists the
// section headers and scrolls to the one chosen (hidden without any).
//
// The article shown is the caller's binding: refresh() redraws it, and a
// link that names another article of the book writes that article into the
// binding. Only http and https addresses (the text beginning with "http",
// letter case as written) leave the application, through the open-URL
// action of the widget tree (HV::Environment::openURL); any other target
// does nothing. Main thread.
class HelpBookArticleRenderer final : public QWidget
{
    Q_OBJECT

public:
    // A row of the page: one item, or a run of links, with the index of its
    // first item in the article.
    struct ItemGroup final
    {
        enum class Kind { single, links };
        Kind kind = Kind::single;
        QList<HelpBookArticle::Item> items;
        qsizetype startOffset = 0;

        bool operator==(const ItemGroup&) const = default;
    };

    HelpBookArticleRenderer(HelpBook book, HV::Binding<HelpBookArticle> article, QWidget* parent = nullptr);

    // The article's rows: every run of consecutive links one group, every
    // other item a row of its own.
    static QList<ItemGroup> itemGroups(const HelpBookArticle& article);

    // Redraws the bound article.
    void refresh();
    // Opens a web address or shows the article the target names; nothing
    // for an absent target or one that names nothing.
    void followLink(const std::optional<QString>& target);

    QToolButton* goToButton() const { return m_goToButton; }
    // The toolbar item of the Go To menu, hidden without section headers.
    QAction* goToItem() const { return m_goToItem; }
    QMenu* goToMenu() const { return m_goToMenu; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // The page's rows, in order.
    QList<QWidget*> rows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitPage();
    void scrollToRow(QWidget* row);

    HelpBook m_book;
    HV::Binding<HelpBookArticle> m_article;
    QToolButton* m_goToButton = nullptr;
    QAction* m_goToItem = nullptr;
    QMenu* m_goToMenu = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_page = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
};
