/*
 * Holds the rows through weak pointers, so a row that is destroyed elsewhere, with its parent for
 * instance, merely leaves a null entry behind.
 */
#include "Talvo_4/QueueViews/FileViewPool.h"

#include "Talvo_4/QueueViews/FileView.h"

FileViewPool::FileViewPool(QObject* parent) : QObject(parent) {}

FileViewPool::~FileViewPool()
{
    for (const QPointer<FileView>& view : std::as_const(m_views)) {
        if (view)
            view->dispose();
    }
}

void FileViewPool::put(FileView* view)
{
    if (!view)
        return;
    // Null entries go first so they don't use up the capacity: of 12 entries with 2 null, 10
    // remain and the row still fits.
    m_views.removeIf([](const QPointer<FileView>& kept) { return kept.isNull(); });
    if (m_views.size() >= capacity || !view->isAtRest()) {
        view->dispose();
        return;
    }
    view->hide();
    m_views.append(view);
}

FileView* FileViewPool::take(QWidget* parent)
{
    // Rows already in the parent first: they need no move.
    qsizetype chosen = -1;
    for (qsizetype index = m_views.size() - 1; index >= 0; --index) {
        const QPointer<FileView>& view = m_views[index];
        // Asked again here, since setFile() takes only a row at rest and that may have changed
        // since put().
        if (!view || !view->isAtRest())
            continue;
        if (view->parentWidget() == parent) {
            chosen = index;
            break;
        }
        if (chosen < 0)
            chosen = index;
    }
    if (chosen < 0)
        return nullptr;
    FileView* view = m_views.takeAt(chosen);
    if (view->parentWidget() != parent)
        view->setParent(parent);
    return view;
}
