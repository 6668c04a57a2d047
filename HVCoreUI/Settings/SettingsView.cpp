/*
 * Lays out the sidebar, search field and detail, and keeps them in step with a selection held
 * outside the view. A selected row and a chosen suggestion both go through
 * setSelectedPaneIdentifier, which writes the binding and then calls refreshSelection; that reads
 * the binding back, marks the row and swaps the content. Typing takes another path:
 * showSuggestions filters the phrases gathered at construction and fills the completer's list.
 * Names and phrases are read from the panes at construction, so a later change in a pane's phrases
 * is not picked up by the search.
 */
#include "HVCoreUI/Settings/SettingsView.h"

#include "HVCoreUI/Environment/Appearance.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Text/StringExtensions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <limits>

namespace {

// The pane's identifier on a sidebar row; nameRole holds the pane's name on a suggestion row.
constexpr int paneRole = Qt::UserRole + 1;
constexpr int nameRole = Qt::UserRole + 2;

// Brings text to composed form, so that an "é" typed as "e" plus a combining accent equals the
// single character. Both the phrase and the typed text must pass through here before they are
// compared.
QString searchable(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

QFont boldSystemFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

// One suggestion: the phrase in bold, an en dash and the pane's name in the
// secondary colour; under the pointer (or the keyboard) white on the accent
// colour.
class SearchSuggestionDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The 4 above and 4 below the text include the 2 that paint leaves free around the
        // highlight.
        return QSize(option.rect.width(), QFontMetrics(boldSystemFont()).height() + 4 + 4);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool highlighted = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        const QRect row = option.rect.adjusted(2, 2, -2, -2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (highlighted) {
            QPainterPath background;
            background.addRoundedRect(QRectF(row), 4, 4);
            painter->fillPath(background, HV::Appearance::accentColor(option.palette));
        }
        const QColor text = highlighted ? QColor(Qt::white) : option.palette.color(QPalette::Text);
        QColor secondary = highlighted ? QColor(255, 255, 255, 178) : option.palette.color(QPalette::PlaceholderText);
        const QFont bold = boldSystemFont();
        const QFont regular = QApplication::font();
        int x = row.left() + 4;
        const QString phrase = index.data(Qt::DisplayRole).toString();
        painter->setFont(bold);
        painter->setPen(text);
        painter->drawText(QRect(x, row.top(), row.right() - x, row.height()), Qt::AlignVCenter | Qt::AlignLeft, phrase);
        x += QFontMetrics(bold).horizontalAdvance(phrase) + 4;
        painter->setFont(regular);
        painter->setPen(secondary);
        const QString rest = QStringLiteral("– ") + index.data(nameRole).toString();
        // A phrase wider than the row puts x beyond its right edge; the width then stops at 0
        // instead of turning negative.
        painter->drawText(QRect(x, row.top(), std::max(0, row.right() - x), row.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          rest);
        painter->restore();
    }
};

// The sidebar's column, with the divider drawn on its last pixel column, so
// that the sidebar and the detail share the window's width between them.
class SidebarColumn final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }
};

} // namespace

