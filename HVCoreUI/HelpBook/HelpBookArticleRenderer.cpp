/*
 * Shows the article held in a binding as one scrolling page, under a toolbar whose menu jumps to
 * the section headers. refresh() reads the binding, builds a new page from the groups that
 * itemGroups makes and has fitPage size it; resizes of the viewport, seen through eventFilter,
 * call fitPage again. A clicked link arrives in followLink, which opens a web address or sets the
 * binding to another article of the book. followLink does not call refresh() itself.
 */
#include "HVCoreUI/HelpBook/HelpBookArticleRenderer.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/HelpBook/ArticleItemView.h"
#include "HVCoreUI/HelpBook/ArticleLinksGroupView.h"

#include "HVCore/HelpBook/HelpBookString.h"
#include "HVCore/Localization/Localized.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int minimumPageWidth = 600;
constexpr int rowSpacing = 16;
constexpr int insetPerLevel = 16;
constexpr int standardPadding = 12;

// Clamped before the multiplication, so a negative level gives 0 and a huge one cannot overflow: 3
// gives 48, and 1000 gives 64 * 16 = 1024.
int inset(qint64 indentationLevel)
{
    return int(std::clamp<qint64>(indentationLevel, 0, 64)) * insetPerLevel;
}

} // namespace

HelpBookArticleRenderer::HelpBookArticleRenderer(HelpBook book, HV::Binding<HelpBookArticle> article, QWidget* parent)
    : QWidget(parent), m_book(std::move(book)), m_article(std::move(article))
{
    setMinimumWidth(minimumPageWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("helpToolbar"));
    m_goToButton = new QToolButton(toolbar);
    m_goToButton->setObjectName(QStringLiteral("helpGoTo"));
    m_goToButton->setText(Localized(QStringLiteral("Go To"), HV::Bundle::coreUI()));
    m_goToButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_goToButton->setPopupMode(QToolButton::InstantPopup);
    m_goToMenu = new QMenu(m_goToButton);
    m_goToButton->setMenu(m_goToMenu);
    // The expanding blank pushes the button to the far end of the toolbar.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    // A toolbar shows and hides an added widget through this action, not through the widget, so
    // refresh() needs it.
    m_goToItem = toolbar->addWidget(m_goToButton);
    layout->addWidget(toolbar);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // The page is laid out at the viewport's width and the height its
    // wrapped texts need there (a resizable widget would be given the
    // height of its texts wrapped at their narrowest).
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollArea, 1);
    // Comes last because refresh() uses the menu, its action and the scroll area made above.
    refresh();
}

// Collects neighbouring links in `pending` and flushes them before the next other item and once
// more at the end. A paragraph, two links and a paragraph give a single at 0, links at 1 and a
// single at 3, so start offsets rise and never repeat.
QList<HelpBookArticleRenderer::ItemGroup> HelpBookArticleRenderer::itemGroups(const HelpBookArticle& article)
{
    QList<ItemGroup> groups;
    ItemGroup pending{ItemGroup::Kind::links, {}, 0};
    for (qsizetype index = 0; index < article.items.size(); ++index) {
        const HelpBookArticle::Item& item = article.items.at(index);
        if (item.type == HelpBookArticle::ItemType::link) {
            if (pending.items.isEmpty())
                pending.startOffset = index;
            pending.items.append(item);
            continue;
        }
        if (!pending.items.isEmpty()) {
            groups.append(pending);
            pending.items.clear();
        }
        groups.append(ItemGroup{ItemGroup::Kind::single, {item}, index});
    }
    if (!pending.items.isEmpty())
        groups.append(pending);
    return groups;
}

