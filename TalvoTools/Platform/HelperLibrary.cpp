/*
 * Words a library's failed loading twice: the output line carries the full path, while the cause
 * noted for the user names the file without its folder.
 */
#include "TalvoTools/Platform/HelperLibrary.h"

#include "TalvoTools/FailureCause.h"
#include "TalvoTools/HelperOutput.h"

#include <QFileInfo>

QString unavailableHelperLibraryMessage(const QString& path)
{
    return QStringLiteral("The library “") + QFileInfo(path).fileName()
           + QStringLiteral("” that this action needs cannot be loaded.");
}

void reportUnavailableHelperLibrary(const QString& path)
{
    HelperOutput::writeLine(QStringLiteral("Cannot load the library ") + path + QLatin1Char('.'));
    FailureCause::note(unavailableHelperLibraryMessage(path));
}
