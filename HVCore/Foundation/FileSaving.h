#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writing a whole file atomically (a temporary file beside it, renamed over
// it once everything is on disk), with the cause of a failure in the
// system's words ("No space left on device", "File too large"), or "the
// destination folder no longer exists". Any thread.
namespace HV::FileSaving {

// Writes the data to the path; the cause of a failure, none on success. An
// earlier file at the path stays as it was when the write fails.
std::optional<QString> saveAtomically(const QString& path, const QByteArray& data);

} // namespace HV::FileSaving
