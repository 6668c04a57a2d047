#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// The sheet that edits a list of texts of a metadata tag: one editable row
// per entry (empty entries stay), moved by dragging; "Add" appends an empty
// entry, "Delete" removes the chosen one, "Done" closes. Every change is
// reported at once (entriesChanged); there is no cancel.
class StringArrayEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit StringArrayEditor(QStringList entries, QWidget* parent = nullptr);

    QStringList entries() const;
    QListWidget* list() const { return m_list; }

    void addEntry();
    void deleteEntry(int row);

Q_SIGNALS:
    void entriesChanged(const QStringList& entries);

private:
    void report();

    QListWidget* m_list = nullptr;
};
