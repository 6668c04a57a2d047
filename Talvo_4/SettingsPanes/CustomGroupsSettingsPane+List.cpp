/*
 * Shows the registry's custom groups as rows and turns clicks into writes of a shared selection
 * binding. The list throws its rows away and builds them again when the search text changes or the
 * registry reports a change, while each row updates its own labels when its group's name or preset
 * changes. Both write the same binding: the list for a chosen row, a row for the copy it has just
 * made. Removal goes through a confirmation box that can outlive the row that opened it.
 */
#include "Talvo_4/SettingsPanes/CustomGroupsSettingsPane+List.h"

#include "Talvo_4/SettingsPanes/CustomGroupsModel.h"
#include "Talvo_4/Shared/FixedImageSizeMenu.h"

#include "TalvoKit/Queue/CustomGroupRegistry.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

CustomGroupCell::CustomGroupCell(CustomGroup& group, CustomGroupRegistry& registry,
                                 HV::Binding<CustomGroup*> selection, QWidget* parent)
    : QWidget(parent), m_group(&group), m_registry(registry), m_selection(std::move(selection))
{
    setObjectName(group.id() + QStringLiteral("_cell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 6, 4);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The name and the preset's name end in "…" where the row is too
    // narrow, each in its own direction.
    m_name = new ElidedLabel(QString(), this);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    texts->addWidget(m_name);
    m_preset = new ElidedLabel(QString(), this);
    HV::TextStyles::apply(m_preset, HV::TextStyles::Style::subheadline);
    texts->addWidget(m_preset);
    row->addLayout(texts, 1);
    m_menu = new FixedImageSizeMenu(QStringLiteral("ellipsis.circle"), text("Custom group menu"), this);
    m_menu->itemMenu()->addAction(HV::symbolIcon(QStringLiteral("square.on.square")), text("Duplicate"), this,
                                  &CustomGroupCell::duplicate);
    m_menu->itemMenu()->addAction(HV::symbolIcon(QStringLiteral("xmark.circle"), QColor(Qt::red)), text("Remove..."),
                                  this, &CustomGroupCell::confirmRemoval);
    row->addWidget(m_menu, 0, Qt::AlignVCenter);
    connect(&group, &CustomGroup::nameChanged, this, &CustomGroupCell::refresh);
    connect(&group, &CustomGroup::presetChanged, this, &CustomGroupCell::refresh);
    refresh();
}

void CustomGroupCell::refresh()
{
    // The group is held weakly, so it may be gone before the row is; the labels then keep their
    // last text.
    if (!m_group)
        return;
    m_name->setFullText(m_group->name());
    // A group can be without a preset; the second line is then empty.
    m_preset->setFullText(m_group->preset() ? m_group->preset()->name() : QString());
    setAccessibleName(m_group->name());
}

void CustomGroupCell::duplicate()
{
    if (!m_group)
        return;
    const QString name = CustomGroupsModel::duplicateName(m_group->name(), m_registry.customGroups());
    // A local copy, so that selecting the new group does not depend on this row still being there
    // after the registry has changed.
    const HV::Binding<CustomGroup*> selection = m_selection;
    CustomGroup* copy = m_registry.duplicate(*m_group, name);
    if (!copy) {
        HVLog([&] { return QStringLiteral("Could not duplicate the custom group %1").arg(m_group->name()); });
        return;
    }
    selection.set(copy);
}

// Returns the box already open when there is one, so that repeated requests do not stack up. The
// box deletes itself on closing, which empties the weak pointer to it, and the next request makes
// a new one.
QMessageBox* CustomGroupCell::confirmRemoval()
{
    if (m_confirmation)
        return m_confirmation;
    auto* box = new QMessageBox(QMessageBox::Warning, text("Do you really want to remove this custom group?"),
                                text("Do you really want to remove this custom group?"), QMessageBox::NoButton,
                                window());
    box->setInformativeText(text("This action cannot be undone."));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(text("Remove"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(text("Cancel"), QMessageBox::RejectRole);
    // Return, pressed right away, and Escape both lead to Cancel.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The handler holds the group weakly and the registry by address and does not touch the row:
    // the box belongs to the window, and a refresh may replace the row while it is open.
    QPointer<CustomGroup> group = m_group;
    CustomGroupRegistry* registry = &m_registry;
    connect(remove, &QPushButton::clicked, box, [group, registry] {
        if (group)
            registry->removeGroup(*group);
    });
    m_confirmation = box;
    // open() returns at once; the removal happens later, in the click handler.
    box->open();
    return box;
}

CustomGroupsList::CustomGroupsList(CustomGroupRegistry& registry, HV::Binding<CustomGroup*> selection, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_selection(std::move(selection))
{
    setFixedWidth(listWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(text("Search"));
    m_search->setAccessibleName(text("Search"));
    m_search->setClearButtonEnabled(true);
    auto* searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(6, 4, 6, 4);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    m_list = new QListWidget(this);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_list, 1);

    connect(m_search, &QLineEdit::textChanged, this, &CustomGroupsList::refresh);
    // After the change has run its course: a row's own menu may have asked
    // for it.
    connect(&registry, &CustomGroupRegistry::customGroupsChanged, this, &CustomGroupsList::refresh,
            Qt::QueuedConnection);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes made by refresh() itself and the loss of the current row (-1) are not
        // choices and write nothing.
        if (m_refreshing || row < 0)
            return;
        if (auto* chosen = qobject_cast<CustomGroupCell*>(m_list->itemWidget(m_list->item(row))))
            m_selection.set(chosen->customGroup());
    });
    refresh();
}

QList<CustomGroupCell*> CustomGroupsList::cells() const
{
    QList<CustomGroupCell*> cells;
    for (int row = 0; row < m_list->count(); ++row)
        cells.append(qobject_cast<CustomGroupCell*>(m_list->itemWidget(m_list->item(row))));
    return cells;
}

CustomGroupCell* CustomGroupsList::cell(const CustomGroup& group) const
{
    for (CustomGroupCell* cell : cells()) {
        if (cell->customGroup() == &group)
            return cell;
    }
    // A group that the search hides has no row.
    return nullptr;
}

void CustomGroupsList::refresh()
{
    // clear() and setCurrentItem() can emit currentRowChanged, which would write the selection in
    // the middle of the rebuild.
    m_refreshing = true;
    m_list->clear();
    CustomGroup* selected = m_selection.get();
    for (CustomGroup* group : CustomGroupsModel::filtered(m_registry.sortedGroups(), m_search->text())) {
        auto* item = new QListWidgetItem(m_list);
        // Made without a parent; setItemWidget() hands it to the list.
        auto* cell = new CustomGroupCell(*group, m_registry, m_selection);
        // A row that needs 40 points gets 48, one that needs 60 gets 60.
        item->setSizeHint(QSize(listWidth, std::max(minimumRowHeight, cell->sizeHint().height())));
        item->setData(Qt::AccessibleTextRole, group->name());
        m_list->setItemWidget(item, cell);
        if (group == selected)
            m_list->setCurrentItem(item);
    }
    // When the selected group has no row, for instance because the search filters it out, no row
    // is highlighted, but the binding keeps its value.
    if (!selected || !cell(*selected))
        m_list->setCurrentRow(-1);
    m_refreshing = false;
}
