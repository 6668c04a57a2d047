/*
 * Builds a heading and a column of clickable cards once, in the constructor, from the link items
 * it is given. A click on a card reaches the handler through a lambda that holds the link's
 * payload, so a link without one passes an absent target. The cards are children of the view,
 * which also keeps their pointers in link order.
 */
#include "HVCoreUI/HelpBook/ArticleLinksGroupView.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/HelpBook/ArticleCard.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ArticleLinksGroupView::ArticleLinksGroupView(const QList<HelpBookArticle::Item>& links,
                                             ArticleItemView::LinkHandler followLink, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("helpLinksGroup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* label = new QLabel(Localized(QStringLiteral("See also:"), HVBundle::main()), this);
    label->setObjectName(QStringLiteral("helpSeeAlso"));
    HV::TextStyles::apply(label, HV::TextStyles::Style::subheadline);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(label);
    // A layout of its own lets the cards sit 2 apart while the heading keeps its distance of 4.
    auto* cards = new QVBoxLayout();
    cards->setSpacing(2);
    layout->addLayout(cards);
    // Read once: the symbols are drawn into pixmaps here and do not follow a later palette change.
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    for (const HelpBookArticle::Item& link : links) {
        auto* card = new ArticleCard(true, this);
        card->setObjectName(QStringLiteral("helpLinkCard"));
        // The card itself has no text that a screen reader could announce.
        card->setAccessibleName(link.value);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 8, 10, 8);
        auto* document = new QLabel(card);
        document->setPixmap(HV::symbolIcon(QStringLiteral("doc.text"), secondary).pixmap(16, 16));
        document->setFixedWidth(20);
        document->setAlignment(Qt::AlignCenter);
        row->addWidget(document);
        auto* title = new QLabel(link.value, card);
        title->setTextFormat(Qt::PlainText);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        row->addWidget(title);
        row->addStretch(1);
        auto* chevron = new QLabel(card);
        chevron->setPixmap(HV::symbolIcon(QStringLiteral("chevron.right"), secondary).pixmap(12, 12));
        row->addWidget(chevron);
        const std::optional<QString> target = link.additionalPayload;
        // Captures copies, since the caller's list may be gone by the time of the click.
        connect(card, &ArticleCard::clicked, this, [followLink, target] { followLink(target); });
        cards->addWidget(card);
        m_cards.append(card);
    }
}