SettingsView::SettingsView(Panes panes, Selection selectionBinding, QWidget* parent)
    : QWidget(parent), m_panes(std::move(panes)), m_selection(std::move(selectionBinding))
{
    HVAssert([&] { return !m_panes.isEmpty(); }, QStringLiteral("The settings window needs at least one pane"));
    m_fallbackIdentifier = m_panes.first()->id();
    for (const Pane& pane : std::as_const(m_panes)) {
        for (const QString& phrase : pane->searchablePhrases())
            m_searchablePhrases.append({phrase, pane});
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps the layout from forcing its own minimum size on the view; the size is the surrounding
    // window's to set.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    m_sidebarColumn = new SidebarColumn(this);
    m_sidebarColumn->setObjectName(QStringLiteral("settingsSidebar"));
    m_sidebarColumn->setFixedWidth(m_sidebarWidth);
    auto* sidebarLayout = new QVBoxLayout(m_sidebarColumn);
    sidebarLayout->setContentsMargins(8, 8, 8, 8);
    sidebarLayout->setSpacing(8);
    m_searchField = new QLineEdit(m_sidebarColumn);
    m_searchField->setObjectName(QStringLiteral("settingsSearchField"));
    m_searchField->setPlaceholderText(Localized(QStringLiteral("Search"), HVBundle::main()));
    m_searchField->setClearButtonEnabled(true);
    sidebarLayout->addWidget(m_searchField);
    m_sidebar = new QListWidget(m_sidebarColumn);
    m_sidebar->setObjectName(QStringLiteral("settingsPaneList"));
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setIconSize(QSize(32, 32));
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setSpacing(2);
    m_sidebar->setFont(boldSystemFont());
    for (const Pane& pane : std::as_const(m_panes)) {
        auto* row = new QListWidgetItem(pane->icon(), pane->name(), m_sidebar);
        row->setData(paneRole, pane->id());
        row->setData(Qt::AccessibleTextRole, pane->name());
    }
    sidebarLayout->addWidget(m_sidebar, 1);
    layout->addWidget(m_sidebarColumn);

    m_detail = new QWidget(this);
    m_detail->setObjectName(QStringLiteral("settingsPaneDetail"));
    // The detail takes the width the sidebar leaves, so that a sidebar
    // widened for its names never pushes the detail past the window's edge.
    m_detail->setFixedHeight(detailHeight);
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* detailLayout = new QHBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    layout->addWidget(m_detail, 1, Qt::AlignTop);

    m_suggestionModel = new QStandardItemModel(this);
    m_completer = new QCompleter(m_suggestionModel, this);
    // The model holds only matches already, found anywhere in a phrase. The completer's own filter
    // would by default keep just those that begin with the typed text.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // Attached by setWidget rather than the field's setCompleter, so the list opens only when
    // showSuggestions asks and a choice does not write its phrase into the field.
    m_completer->setWidget(m_searchField);
    m_completer->popup()->setItemDelegate(new SearchSuggestionDelegate(m_completer->popup()));
    // Without tracking, the row under the pointer would be noticed only while a button is held.
    m_completer->popup()->setMouseTracking(true);
    m_completer->popup()->setObjectName(QStringLiteral("settingsSearchSuggestions"));
    connect(m_searchField, &QLineEdit::textEdited, this, &SettingsView::showSuggestions);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        // Row numbers index m_shownSuggestions because showSuggestions fills the model from it in
        // the same order. An invalid index has row -1 and is dropped.
        if (index.row() >= 0 && index.row() < m_shownSuggestions.size())
            chooseSuggestion(m_shownSuggestions.at(index.row()));
    });
    // Only a row the user selects writes the selection (a row merely made
    // current, as on focus, does not).
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> rows = m_sidebar->selectedItems();
        if (!rows.isEmpty())
            setSelectedPaneIdentifier(rows.first()->data(paneRole).toString());
    });

    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    // The shortcut acts while the focus is on the view or a widget inside it.
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, this, &SettingsView::focusSearch);

    // Comes last because it needs the sidebar rows and the detail's layout to exist.
    refreshSelection();
}

QString SettingsView::selectedPaneIdentifier() const
{
    return m_selection.get().value_or(m_fallbackIdentifier);
}

// The pane shown comes from the binding read back, not from the argument, so a binding that drops
// the write leaves the old pane in place. A setter may refresh the view itself, as the settings
// window's does; the second refresh then finds the pane shown and keeps its content.
void SettingsView::setSelectedPaneIdentifier(const QString& identifier)
{
    m_selection.set(identifier);
    refreshSelection();
}

