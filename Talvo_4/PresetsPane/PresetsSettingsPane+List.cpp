#include "Talvo_4/PresetsPane/PresetsSettingsPane+List.h"

#include "Talvo_4/Shared/CommitableTextField.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCoreUI/Symbols/SymbolImage.h"
#include "HVCoreUI/Tooltips/View+Tooltips.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QPointer<Preset>& newlyCreated()
{
    static QPointer<Preset> preset;
    return preset;
}

// The fresh duplicate whose name field is still to take the focus: once,
// when its row first comes on screen, so that rows shown again later (by
// the search) leave the focus where the user put it.
QPointer<Preset>& awaitingFocus()
{
    static QPointer<Preset> preset;
    return preset;
}

bool isReturn(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier;
}

} // namespace

// MARK: - PresetList

PresetList::PresetList(PresetRegistry& registry, QWidget* parent) : QWidget(parent), m_registry(registry)
{
    setObjectName(QStringLiteral("PresetList"));
    setMinimumWidth(minimumWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("PresetSearchField"));
    m_search->setPlaceholderText(localized("Search"));
    m_search->setAccessibleName(localized("Search"));
    m_search->setClearButtonEnabled(true);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(4, 4, 4, 4);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("PresetListView"));
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One Tab stop: the arrow keys walk the rows, Return renames the current
    // one, Space switches it on or off; the menu key and a right click open
    // its menu.
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    connect(m_search, &QLineEdit::textChanged, this, &PresetList::rebuild);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (auto* row = qobject_cast<PresetCell*>(m_list->itemWidget(item)))
            row->beginRename();
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QListWidgetItem* item = m_list->itemAt(position);
        if (!item)
            return;
        m_list->setCurrentItem(item);
        if (auto* row = qobject_cast<PresetCell*>(m_list->itemWidget(item)))
            row->menuButton()->menu()->popup(m_list->viewport()->mapToGlobal(position));
    });
    connect(&m_registry, &PresetRegistry::availablePresetsChanged, this, &PresetList::scheduleRebuild);
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // A row the keys chose is brought into sight, also where the window
        // shows only part of the list; a click leaves it under the pointer.
        if (item && QGuiApplication::mouseButtons() == Qt::NoButton)
            revealCurrentRow();
        if (m_rebuilding || !item)
            return;
        auto* row = qobject_cast<PresetCell*>(m_list->itemWidget(item));
        if (row && row->preset() && row->preset() != m_selection) {
            m_selection = row->preset();
            Q_EMIT selectionRequested(row->preset());
        }
    });
    rebuild();
}

PresetCell* PresetList::currentCell() const
{
    QListWidgetItem* item = m_list->currentItem();
    return item ? qobject_cast<PresetCell*>(m_list->itemWidget(item)) : nullptr;
}

bool PresetList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Return renames the current row before any default button of the
        // window takes it.
        if (isReturn(static_cast<QKeyEvent*>(event)) && currentCell()) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        PresetCell* row = currentCell();
        if (row && isReturn(key)) {
            row->beginRename();
            return true;
        }
        if (row && key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            row->enabledSwitch()->click();
            return true;
        }
        if (row && key->key() == Qt::Key_Menu) {
            const QRect place = m_list->visualItemRect(m_list->currentItem());
            row->menuButton()->menu()->popup(m_list->viewport()->mapToGlobal(place.bottomLeft()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<Preset*> PresetList::listedPresets(const QList<Preset*>& sortedPresets, const QString& search)
{
    if (search.isEmpty())
        return sortedPresets;
    QList<Preset*> listed;
    for (Preset* preset : sortedPresets) {
        if (preset->name().contains(search, Qt::CaseInsensitive))
            listed.append(preset);
    }
    return listed;
}

QList<Preset*> PresetList::presets() const
{
    QList<Preset*> shown;
    for (int row = 0; row < m_list->count(); ++row) {
        if (auto* cell = qobject_cast<PresetCell*>(m_list->itemWidget(m_list->item(row))); cell && cell->preset())
            shown.append(cell->preset());
    }
    return shown;
}

PresetCell* PresetList::cell(const Preset* preset) const
{
    for (int row = 0; row < m_list->count(); ++row) {
        auto* cell = qobject_cast<PresetCell*>(m_list->itemWidget(m_list->item(row)));
        if (cell && cell->preset() == preset)
            return cell;
    }
    return nullptr;
}

void PresetList::setSelection(Preset* preset)
{
    m_selection = preset;
    // The row the user just chose stays as the click left it: scrolling it
    // into view under the pointer would let the release select another.
    if (PresetCell* current = currentCell(); current && current->preset() == preset) {
        const bool rebuilding = std::exchange(m_rebuilding, true);
        m_list->currentItem()->setSelected(true);
        m_rebuilding = rebuilding;
        return;
    }
    const bool rebuilding = std::exchange(m_rebuilding, true);
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    for (int row = 0; row < m_list->count(); ++row) {
        auto* cell = qobject_cast<PresetCell*>(m_list->itemWidget(m_list->item(row)));
        if (cell && cell->preset() == preset) {
            m_list->setCurrentRow(row);
            revealCurrentRow();
        }
    }
    m_rebuilding = rebuilding;
}

void PresetList::revealCurrentRow()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    m_list->scrollToItem(item);
    // The areas the list lies in scroll too, the innermost first (a pane
    // that scrolls, the settings window cut to a small screen).
    const QRect row = m_list->visualItemRect(item);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(m_list))
            continue;
        const QRect shown(m_list->viewport()->mapTo(area->widget(), row.topLeft()), row.size());
        area->ensureVisible(shown.center().x(), shown.center().y(), 0, shown.height() / 2 + 1);
    }
}

