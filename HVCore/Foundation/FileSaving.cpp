/*
 * Runs the writer's open, write and commit in that order, returning the first failure's cause; an
 * early return skips the commit.
 */
#include "HVCore/Foundation/FileSaving.h"

#include "HVCore/Foundation/AtomicFileWriter.h"

namespace HV::FileSaving {

std::optional<QString> saveAtomically(const QString& path, const QByteArray& data)
{
    AtomicFileWriter writer(path);
    if (std::optional<QString> cause = writer.open())
        return cause;
    if (std::optional<QString> cause = writer.write(data))
        return cause;
    return writer.commit();
}

} // namespace HV::FileSaving
