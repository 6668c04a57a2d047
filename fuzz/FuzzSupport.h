#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the harnesses over the libraries share.
namespace FuzzSupport {

// Once per process: a core application (for readers that need an event loop
// or the application's identity), settings and data in a private temporary
// folder, and a log that builds every entry and writes it nowhere. With
// TALVO_FUZZ_LOG=1 the entries stay on standard output.
void prepare();

// The input as bytes, copied.
QByteArray bytes(const uint8_t* data, size_t size);

// A file of the private folder holding the contents, for readers that take
// a path; `name` gives its name (and extension). The same name is rewritten
// by every input.
QString scratchFile(const QString& name, const QByteArray& contents);

} // namespace FuzzSupport