void PresetList::reveal(const Preset* preset)
{
    if (preset && !m_search->text().isEmpty()
        && !listedPresets(m_registry.sortedPresets(), m_search->text()).contains(preset))
        m_search->clear();
}

void PresetList::scheduleRebuild()
{
    // A row may be the very sender (a commit of its name): rows go on the
    // next turn.
    if (std::exchange(m_rebuildScheduled, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_rebuildScheduled = false;
        rebuild();
    });
}

void PresetList::rebuild()
{
    // The keys stay with the list when a row that had them goes.
    QWidget* focused = QApplication::focusWidget();
    const bool listHadFocus = focused && (focused == m_list || m_list->isAncestorOf(focused));
    m_rebuilding = true;
    m_list->clear();
    for (Preset* preset : listedPresets(m_registry.sortedPresets(), m_search->text())) {
        auto* item = new QListWidgetItem(m_list);
        auto* cell = new PresetCell(*preset, m_registry);
        item->setSizeHint(QSize(0, qMax(24, cell->sizeHint().height())));
        m_list->setItemWidget(item, cell);
        // A click on the row's switch or menu makes it the current row too;
        // a click on its name goes to the list, which selects the row.
        connect(cell, &PresetCell::activatedByClick, this, [this, item] { m_list->setCurrentItem(item); });
        connect(cell, &PresetCell::renameEnded, this, [this] {
            // Return or Escape give the keys back to the list; a click
            // elsewhere keeps them where it put them.
            QWidget* focused = QApplication::focusWidget();
            if (isVisible() && (!focused || m_list->isAncestorOf(focused)))
                m_list->setFocus(Qt::OtherFocusReason);
        });
        connect(cell, &PresetCell::duplicated, this, [this](Preset* copy) {
            m_selection = copy;
            Q_EMIT selectionRequested(copy);
        });
        connect(cell, &PresetCell::wasReset, this, &PresetList::presetReset);
        connect(preset, &Preset::nameChanged, this, &PresetList::scheduleRebuild, Qt::UniqueConnection);
    }
    m_rebuilding = false;
    setSelection(m_selection);
    if (listHadFocus && !(QApplication::focusWidget() && m_list->isAncestorOf(QApplication::focusWidget())))
        m_list->setFocus(Qt::OtherFocusReason);
}

// MARK: - PresetCell

PresetCell::ValidationError::ValidationError(Kind kind)
    : HVError(kind == Kind::emptyName ? localized("Preset name cannot be empty.")
                                      : localized("A preset with that name already exists.")),
      m_kind(kind)
{
}

