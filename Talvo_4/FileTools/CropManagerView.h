#pragma once

#include <QDialog>
#include <QMetaObject>

class QListWidget;

// The sheet of the saved crops: one row per rectangle in the saved order,
// its title and a delete button; rows are reordered by dragging. It follows
// the saved crops in the application's store; Done closes it. Window-modal,
// opened with open(). Main thread.
class CropManagerView final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 52;

    explicit CropManagerView(QWidget* parent = nullptr);
    ~CropManagerView() override;

    QListWidget* list() const { return m_list; }
    // Moves the rows at `offsets` before the row that was at `destination`.
    static void move(const QList<int>& offsets, int destination);
    static void remove(int offset);

private:
    void reload();
    void rowsMoved();

    QListWidget* m_list = nullptr;
    QMetaObject::Connection m_observation;
};
