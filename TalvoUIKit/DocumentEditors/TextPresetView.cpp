/*
 * Shows the preset's suggested languages as a list that can be reordered by dragging, with a menu
 * to add one and a button on each row to remove it. The preset holds the true list: adding and
 * removing write a new list into it, and suggestedLanguagesChanged makes rebuildRows() draw the
 * rows again. A drag works the other way round, changing the rows first, after which readOrder()
 * reads them back into the preset.
 */
#include "TalvoUIKit/DocumentEditors/TextPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/LocaleDisplayName.h"

#include "TalvoKit/Values/RecognitionLanguage.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

TextPresetView::TextPresetView(TextPreset& preset, QWidget* parent) : QWidget(parent), m_preset(&preset)
{
    setObjectName(QStringLiteral("TextPresetView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* header = new QLabel(localized("Suggested Languages"), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    column->addWidget(header);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SuggestedLanguages"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(m_list);
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // After the view has finished the move it reports.
        QMetaObject::invokeMethod(this, &TextPresetView::readOrder, Qt::QueuedConnection);
    });

    auto* footer = new QHBoxLayout;
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("Add"));
    m_add->setText(localized("Add"));
    m_add->setIcon(HV::symbolIcon(QStringLiteral("plus")));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_add);
    // The choices depend on what is installed and already listed, so they are worked out each time
    // the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &TextPresetView::rebuildMenu);
    m_add->setMenu(m_menu);
    footer->addWidget(m_add, 0, Qt::AlignVCenter);
    auto* explanation = new QLabel(localized("The text recognition will use the system's default language if none is "
                                             "suggested. Mainly for scripts other than the one used by your system's "
                                             "default language, it is recommended to add the language to the list."),
                                   this);
    explanation->setWordWrap(true);
    footer->addWidget(explanation, 1, Qt::AlignVCenter);
    column->addLayout(footer);

    connect(&preset, &TextPreset::suggestedLanguagesChanged, this, &TextPresetView::rebuildRows);
    rebuildRows();
    rebuildMenu();
}

// Gives the identifiers that can still be added, sorted by display name. An unreadable data folder
// is logged and gives an empty list, which the menu shows like a list with nothing left.
QStringList TextPresetView::availableLanguages() const
{
    const QString folder = RecognitionLanguage::dataFolder();
    if (!QDir(folder).isReadable()) {
        HVLog([&] {
            return QStringLiteral("Failed to fetch supported languages: the recognizer's data folder ") + folder
                + QStringLiteral(" cannot be read.");
        });
        return {};
    }
    QList<QPair<QString, QString>> named; // display name, identifier
    QStringList seen;
    for (const RecognitionLanguage& language : RecognitionLanguage::installedLanguages()) {
        // An identifier that comes up twice is kept once, at its first place.
        if (seen.contains(language.identifier()))
            continue;
        seen.append(language.identifier());
        named.append({LocaleDisplayName::displayName(language.identifier()), language.identifier()});
    }
    // The comparison goes by character code, not by the rules of a language, so a name that begins
    // with É comes after one that begins with Z. Equal names keep their order.
    std::stable_sort(named.begin(), named.end(), [](const auto& left, const auto& right) { return left.first < right.first; });
    const QStringList listed = m_preset ? m_preset->suggestedLanguages() : QStringList();
    QStringList available;
    for (const auto& entry : named) {
        if (!listed.contains(entry.second))
            available.append(entry.second);
    }
    return available;
}

void TextPresetView::rebuildMenu()
{
    m_menu->clear();
    const QStringList available = availableLanguages();
    if (available.isEmpty()) {
        m_menu->addAction(localized("No more languages available"))->setEnabled(false);
        return;
    }
    for (const QString& identifier : available) {
        QAction* action = m_menu->addAction(LocaleDisplayName::displayName(identifier));
        action->setObjectName(identifier);
        connect(action, &QAction::triggered, this, [this, identifier] {
            if (!m_preset)
                return;
            // The list is read at the click, not when the menu was built, so changes made in
            // between are kept.
            QStringList languages = m_preset->suggestedLanguages();
            languages.append(identifier);
            m_preset->setSuggestedLanguages(languages);
        });
    }
}

void TextPresetView::rebuildRows()
{
    m_list->clear();
    const QStringList languages = m_preset ? m_preset->suggestedLanguages() : QStringList();
    for (const QString& identifier : languages) {
        auto* item = new QListWidgetItem(m_list);
        // The identifier travels with the item through a drag, which is how readOrder() finds the
        // new order.
        item->setData(Qt::UserRole, identifier);
        auto* row = new QWidget(m_list);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(6, 2, 6, 2);
        layout->addWidget(new QLabel(LocaleDisplayName::displayName(identifier), row));
        layout->addStretch(1);
        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("Remove"));
        remove->setAutoRaise(true);
        remove->setIcon(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::red)));
        remove->setAccessibleName(localized("Remove"));
        remove->setToolTip(localized("Remove"));
        connect(remove, &QToolButton::clicked, this, [this, identifier] {
            // The row goes with the change: remove on the next turn.
            QMetaObject::invokeMethod(this, [this, identifier] { this->remove(identifier); }, Qt::QueuedConnection);
        });
        layout->addWidget(remove);
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    m_list->setVisible(!languages.isEmpty());
    // The height assumes that all rows are as tall as the first, or 28 without a positive hint,
    // and adds 6 once. Three rows of 28 give 3 * 28 + 6 = 90; an empty list gives 1 * 28 + 6 = 34
    // but is hidden.
    m_list->setFixedHeight(std::max(1, int(languages.size())) * (m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : 28) + 6);
}

void TextPresetView::remove(const QString& identifier)
{
    if (!m_preset)
        return;
    QStringList languages = m_preset->suggestedLanguages();
    // Takes out every copy, should the identifier be listed more than once.
    languages.removeAll(identifier);
    m_preset->setSuggestedLanguages(languages);
}

// Moves the languages at the given indexes in front of the one at destination, which counts in the
// list as it was before the move. The moved ones keep their order among themselves, and indexes
// outside the list are ignored.
void TextPresetView::moveLanguages(const QList<int>& sources, int destination)
{
    if (!m_preset)
        return;
    const QStringList languages = m_preset->suggestedLanguages();
    QStringList moved;
    QStringList kept;
    int before = 0;
    for (int index = 0; index < languages.size(); ++index) {
        if (sources.contains(index)) {
            moved.append(languages.at(index));
            if (index < destination)
                ++before;
        } else {
            kept.append(languages.at(index));
        }
    }
    // Taking out entries that stood before the destination shifts it left. Moving index 0 of [en,
    // de, fr, es] to 3 leaves [de, fr, es] with before = 1, so at = 2 and the result is [de, fr,
    // en, es]. The clamp turns a destination beyond the end into an append.
    const int at = std::clamp(destination - before, 0, int(kept.size()));
    for (int index = 0; index < moved.size(); ++index)
        kept.insert(at + index, moved.at(index));
    m_preset->setSuggestedLanguages(kept);
}

void TextPresetView::readOrder()
{
    if (!m_preset)
        return;
    QStringList order;
    for (int row = 0; row < m_list->count(); ++row)
        order.append(m_list->item(row)->data(Qt::UserRole).toString());
    // An unchanged order is not stored, so no change signal would follow from here; the rows are
    // then rebuilt directly.
    if (order != m_preset->suggestedLanguages())
        m_preset->setSuggestedLanguages(order);
    else
        rebuildRows();
}
