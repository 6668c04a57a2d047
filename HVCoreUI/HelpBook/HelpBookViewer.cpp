/*
 * Builds the sidebar tree and the article page once, in the constructor, and keeps both in step
 * with one stored selection, m_selected. A click in the sidebar and a link in the page both end in
 * setSelectedArticle(), which stores the article, moves the highlight and redraws the page. The
 * renderer reads and writes that selection through a binding to this object. When there is no
 * article to start with, the constructor stops early, so the sidebar and the renderer stay null
 * and m_rows stays empty.
 */
#include "HVCoreUI/HelpBook/HelpBookViewer.h"

#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/HelpBook/HelpBookArticleRenderer.h"
#include "HVCoreUI/Layout/CenteredView.h"

#include "HVCore/HelpBook/HelpBookString.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QEvent>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The sidebar's rows: a title wraps within the sidebar's width (the tree
// measures rows without their column's width), and the rows are measured
// again whenever that width changes.
class WrappingRowDelegate final : public QStyledItemDelegate
{
public:
    explicit WrappingRowDelegate(QTreeWidget* tree) : QStyledItemDelegate(tree), m_tree(tree), m_viewport(tree->viewport())
    {
        // Resizes arrive at the viewport, not at the delegate, so the viewport is watched and
        // eventFilter() turns its resizes into a new measurement.
        m_viewport->installEventFilter(this);
    }

    // Hands the base class a rectangle of the width the title really has, so that the height it
    // returns counts the wrapped lines. With a viewport 220 wide, an indentation of 20 and an
    // article inside a section, depth is 2 and the width 220 - 40 = 180.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem wrapped = option;
        // Top-level rows are indented one step as well when the root is decorated.
        int depth = m_tree->rootIsDecorated() ? 1 : 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        // The floor of 40 keeps the width positive while the viewport is very narrow or the row
        // deeply nested.
        const int width = std::max(40, m_tree->viewport()->width() - m_tree->indentation() * depth);
        wrapped.rect = QRect(0, 0, width, 1);
        wrapped.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport's events go on while the tree is destroyed, when the
        // tree may no longer be asked for anything: the viewport is known.
        if (event->type() == QEvent::Resize && watched == m_viewport)
            Q_EMIT sizeHintChanged(QModelIndex());
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    QTreeWidget* m_tree;
    QWidget* m_viewport;
};

} // namespace

HelpBookViewer::HelpBookViewer(const HelpBookAnchor& anchor, QWidget* parent)
    : QWidget(parent), m_book(anchor.helpBook), m_selected(initialArticle(anchor.helpBook, anchor.articleIdentifier))
{
    setMinimumHeight(600);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_selected) {
        auto* placeholder = new QLabel(Localized(QStringLiteral("This help book has no articles."), HV::Bundle::coreUI()));
        placeholder->setObjectName(QStringLiteral("helpBookPlaceholder"));
        layout->addWidget(new CenteredView(std::nullopt, placeholder, this));
        return;
    }

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    m_sidebar = new QTreeWidget(splitter);
    m_sidebar->setObjectName(QStringLiteral("helpBookSidebar"));
    m_sidebar->setHeaderHidden(true);
    m_sidebar->setRootIsDecorated(true);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setMinimumWidth(200);
    // Long titles wrap in the sidebar's width, and show whole on hover.
    m_sidebar->setWordWrap(true);
    m_sidebar->setTextElideMode(Qt::ElideNone);
    m_sidebar->header()->setStretchLastSection(true);
    m_sidebar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sidebar->setItemDelegate(new WrappingRowDelegate(m_sidebar));
    for (const HelpBookArticleGroup& group : m_book.groupedArticles()) {
        QTreeWidgetItem* section = nullptr;
        if (group.name) {
            section = new QTreeWidgetItem(m_sidebar, QStringList{*group.name});
            // Enabled but not selectable: a section can be expanded and collapsed, yet a click on
            // it does not make it the selection.
            section->setFlags(Qt::ItemIsEnabled);
            QFont bold = section->font(0);
            bold.setBold(true);
            section->setFont(0, bold);
            section->setForeground(0, palette().color(QPalette::PlaceholderText));
        }
        for (const HelpBookArticle& article : group.articles) {
            auto* row = section ? new QTreeWidgetItem(section, QStringList{article.name})
                                : new QTreeWidgetItem(m_sidebar, QStringList{article.name});
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            row->setToolTip(0, article.name);
            m_rows.append({row, article});
        }
    }
    m_sidebar->expandAll();
    splitter->addWidget(m_sidebar);

    // The getter may dereference m_selected: the constructor has already returned if it is empty,
    // and setSelectedArticle() only replaces it with another article.
    m_renderer = new HelpBookArticleRenderer(
        m_book,
        HV::Binding<HelpBookArticle>([this] { return *m_selected; },
                                     [this](const HelpBookArticle& article) { setSelectedArticle(article); }),
        splitter);
    splitter->addWidget(m_renderer);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});
    layout->addWidget(splitter);
    selectRow();

    connect(m_sidebar, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> chosen = m_sidebar->selectedItems();
        // In single selection mode a Ctrl-click on the selected row deselects it, which leaves
        // this list empty.
        if (chosen.isEmpty()) {
            // One row stays selected.
            selectRow();
            return;
        }
        for (const auto& [row, article] : std::as_const(m_rows)) {
            // A row whose article is already shown is passed over, so the page is not redrawn for
            // it.
            if (row == chosen.first() && !(article == *m_selected)) {
                setSelectedArticle(article);
                return;
            }
        }
    });
}

// An identifier that matches no article falls through to the same default as an absent one. The
// default comes from groupedArticles(), which also fills the sidebar, and not from the order of
// articles().
std::optional<HelpBookArticle> HelpBookViewer::initialArticle(const HelpBook& book,
                                                              const std::optional<QString>& articleIdentifier)
{
    if (articleIdentifier) {
        for (const HelpBookArticle& article : book.articles()) {
            if (HelpBookString::equal(article.identifier, *articleIdentifier))
                return article;
        }
    }
    const QList<HelpBookArticleGroup>& groups = book.groupedArticles();
    if (groups.isEmpty() || groups.first().articles.isEmpty())
        return std::nullopt;
    return groups.first().articles.first();
}

// Does nothing in a book without articles, where no renderer exists. The article is stored first
// because selectRow() and the renderer's binding both read m_selected. One that equals no sidebar
// row is still shown in the page, with no row highlighted.
void HelpBookViewer::setSelectedArticle(const HelpBookArticle& article)
{
    if (!m_renderer)
        return;
    m_selected = article;
    selectRow();
    m_renderer->refresh();
}

// Needs a sidebar and a selection, so it is called only once both exist. If two rows hold equal
// articles, the first one is highlighted.
void HelpBookViewer::selectRow()
{
    // Keeps the itemSelectionChanged handler from running for changes made here; clearing the
    // selection below would otherwise lead back into this method through the handler's empty case.
    // The selection model's own signals are not blocked, so the view still repaints.
    const QSignalBlocker blocking(m_sidebar);
    for (const auto& [row, article] : std::as_const(m_rows)) {
        if (article == *m_selected) {
            m_sidebar->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    m_sidebar->clearSelection();
}
