/*
 * Gathers the indexes of changed files between two calls of take(). Signals of a file and of its
 * current conversion all end in mark(), which lists an index once; take() hands the list over and
 * clears the flags, so the next signal counts anew.
 */
#include "Talvo_4/CommandLine/ChangedFiles.h"

#include "TalvoKit/Conversion/Conversion.h"

#include <algorithm>
#include <utility>

// m_files is declared before both vectors, so their sizes come from the list already moved into
// it.
ChangedFiles::ChangedFiles(QList<std::shared_ptr<MediaFile>> files, QObject* parent)
    : QObject(parent),
      m_files(std::move(files)),
      m_conversionConnections(size_t(m_files.size())),
      m_isMarked(size_t(m_files.size()), false)
{
    for (qsizetype index = 0; index < m_files.size(); ++index) {
        connect(m_files[index].get(), &MediaFile::conversionChanged, this, [this, index] {
            mark(index);
            // The file may now have another conversion, or none, so the signals are wired again.
            followConversion(index);
        });
        followConversion(index);
        mark(index);
    }
}

// Every connection has this object as its context: they end with it.
ChangedFiles::~ChangedFiles() = default;

QList<qsizetype> ChangedFiles::take()
{
    QList<qsizetype> marked = std::exchange(m_marked, {});
    // Marks arrive in signal order: 2, 0 becomes 0, 2.
    std::sort(marked.begin(), marked.end());
    // With its flag left set, mark() would ignore the file from then on.
    for (const qsizetype index : std::as_const(marked))
        m_isMarked[size_t(index)] = false;
    return marked;
}

void ChangedFiles::mark(qsizetype index)
{
    if (m_isMarked[size_t(index)])
        return;
    m_isMarked[size_t(index)] = true;
    m_marked.append(index);
}

void ChangedFiles::followConversion(qsizetype index)
{
    QList<QMetaObject::Connection>& connections = m_conversionConnections[size_t(index)];
    // Otherwise a replaced conversion that still lives would go on marking the file.
    for (const QMetaObject::Connection& connection : std::as_const(connections))
        disconnect(connection);
    connections.clear();
    const std::shared_ptr<Conversion> conversion = m_files[index]->conversion();
    if (!conversion)
        return;
    const auto changed = [this, index] { mark(index); };
    connections = {connect(conversion.get(), &Conversion::stateChanged, this, changed),
                   connect(conversion.get(), &Conversion::progressChanged, this, changed),
                   connect(conversion.get(), &Conversion::errorChanged, this, changed)};
}
