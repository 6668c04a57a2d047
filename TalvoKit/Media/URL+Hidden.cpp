/*
 * Tells a hidden file by its name, for local files that exist.
 */
#include "TalvoKit/Media/URL+Hidden.h"

#include "HVCore/Logging/HVLog.h"

#include <QFileInfo>

namespace HV::URL {

bool isHidden(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    // exists() follows symbolic links, so a link whose target is gone ends here too.
    if (!url.isLocalFile() || !info.exists()) {
        HVLog([&] {
            return QStringLiteral("Failed to obtain hidden resource value: The file ") + url.toString()
                   + QStringLiteral(" does not exist.");
        });
        return false;
    }
    return info.fileName().startsWith(QLatin1Char('.'));
}

} // namespace HV::URL
