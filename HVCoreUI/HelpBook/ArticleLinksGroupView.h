#pragma once

#include "HVCoreUI/HelpBook/ArticleItemView.h"

#include <QList>
#include <QWidget>

// A run of link items of a help-book article under "See also:": one card
// a link (the "doc.text" symbol, its bold title, the "chevron.right"
// symbol); clicking a card hands its target to `followLink`. Main thread.
class ArticleLinksGroupView final : public QWidget
{
    Q_OBJECT

public:
    ArticleLinksGroupView(const QList<HelpBookArticle::Item>& links, ArticleItemView::LinkHandler followLink,
                          QWidget* parent = nullptr);

    // The cards, in order.
    const QList<QWidget*>& cards() const { return m_cards; }

private:
    QList<QWidget*> m_cards;
};
