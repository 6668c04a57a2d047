/*
 * Shows the saved crop rectangles as a draggable list and turns drags and deletions into writes to
 * the settings store. The store holds the truth: no edit touches the list directly, it rewrites
 * the store and the observation then queues a reload that builds the rows anew. Each row carries
 * the index its rectangle had at the last reload, which is how a dragged order is translated back
 * into a stored one.
 */
#include "Talvo_4/FileTools/CropManagerView.h"

#include "Talvo_4/FileTools/SavedCrops.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "HVCoreUI/Controls/Buttons.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

CropManagerView::CropManagerView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CropManagerView"));
    setWindowTitle(Localized(QStringLiteral("Saved Crops"), HVBundle::main()));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumWidth(320);
    column->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new DoneButton({}, this));
    column->addLayout(buttons);
    // After a drop the list is read in its new order; on the next turn, as
    // the view still finishes the move.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this] { QTimer::singleShot(0, this, &CropManagerView::rowsMoved); });
    m_observation = SettingsManager::shared().observe(TalvoSettings::savedCropsKey(), this, [this] {
        // On the next turn: the change may come from a row's button, which a
        // reload deletes.
        QTimer::singleShot(0, this, &CropManagerView::reload);
    });
    reload();
}

CropManagerView::~CropManagerView()
{
    // The connection belongs to the shared settings manager's observation, so it is ended here
    // along with the view.
    disconnect(m_observation);
}

void CropManagerView::reload()
{
    m_list->clear();
    const QList<QRectF> saved = SavedCrops::read(SettingsManager::shared());
    for (qsizetype index = 0; index < saved.size(); ++index) {
        auto* item = new QListWidgetItem(m_list);
        // The index goes with the item when it is dragged. After the first of three rows is
        // dropped at the end, the list reads 1, 2, 0.
        item->setData(Qt::UserRole, int(index));
        item->setSizeHint(QSize(0, rowHeight));
        auto* row = new QWidget(m_list);
        auto* layout = new QHBoxLayout(row);
        auto* title = new QLabel(SavedCrops::title(saved[index]), row);
        title->setCursor(Qt::OpenHandCursor);
        layout->addWidget(title);
        layout->addStretch();
        // Captured by value. It stays right because every reload numbers the rows afresh.
        const int offset = int(index);
        auto* remove = new DeleteButton({true, false, true}, [offset] { CropManagerView::remove(offset); }, row);
        remove->setFlat(true);
        QPalette palette = remove->palette();
        palette.setColor(QPalette::ButtonText, Qt::red);
        remove->setPalette(palette);
        layout->addWidget(remove);
        m_list->setItemWidget(item, row);
    }
    // Exactly tall enough for all rows: three take 156 plus the frame on both sides, and an empty
    // list shrinks to its frame.
    m_list->setFixedHeight(rowHeight * int(saved.size()) + 2 * m_list->frameWidth());
}

// Rebuilds the stored order by looking up each row's remembered index in a fresh read of the
// store.
void CropManagerView::rowsMoved()
{
    QList<QRectF> saved = SavedCrops::read(SettingsManager::shared());
    QList<QRectF> ordered;
    for (int row = 0; row < m_list->count(); ++row) {
        const int index = m_list->item(row)->data(Qt::UserRole).toInt();
        if (index >= 0 && index < saved.size())
            ordered.append(saved[index]);
    }
    // If the store has grown since the rows were built, fewer rectangles are collected than are
    // stored, and writing them would lose the new one; the drop is then ignored.
    if (ordered.size() == saved.size())
        SavedCrops::write(SettingsManager::shared(), ordered);
}

// Splits the rectangles into those that move and those that stay, both in stored order, then
// inserts the first group into the second. The destination counts positions in the old order, so
// the moved rows that stood before it are subtracted. With A, B, C, D, offsets {0} and destination
// 3, the stayers are B, C, D, the insertion point is 3 - 1 = 2 and the result is B, C, A, D.
void CropManagerView::move(const QList<int>& offsets, int destination)
{
    const QList<QRectF> saved = SavedCrops::read(SettingsManager::shared());
    QList<QRectF> moving;
    QList<QRectF> staying;
    int before = 0;
    for (qsizetype index = 0; index < saved.size(); ++index) {
        if (offsets.contains(int(index))) {
            moving.append(saved[index]);
            if (index < destination)
                ++before;
        } else {
            staying.append(saved[index]);
        }
    }
    // Clamped, so a destination past the end appends and a negative one inserts at the front.
    const qsizetype at = qBound(qsizetype(0), qsizetype(destination - before), staying.size());
    for (qsizetype index = 0; index < moving.size(); ++index)
        staying.insert(at + index, moving[index]);
    SavedCrops::write(SettingsManager::shared(), staying);
}

void CropManagerView::remove(int offset)
{
    QList<QRectF> saved = SavedCrops::read(SettingsManager::shared());
    // An offset outside the stored list leaves the store unwritten.
    if (offset < 0 || offset >= saved.size())
        return;
    saved.removeAt(offset);
    SavedCrops::write(SettingsManager::shared(), saved);
}