PresetCell::PresetCell(Preset& preset, PresetRegistry& registry, QWidget* parent)
    : QWidget(parent), m_preset(&preset), m_registry(registry)
{
    setObjectName(preset.id() + QStringLiteral("_cell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 4, 2);
    m_enabled = new QCheckBox(this);
    m_enabled->setFocusPolicy(Qt::NoFocus);
    m_enabled->setAccessibleName(preset.name());
    row->addWidget(m_enabled);
    // The name is written only on Return and only when it is valid; a
    // refused name shows its alert and the field shows the preset's again.
    QPointer<Preset> named = &preset;
    m_name = new CommitableTextField(
        HV::Binding<QString>([named] { return named ? named->name() : QString(); },
                             [named](const QString& name) {
                                 if (named)
                                     named->setName(name);
                             }),
        [this](const QString& typed) {
            if (!m_preset)
                return;
            if (std::optional<ValidationError> error = validate(typed, *m_preset, m_registry))
                throw *error;
        },
        localized("Name"), this);
    m_name->setFrame(false);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    // The name reads as the row's text until it is edited.
    QPalette clear = m_name->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(clear);
    m_name->installEventFilter(this);
    row->addWidget(m_name, 1);
    m_menuButton = new QToolButton(this);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menuButton->setIcon(HV::symbolIcon(QStringLiteral("ellipsis.circle")));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_menuButton->setAccessibleName(preset.name());
    auto* menu = new QMenu(m_menuButton);
    menu->addAction(HV::symbolIcon(QStringLiteral("pencil")), localized("Rename"), this, &PresetCell::beginRename);
    menu->addAction(HV::symbolIcon(QStringLiteral("xmark.circle")), localized("Remove..."), this, &PresetCell::confirmRemoval);
    menu->addAction(HV::symbolIcon(QStringLiteral("square.on.square")), localized("Duplicate"), this, &PresetCell::duplicate);
    menu->addSeparator();
    menu->addAction(HV::symbolIcon(QStringLiteral("restart")), localized("Reset to Default Settings..."), this,
                    &PresetCell::confirmReset);
    m_menuButton->setMenu(menu);
    row->addWidget(m_menuButton);

    connect(m_enabled, &QCheckBox::pressed, this, &PresetCell::activatedByClick);
    connect(m_menuButton, &QToolButton::pressed, this, &PresetCell::activatedByClick);
    // Return (a commit or a refused name), Escape or the focus leaving ends
    // the rename; what was not committed goes.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        QTimer::singleShot(0, this, [this] { endRename(); });
    });
    setRenaming(false);
    connect(m_enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (m_preset && m_preset->isEnabled() != on)
            m_preset->setEnabled(on);
    });
    connect(&preset, &Preset::isEnabledChanged, this, &PresetCell::refresh);
    connect(&preset, &Preset::nameChanged, this, &PresetCell::refresh);
    refresh();
}

Preset* PresetCell::newlyCreatedPreset()
{
    return newlyCreated().data();
}

void PresetCell::setRenaming(bool renaming)
{
    m_renaming = renaming;
    // Outside a rename the name is the row's text: clicks go to the list,
    // which selects the row, and the field takes no focus.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents, !renaming);
    m_name->setFocusPolicy(renaming ? Qt::StrongFocus : Qt::NoFocus);
    m_name->setReadOnly(!renaming);
    m_name->setCursor(renaming ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void PresetCell::beginRename()
{
    if (!m_preset)
        return;
    Q_EMIT activatedByClick();
    setRenaming(true);
    // The whole name is edited, not what the row showed of it.
    m_name->setText(m_preset->name());
    HV::tooltip(this, QString());
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

void PresetCell::endRename()
{
    if (!m_renaming)
        return;
    setRenaming(false);
    m_name->refresh();
    m_name->deselect();
    // The row shows the name from its start again.
    m_name->setCursorPosition(0);
    showName();
    Q_EMIT renameEnded();
}

bool PresetCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::Resize && !m_renaming)
        showName();
    if (watched != m_name || !m_renaming)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Return and Escape belong to the rename, not to a button of the
        // window.
        auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key) || key->key() == Qt::Key_Escape)
            event->accept();
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape drops what was typed and gives the list the keys again.
        endRename();
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        // Another window or the field's own menu leave the rename open.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (!m_name->hasFocus())
                    endRename();
            });
    }
    return QWidget::eventFilter(watched, event);
}

void PresetCell::refresh()
{
    if (!m_preset)
        return;
    m_enabled->setChecked(m_preset->isEnabled());
    if (!m_name->hasFocus() || m_name->text() == m_preset->name())
        m_name->setText(m_preset->name());
    m_enabled->setAccessibleName(m_preset->name());
    showName();
}

