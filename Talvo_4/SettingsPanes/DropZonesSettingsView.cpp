/*
 * Shows the drop zones as a list that a drag reorders, with buttons to add, edit and delete.
 * Changes run one way: a drop or a delete goes to the shared registry, whose dropZonesChanged
 * signal calls rebuild(), and the rows are made again from the stored zones. The list therefore
 * moves no items itself, and row widgets do not outlive a change. During a drag the rows travel as
 * offsets, written by mimeData() and read back by draggedRows(). Editing happens in a separate
 * dialog, one at a time.
 */
#include "Talvo_4/SettingsPanes/DropZonesSettingsView.h"

#include "Talvo_4/SettingsPanes/DropZoneEditorView.h"
#include "Talvo_4/SettingsPanes/DropZonesSettingsPane.h"
#include "Talvo_4/SettingsPanes/SettingsExplanationHeader.h"
#include "Talvo_4/Shared/NoSettingsView.h"

#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDataStream>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// An empty result means "not our drag": no data, another format, or bytes that do not decode. The
// three event handlers ignore the event in that case.
QList<qsizetype> draggedRows(const QMimeData* data)
{
    QList<qsizetype> rows;
    if (!data || !data->hasFormat(DropZonesListWidget::rowsMimeType))
        return rows;
    QDataStream stream(data->data(DropZonesListWidget::rowsMimeType));
    // The element type must match the one mimeData() writes, since the stream carries no type
    // information; qint64 has the same width on every platform.
    QList<qint64> read;
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return {};
    for (const qint64 row : read)
        rows.append(qsizetype(row));
    return rows;
}

} // namespace

