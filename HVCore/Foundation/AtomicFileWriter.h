#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace HV::FileSaving {

// A file written piece by piece into a temporary file beside its path
// (unnamed until the commit where the file system allows it, else under a
// short name of its own, whatever the length of the path's name) and moved
// over the path only by commit(): a writer dropped, or killed, before that
// leaves nothing behind, and an earlier file at the path stays as it was. Each step
// gives the cause of its failure in the system's words ("No space left on
// device", "File too large"), or "the destination folder no longer exists";
// none on success. After a failure the writer takes no further step. One
// thread at a time.
class AtomicFileWriter final
{
public:
    explicit AtomicFileWriter(QString path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the temporary file, with the permissions an earlier file at the
    // path has (else those a new file gets).
    std::optional<QString> open();
    // Appends the data.
    std::optional<QString> write(const QByteArray& data);
    // Writes the data over the file's bytes from the offset on (a header
    // completed at the end); the next write() still appends.
    std::optional<QString> writeAt(qint64 offset, const QByteArray& data);
    // Puts everything on disk and moves the file over the path.
    std::optional<QString> commit();

    const QString& path() const { return m_path; }

private:
    std::optional<QString> failed(int code);
    void discard();

    QString m_path;
    QByteArray m_temporary;
    bool m_unnamed = false;
    int m_descriptor = -1;
    qint64 m_end = 0;
};

} // namespace HV::FileSaving
