#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class FileView;
class QWidget;

// The rows a list no longer shows, hidden and kept for the files that come
// into it: a row that takes another file costs a fraction of a new one. The
// group views of one list share a pool, so that the rows of a group that
// scrolls away serve the next. Only rows at rest are kept, at most
// `capacity`; the others are let go. Main thread.
class FileViewPool final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype capacity = 12;

    explicit FileViewPool(QObject* parent = nullptr);
    ~FileViewPool() override;

    // Keeps the row, hidden, or lets it go.
    void put(FileView* view);
    // A kept row, in `parent` and still hidden, or null when none is left.
    FileView* take(QWidget* parent);

private:
    QList<QPointer<FileView>> m_views;
};