DropZonesListWidget::DropZonesListWidget(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("DropZonesList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A drop answers with a copy, so that the drag never removes the row it
    // started from: the registry's new order rebuilds the rows.
    setDefaultDropAction(Qt::CopyAction);
    setFrameShape(QFrame::NoFrame);
    setSpacing(2);
}

// Replaces the item view's default format, so that a drag carries row offsets instead of item
// contents.
QStringList DropZonesListWidget::mimeTypes() const
{
    return {rowsMimeType};
}

QMimeData* DropZonesListWidget::mimeData(const QList<QListWidgetItem*>& items) const
{
    QList<qint64> rows;
    for (const QListWidgetItem* item : items)
        rows.append(row(item));
    // The items come in no promised order; sorting gives the receiver the rows from top to bottom.
    std::sort(rows.begin(), rows.end());
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << rows;
    auto* data = new QMimeData();
    data->setData(rowsMimeType, encoded);
    return data;
}

// The result is a gap between rows, from 0 to count(), counted with the dragged rows still in
// place. A row 40 pixels high at y 0 has its centre at 19: a drop at 19 on row 2 gives 2, a drop
// at 20 gives 3.
int DropZonesListWidget::destination(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return count();
    const QRect rect = visualRect(index);
    return position.y() > rect.center().y() ? index.row() + 1 : index.row();
}

void DropZonesListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedRows(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DropZonesListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (draggedRows(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // The base class draws the drop indicator and scrolls near the edges, but also makes its own
    // decision about the event. The copy action and the acceptance must follow it to have the last
    // word.
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The base class's handler is not called, so the widget inserts no items of its own from the
// dropped data.
void DropZonesListWidget::dropEvent(QDropEvent* event)
{
    QList<qsizetype> rows = draggedRows(event->mimeData());
    // Offsets from the drag are checked against the present list before the registry sees them:
    // with three rows, 0 to 2 stay, while -1 and 3 are dropped. If none is left, nothing moves.
    rows.removeIf([this](qsizetype row) { return row < 0 || row >= count(); });
    if (rows.isEmpty()) {
        event->ignore();
        return;
    }
    const int target = destination(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The registry saves the order and tells the pane, which rebuilds.
    DropZonesRegistry::shared().move(rows, target);
}

DropZonesSettingsView::DropZonesSettingsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DropZonesSettingsView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QHBoxLayout();
    toolbar->setContentsMargins(12, 8, 12, 8);
    m_addButton = new QPushButton(HV::symbolIcon(QStringLiteral("plus")), text("Add"), this);
    m_addButton->setObjectName(QStringLiteral("AddDropZoneButton"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    toolbar->addWidget(m_addButton);
    toolbar->addStretch(1);
    layout->addLayout(toolbar);

    layout->addWidget(new SettingsExplanationHeader(
        DropZonesSettingsPane::iconConfiguration(),
        text("Drop zones are shortcuts for pre-defined conversions where you can drop files and have Talvo automatically "
             "process them."),
        text("You can access drop zones via Window menu in the menu bar."), this));

    m_stack = new QStackedWidget(this);
    auto* add = new QPushButton(HV::symbolIcon(QStringLiteral("plus")), text("Add"));
    add->setObjectName(QStringLiteral("EmptyStateAddButton"));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    m_emptyState = new NoSettingsView(text("No Drop Zones"), QString(), add, m_stack);
    m_stack->addWidget(m_emptyState);
    m_list = new DropZonesListWidget(m_stack);
    m_stack->addWidget(m_list);
    layout->addWidget(m_stack, 1);

    // Connected with this as the context, so the connection ends with the view. The first
    // rebuild() has to come after the stack, the list and the empty state exist, because it uses
    // all three.
    connect(&DropZonesRegistry::shared(), &DropZonesRegistry::dropZonesChanged, this, &DropZonesSettingsView::rebuild);
    rebuild();
}

DropZoneEditorView* DropZonesSettingsView::editor() const
{
    return m_editor.data();
}

bool DropZonesSettingsView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_emptyState;
}

// Starts from nothing each time instead of comparing old and new zones; clear() takes the items
// away together with their row widgets, and the selection goes with them.
void DropZonesSettingsView::rebuild()
{
    m_list->clear();
    const QList<DropZonesRegistry::DropZone>& zones = DropZonesRegistry::shared().dropZones();
    for (const DropZonesRegistry::DropZone& zone : zones) {
        auto* item = new QListWidgetItem(m_list);
        // The row widget shows the name, so the item's own text stays empty and is not painted
        // beneath it; assistive tools get the name through the accessible role.
        item->setText(QString());
        item->setData(Qt::AccessibleTextRole, zone.name);
        QWidget* row = makeRow(zone);
        // The list does not take a row's height from its widget; without the hint the rows would
        // be sized for an empty text.
        item->setSizeHint(row->sizeHint());
        m_list->setItemWidget(item, row);
    }
    m_stack->setCurrentWidget(zones.isEmpty() ? static_cast<QWidget*>(m_emptyState) : m_list);
}

// The row has no parent yet; the list takes ownership in setItemWidget(). Both buttons capture a
// copy of the zone as it was when the row was built, which stays current because a registry change
// rebuilds the rows.
QWidget* DropZonesSettingsView::makeRow(const DropZonesRegistry::DropZone& zone)
{
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("DropZoneRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 6, 16, 6);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = new QLabel(zone.name, row);
    name->setObjectName(QStringLiteral("DropZoneRowName"));
    // Names are shown as typed: without plain text, a zone called "<b>Web</b>" would appear as a
    // bold "Web".
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    texts->addWidget(name);
    auto* description = new QLabel(zone.localizedDescription(), row);
    description->setObjectName(QStringLiteral("DropZoneRowDescription"));
    description->setTextFormat(Qt::PlainText);
    HV::TextStyles::apply(description, HV::TextStyles::Style::subheadline);
    texts->addWidget(description);
    layout->addLayout(texts, 1);

    auto* edit = new QToolButton(row);
    edit->setObjectName(QStringLiteral("EditDropZoneButton"));
    edit->setIcon(HV::symbolIcon(QStringLiteral("pencil")));
    edit->setAutoRaise(true);
    edit->setAccessibleName(text("Edit"));
    edit->setToolTip(edit->accessibleName());
    connect(edit, &QToolButton::clicked, this, [this, zone] { openEditor(zone); });
    layout->addWidget(edit);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("DeleteDropZoneButton"));
    remove->setIcon(HV::symbolIcon(QStringLiteral("trash"), QColor(Qt::red)));
    remove->setAutoRaise(true);
    remove->setAccessibleName(text("Delete"));
    remove->setToolTip(remove->accessibleName());
    // The registry's change rebuilds the rows, this one too: it goes on the
    // next turn.
    connect(remove, &QToolButton::clicked, this, [this, zone] { deleteZone(zone); }, Qt::QueuedConnection);
    layout->addWidget(remove);
    return row;
}

// Opens one editor at a time: a request made while one exists does nothing. The call returns at
// once, and the result arrives later through the registry's signal.
void DropZonesSettingsView::openEditor(const std::optional<DropZonesRegistry::DropZone>& zone)
{
    if (m_editor)
        return;
    m_editor = new DropZoneEditorView(zone, this);
    // Deleting the dialog on close is what resets m_editor, a QPointer, to null. A dialog that was
    // merely hidden would keep the check above true and block later editors.
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    m_editor->open();
}

// The list is not touched here; the row disappears when the registry reports the change.
void DropZonesSettingsView::deleteZone(const DropZonesRegistry::DropZone& zone)
{
    DropZonesRegistry::shared().remove(zone);
}
