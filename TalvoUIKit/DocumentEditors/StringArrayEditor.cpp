/*
 * Edits a list of strings directly in a QListWidget, whose rows are the dialog's only copy of the
 * data. Typing, dragging, adding and deleting all end in report(), which reads the rows anew
 * through entries() and emits the whole list, so a listener can replace its value without working
 * out what changed.
 */
#include "TalvoUIKit/DocumentEditors/StringArrayEditor.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCoreUI/Controls/Buttons.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

StringArrayEditor::StringArrayEditor(QStringList entries, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StringArrayEditor"));
    // Closing deletes the dialog, so it must be created with new and not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    resize(360, 320);
    auto* column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (const QString& entry : entries) {
        auto* item = new QListWidgetItem(entry, m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    column->addWidget(m_list);
    // Connected after the filling, so the initial rows report nothing.
    connect(m_list, &QListWidget::itemChanged, this, &StringArrayEditor::report);
    // Queued, so the rows are read when the view has finished the move.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        QMetaObject::invokeMethod(this, &StringArrayEditor::report, Qt::QueuedConnection);
    });

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(HV::symbolIcon(QStringLiteral("plus")), Localized(QStringLiteral("Add"), HV::Bundle::talvoUIKit()), this);
    connect(add, &QPushButton::clicked, this, &StringArrayEditor::addEntry);
    buttons->addWidget(add);
    // currentRow() is -1 without a current row, which deleteEntry() ignores.
    auto* remove = new DeleteButton(DeleteButton::Appearance{true, false, false}, [this] { deleteEntry(m_list->currentRow()); }, this);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(new DoneButton({}, this));
    column->addLayout(buttons);
}

QStringList StringArrayEditor::entries() const
{
    QStringList texts;
    for (int row = 0; row < m_list->count(); ++row)
        texts.append(m_list->item(row)->text());
    return texts;
}

void StringArrayEditor::addEntry()
{
    auto* item = new QListWidgetItem(QString(), m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(item);
    report();
}

void StringArrayEditor::deleteEntry(int row)
{
    if (row < 0 || row >= m_list->count())
        return;
    // takeItem() hands the item over to the caller, who must delete it.
    delete m_list->takeItem(row);
    report();
}

void StringArrayEditor::report()
{
    Q_EMIT entriesChanged(entries());
}