void HelpBookArticleRenderer::refresh()
{
    const HelpBookArticle article = m_article.get();
    // Read before the old page is replaced, since the bar's range changes with the page.
    const int scrolled = m_scrollArea->verticalScrollBar()->value();
    m_page = new QWidget();
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_pageLayout = new QVBoxLayout(m_page);
    m_pageLayout->setContentsMargins(standardPadding, standardPadding, standardPadding, standardPadding);
    m_pageLayout->setSpacing(rowSpacing);
    // The handler is copied into the rows' labels and cards; the guarded pointer makes a click do
    // nothing once the renderer is gone.
    QPointer<HelpBookArticleRenderer> self(this);
    const ArticleItemView::LinkHandler follow = [self](const std::optional<QString>& target) {
        if (self)
            self->followLink(target);
    };
    // The old actions lead to rows of the page being replaced.
    m_goToMenu->clear();
    for (const ItemGroup& group : itemGroups(article)) {
        QWidget* row = nullptr;
        int leading = 0;
        if (group.kind == ItemGroup::Kind::links) {
            row = new ArticleLinksGroupView(group.items, follow, m_page);
            // The whole group is indented by its first link's level; the levels of the others are
            // not used.
            leading = inset(group.items.first().indentationLevel);
        } else {
            const HelpBookArticle::Item& item = group.items.first();
            row = new ArticleItemView(m_book, item, follow, m_page);
            leading = inset(item.indentationLevel);
            if (item.type == HelpBookArticle::ItemType::sectionHeader) {
                QPointer<QWidget> target(row);
                m_goToMenu->addAction(item.value, this, [this, target] {
                    if (target)
                        scrollToRow(target);
                });
            }
        }
        // Marks the widget as a row: rows() finds and sorts rows by this property, including one
        // hidden below.
        row->setProperty("startOffset", qlonglong(group.startOffset));
        if (row->maximumHeight() == 0) {
            // A picture that cannot be shown takes no space, not even the
            // spacing around it.
            row->hide();
            continue;
        }
        auto* holder = new QHBoxLayout();
        holder->setContentsMargins(leading, 0, 0, 0);
        holder->addWidget(row, 1);
        m_pageLayout->addLayout(holder);
    }
    m_pageLayout->addStretch(1);
    m_goToItem->setVisible(!m_goToMenu->actions().isEmpty());
    // The scroll area takes ownership and deletes the previous page with its rows.
    m_scrollArea->setWidget(m_page);
    // Must precede setValue: the bar's range follows from the page's height, and the position
    // would be cut to the range in force.
    fitPage();
    m_scrollArea->verticalScrollBar()->setValue(scrolled);
}

QList<QWidget*> HelpBookArticleRenderer::rows() const
{
    QList<QWidget*> found;
    if (!m_page)
        return found;
    // Direct children only, as the widgets inside a row are not rows.
    for (QWidget* child : m_page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("startOffset").isValid())
            found.append(child);
    }
    std::sort(found.begin(), found.end(), [](QWidget* left, QWidget* right) {
        return left->property("startOffset").toLongLong() < right->property("startOffset").toLongLong();
    });
    return found;
}

void HelpBookArticleRenderer::followLink(const std::optional<QString>& target)
{
    if (!target)
        return;
    // The text itself must begin so (QUrl would fold "HTTPS" to "https").
    if (target->startsWith(QLatin1String("https://")) || target->startsWith(QLatin1String("http://"))) {
        // A text with this prefix that fails the checks below is not opened but still tried as an
        // article identifier.
        const QUrl url(*target, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty()
            && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))) {
            HV::Environment::openURL(this, url);
            return;
        }
    }
    // The first article that matches is taken; without a match the click has no effect.
    for (const HelpBookArticle& article : m_book.articles()) {
        if (HelpBookString::equal(article.identifier, *target)) {
            m_article.set(article);
            return;
        }
    }
}

bool HelpBookArticleRenderer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        fitPage();
    // Passing the event on lets the viewport handle its own resize as well.
    return QWidget::eventFilter(watched, event);
}

void HelpBookArticleRenderer::fitPage()
{
    if (!m_page)
        return;
    const int width = m_scrollArea->viewport()->width();
    // Never lower than the viewport: a page that needs 300 in a viewport of 500 becomes 500 high,
    // and the stretch at its end takes the other 200.
    m_page->resize(width, std::max(m_page->heightForWidth(width), m_scrollArea->viewport()->height()));
}

void HelpBookArticleRenderer::scrollToRow(QWidget* row)
{
    // Settles pending layout work first, so the row's position is current.
    m_page->layout()->activate();
    const int bottom = row->mapTo(m_page, QPoint(0, row->height())).y();
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // Scrolls the row's bottom edge to the viewport's bottom. A row ending at 1200 in a viewport
    // of 500 gives 700; one ending at 300 gives -200, which is raised to the minimum.
    bar->setValue(std::clamp(bottom - m_scrollArea->viewport()->height(), bar->minimum(), bar->maximum()));
}
