/*
 * Derives the application's desktop entry name and launcher URI from Qt's setting, read anew on
 * each call.
 */
#include "HVCoreUI/Platform/DesktopEntry.h"

#include <QGuiApplication>

namespace HV::DesktopEntry {

QString name()
{
    QString name = QGuiApplication::desktopFileName();
    // Without this, applicationURI would add the suffix twice.
    if (name.endsWith(QStringLiteral(".desktop")))
        name.chop(8);
    return name.isEmpty() ? QStringLiteral("com.halvard.Talvo") : name;
}

QString applicationURI()
{
    return QStringLiteral("application://") + name() + QStringLiteral(".desktop");
}

} // namespace HV::DesktopEntry
