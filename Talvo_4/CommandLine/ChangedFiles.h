#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include <QList>
#include <QMetaObject>
#include <QObject>

#include <memory>
#include <vector>

// Follows the files of a run by their places in it and notes each file
// whose conversion changed, or whose conversion changed its state, progress
// or error, so that the run's periodic report reads only those files.
// Main thread.
class ChangedFiles final : public QObject
{
    Q_OBJECT

public:
    explicit ChangedFiles(QList<std::shared_ptr<MediaFile>> files, QObject* parent = nullptr);
    ~ChangedFiles() override;

    // The places of the files changed since the last call, in order; the
    // first call gives every file.
    QList<qsizetype> take();

private:
    void mark(qsizetype index);
    void followConversion(qsizetype index);

    const QList<std::shared_ptr<MediaFile>> m_files;
    std::vector<QList<QMetaObject::Connection>> m_conversionConnections;
    std::vector<bool> m_isMarked;
    QList<qsizetype> m_marked;
};
