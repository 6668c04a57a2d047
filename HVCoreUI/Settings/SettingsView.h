#pragma once

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Settings/SettingsPane.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QCompleter;
class QLineEdit;
class QListWidget;
class QStandardItemModel;

// The settings window's content: a sidebar with one row per pane (its icon
// in a 32-point frame and its bold name) under a search field, and the
// selected pane's content beside it, 630 high, in the width the sidebar
// leaves (640 in the 880-wide settings window beside a 240-wide sidebar).
//
// The selection is the caller's: with it absent the first pane shows (and
// the caller's value stays absent until the user chooses); a selection that
// names no pane shows an empty detail and no highlighted row. The search
// field offers, in a list under it, every pane phrase that contains the
// typed text (letter case aside, accents not); choosing one shows its pane
// and leaves the field. Ctrl+F (no other modifier) focuses the field. The
// sidebar starts 240 points wide and, when first shown, widens to the
// widest bold pane name + 72; the detail then narrows by as much. Main
// thread.
class SettingsView final : public QWidget
{
    Q_OBJECT

public:
    using Pane = std::shared_ptr<const SettingsPane>;
    using Panes = QList<Pane>;
    using Selection = HV::Binding<std::optional<QString>>;

    struct SearchSuggestion final
    {
        QString phrase;
        Pane pane;
    };

    static constexpr int detailHeight = 630;

    // An empty pane list is a programming error.
    SettingsView(Panes panes, Selection selectionBinding, QWidget* parent = nullptr);

    const Panes& panes() const { return m_panes; }
    // The caller's selection, or the first pane's identifier.
    QString selectedPaneIdentifier() const;
    // Writes the caller's selection and shows the pane.
    void setSelectedPaneIdentifier(const QString& identifier);
    // Follows a selection the caller changed elsewhere.
    void refreshSelection();

    // Every pane's phrases in pane order, then phrase order.
    const QList<SearchSuggestion>& searchablePhrases() const { return m_searchablePhrases; }
    // Those whose phrase contains the text; none for the empty text.
    QList<SearchSuggestion> suggestions(const QString& text) const;
    // Shows the suggestion's pane and leaves the search field.
    void chooseSuggestion(const SearchSuggestion& suggestion);

    int sidebarWidth() const { return m_sidebarWidth; }
    QLineEdit* searchField() const { return m_searchField; }
    QListWidget* sidebar() const { return m_sidebar; }
    QCompleter* suggestionCompleter() const { return m_completer; }
    // The shown pane's content (inside its scroll area when it has one),
    // or null.
    QWidget* paneBody() const { return m_body; }
    // The pane shown, or null.
    const SettingsPane* shownPane() const { return m_shownPane.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitSidebar();
    void showSuggestions(const QString& text);
    void focusSearch();

    Panes m_panes;
    Selection m_selection;
    QString m_fallbackIdentifier;
    QList<SearchSuggestion> m_searchablePhrases;
    QList<SearchSuggestion> m_shownSuggestions;
    int m_sidebarWidth = 240;
    bool m_fitted = false;
    QWidget* m_sidebarColumn = nullptr;
    QLineEdit* m_searchField = nullptr;
    QListWidget* m_sidebar = nullptr;
    QCompleter* m_completer = nullptr;
    QStandardItemModel* m_suggestionModel = nullptr;
    QWidget* m_detail = nullptr;
    QPointer<QWidget> m_body;
    Pane m_shownPane;
};