void PresetCell::showName()
{
    if (m_renaming || !m_preset)
        return;
    // A name wider than its row ends in "…" and shows whole in the row's
    // tooltip (the field would cut it where the row's button begins; the
    // pointer passes through the field to the row outside a rename).
    const QString name = m_preset->name();
    const int room = m_name->contentsRect().width() - 2 * nameTextMargin;
    const QString shown = m_name->fontMetrics().elidedText(name, Qt::ElideRight, std::max(room, 0));
    if (m_name->text() != shown)
        m_name->setText(shown);
    m_name->setCursorPosition(0);
    HV::tooltip(this, shown == name ? QString() : name);
}

std::optional<PresetCell::ValidationError> PresetCell::validate(const QString& text, const Preset& preset,
                                                                const PresetRegistry& registry)
{
    // A name of blanks only shows as an empty row: it counts as empty.
    if (text.trimmed().isEmpty())
        return ValidationError(ValidationError::Kind::emptyName);
    for (const Preset* other : registry.availablePresets()) {
        if (other != &preset && other->outputFileType() == preset.outputFileType() && other->name() == text)
            return ValidationError(ValidationError::Kind::duplicateName);
    }
    return std::nullopt;
}

QString PresetCell::duplicateName(const Preset& preset, const PresetRegistry& registry)
{
    QString candidate = preset.name() + QStringLiteral(" (Copy)");
    for (int counter = 1; registry.presetNamed(candidate); ++counter)
        candidate = preset.name() + QStringLiteral(" (Copy %1)").arg(counter);
    return candidate;
}

void PresetCell::duplicate()
{
    if (!m_preset)
        return;
    Preset* copy = m_registry.duplicatePreset(*m_preset, duplicateName(*m_preset, m_registry));
    if (!copy)
        return;
    newlyCreated() = copy;
    awaitingFocus() = copy;
    Q_EMIT duplicated(copy);
}

void PresetCell::focusIfNewlyCreated()
{
    if (!m_preset || awaitingFocus() != m_preset)
        return;
    awaitingFocus() = nullptr;
    // A row's widget is shown after the list placed it: the focus follows.
    QTimer::singleShot(0, this, [this] { beginRename(); });
}

void PresetCell::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    focusIfNewlyCreated();
}

void PresetCell::confirmRemoval()
{
    if ((m_question && m_question->isVisible()) || !m_preset)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, localized("Do you really want to remove this preset?"),
                                  localized("Do you really want to remove this preset?"), QMessageBox::NoButton, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(localized("This action cannot be undone."));
    alert->setWindowModality(Qt::WindowModal);
    QPushButton* remove = alert->addButton(localized("Delete"), QMessageBox::DestructiveRole);
    alert->setDefaultButton(alert->addButton(Localized(QStringLiteral("Cancel"), HVBundle::main()), QMessageBox::RejectRole));
    const QPointer<PresetCell> self(this);
    connect(alert, &QMessageBox::buttonClicked, this, [self, remove](QAbstractButton* button) {
        if (self && button == remove && self->m_preset)
            self->m_registry.removePreset(*self->m_preset);
    });
    m_question = alert;
    alert->open();
}

void PresetCell::confirmReset()
{
    if ((m_question && m_question->isVisible()) || !m_preset)
        return;
    auto* alert = new QMessageBox(QMessageBox::Warning, localized("Do you really want to reset this preset to its default settings?"),
                                  localized("Do you really want to reset this preset to its default settings?"),
                                  QMessageBox::NoButton, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(localized("Any modifications made to this preset will be lost."));
    alert->setWindowModality(Qt::WindowModal);
    QPushButton* reset = alert->addButton(localized("Reset"), QMessageBox::DestructiveRole);
    alert->setDefaultButton(alert->addButton(Localized(QStringLiteral("Cancel"), HVBundle::main()), QMessageBox::RejectRole));
    const QPointer<PresetCell> self(this);
    connect(alert, &QMessageBox::buttonClicked, this, [self, reset](QAbstractButton* button) {
        if (self && button == reset && self->m_preset) {
            self->m_preset->reset();
            self->m_registry.savePreset(*self->m_preset);
            Q_EMIT self->wasReset(self->m_preset);
        }
    });
    m_question = alert;
    alert->open();
}