// Looks the identifier up among the panes, marks its row and replaces the content only if the pane
// differs. Where two panes share an identifier, the first one wins.
void SettingsView::refreshSelection()
{
    const QString identifier = selectedPaneIdentifier();
    Pane selected;
    int selectedRow = -1;
    for (int row = 0; row < m_panes.size(); ++row) {
        if (m_panes.at(row)->id() == identifier) {
            selected = m_panes.at(row);
            selectedRow = row;
            break;
        }
    }
    {
        // Unblocked, marking the row would emit itemSelectionChanged and write the identifier
        // back: a caller's absent selection would become the first pane's identifier without the
        // user choosing anything.
        const QSignalBlocker blocking(m_sidebar);
        if (selectedRow < 0) {
            m_sidebar->clearSelection();
            m_sidebar->setCurrentRow(-1, QItemSelectionModel::Clear);
        } else {
            m_sidebar->setCurrentRow(selectedRow, QItemSelectionModel::ClearAndSelect);
        }
    }
    // Keeps the content, and whatever state its controls hold, when the pane is unchanged. m_body
    // turns null if the content was destroyed elsewhere, in which case it is built again.
    if (selected == m_shownPane && (selected == nullptr || m_body))
        return;
    // Deleting a scroll area takes the body inside it along, and the guarded pointer becomes null
    // by itself, so paneBody() gives null when no pane follows.
    delete m_body;
    m_shownPane = selected;
    if (!selected)
        return;
    QWidget* body = selected->makeBody();
    body->setObjectName(selected->id() + QStringLiteral("_body"));
    if (selected->requiresScrollView()) {
        auto* scroll = new QScrollArea(m_detail);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The scroll area now owns the body, and m_body must point to the outer widget, the one
        // the layout holds.
        scroll->setWidget(body);
        m_body = scroll;
    } else {
        body->setParent(m_detail);
        m_body = body;
    }
    m_detail->layout()->addWidget(m_body);
    m_body->show();
}

QList<SettingsView::SearchSuggestion> SettingsView::suggestions(const QString& text) const
{
    QList<SearchSuggestion> found;
    if (text.isEmpty())
        return found;
    const QString search = searchable(text);
    // Matches are per phrase, not per pane: a pane with two matching phrases is offered twice.
    for (const SearchSuggestion& suggestion : m_searchablePhrases) {
        if (HV::String::containsCaseInsensitive(searchable(suggestion.phrase), search))
            found.append(suggestion);
    }
    return found;
}

// The typed text stays in the field; focusSearch selects it when the user returns.
void SettingsView::chooseSuggestion(const SearchSuggestion& suggestion)
{
    setSelectedPaneIdentifier(suggestion.pane->id());
    m_completer->popup()->hide();
    m_searchField->clearFocus();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_fitted) {
        // Measured once only; showing the view again keeps the width.
        m_fitted = true;
        fitSidebar();
    }
}

void SettingsView::fitSidebar()
{
    const QFontMetrics metrics(boldSystemFont());
    // Half of int's range leaves room for sums on the rectangle's edges without overflow.
    constexpr int unbounded = std::numeric_limits<int>::max() / 2;
    int widest = 0;
    for (const Pane& pane : std::as_const(m_panes)) {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, unbounded, unbounded), Qt::AlignLeft | Qt::AlignTop,
                                                  pane->name());
        widest = std::max(widest, bounds.width());
    }
    // A widest name of 180 needs 252, so the sidebar grows from 240 by 12; one of 168 needs
    // exactly 240 and changes nothing. The column is only ever widened here.
    const int needed = widest + 32 + 32 + 8;
    if (m_sidebarWidth < needed) {
        m_sidebarWidth = needed;
        m_sidebarColumn->setFixedWidth(m_sidebarWidth);
    }
}

// Replaces the list and the model's rows together, since an activated row is looked up in the list
// by its number.
void SettingsView::showSuggestions(const QString& text)
{
    m_shownSuggestions = suggestions(text);
    m_suggestionModel->clear();
    for (const SearchSuggestion& suggestion : std::as_const(m_shownSuggestions)) {
        auto* row = new QStandardItem(suggestion.phrase);
        row->setData(suggestion.pane->name(), nameRole);
        row->setEditable(false);
        m_suggestionModel->appendRow(row);
    }
    if (m_shownSuggestions.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    const QFontMetrics bold(boldSystemFont());
    int width = m_searchField->width();
    for (const SearchSuggestion& suggestion : std::as_const(m_shownSuggestions)) {
        // The whole line is measured in bold although the name is drawn in the regular font, which
        // errs towards a wider list. With a field of 224 and a line of 300 the list becomes 332
        // wide; shorter lines leave it at the field's width.
        width = std::max(width, bold.horizontalAdvance(suggestion.phrase + QStringLiteral(" – ") + suggestion.pane->name())
                                    + 32);
    }
    // The rectangle is in the field's own coordinates, so the list opens against the field and may
    // reach past the sidebar.
    m_completer->complete(QRect(0, 0, width, m_searchField->height()));
}

void SettingsView::focusSearch()
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
    // Typing then replaces the previous search instead of adding to it.
    m_searchField->selectAll();
}
