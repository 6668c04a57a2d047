#pragma once

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

// Reads of files that come from outside the program (a drawing, a text, a
// sidecar, a settings file, a help article): only regular files are opened,
// and only when they are no larger than what their kind can sensibly hold.
// A FIFO, socket or device (also behind a link) is opened without blocking,
// recognised by its type and refused before a byte is read; a file beyond
// its limit is refused by its size before it is read. Any thread.
namespace HV::RegularFileReading {

// Why a file was not read; the description names the file and the cause.
class Error final : public HVError
{
public:
    enum class Kind { notFound, notRegular, tooLarge, unreadable };

    Error(Kind kind, QString path, QString detail = {}, qint64 limit = 0);

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    QString errorDescription() const override;

private:
    Kind m_kind;
    QString m_path;
    QString m_detail; // the system's cause, or what the limit is for
    qint64 m_limit;
};

// The file at `path` opened for reading, once it proved to be a regular file
// of at most `sizeLimit` bytes. `kind` names what such a file is in the
// refusal of a file too large ("a drawing", "a settings file"). Throws Error.
std::unique_ptr<QFile> open(const QString& path, qint64 sizeLimit, const QString& kind);

// The whole file, under the same checks; a file that grew past the limit
// while it was read is refused too. Throws Error.
QByteArray readAll(const QString& path, qint64 sizeLimit, const QString& kind);

// The checks alone, for a path handed on to a library that opens it itself.
// Throws Error.
void check(const QString& path, qint64 sizeLimit, const QString& kind);

// A byte count as the refusals write it: "64 MB", "512 KB", "100 bytes".
QString sizeText(qint64 bytes);

} // namespace HV::RegularFileReading
