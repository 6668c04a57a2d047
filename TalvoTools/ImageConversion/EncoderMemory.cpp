/*
 * Judges from an encoder's ending signal or its output whether it lacked memory, and words the
 * message for it. The caller takes outOfMemoryKills() before the run and hands it to
 * endedForMemory(), which reads the count again.
 */
#include "TalvoTools/ImageConversion/EncoderMemory.h"

#include "HVCore/System/AvailableMemory.h"

#include <QFileInfo>

#include <csignal>

namespace EncoderMemory {

std::optional<qint64> outOfMemoryKills()
{
    return AvailableMemory::outOfMemoryKills();
}

bool endedForMemory(int signalNumber, std::optional<qint64> killsBefore)
{
    if (signalNumber != SIGKILL)
        return false;
    const std::optional<qint64> killsAfter = outOfMemoryKills();
    // With 3 before and 4 after, the kill counts as one for memory; with 3 and 3 it does not. If
    // either count is missing, SIGKILL alone decides.
    return !killsBefore || !killsAfter || *killsAfter > *killsBefore;
}

bool saysOutOfMemory(const QString& output)
{
    static const QStringList markers{QStringLiteral("bad_alloc"), QStringLiteral("out of memory"),
                                     QStringLiteral("failed to allocate"), QStringLiteral("cannot allocate memory"),
                                     QStringLiteral("allocation failed")};
    for (const QString& marker : markers) {
        if (output.contains(marker, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString outOfMemoryMessage(const QString& formatName, const QString& sourcePath)
{
    return QStringLiteral("The ") + formatName + QStringLiteral(" encoder ran out of memory converting “")
           + QFileInfo(sourcePath).fileName() + QStringLiteral("”.");
}

} // namespace EncoderMemory
