/*
 * Finds the computer's display name in the text of shell-style assignments and falls back to the
 * host name. The parsing works on bytes alone, apart from the disk read.
 */
#include "HVCoreUI/System/DeviceName.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

namespace HV {

QString deviceName(const QByteArray& machineInfo, const QString& hostName)
{
    // Shell-style assignments; the value may be quoted.
    for (const QByteArray& rawLine : machineInfo.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("PRETTY_HOSTNAME="))
            continue;
        QByteArray value = line.mid(int(qstrlen("PRETTY_HOSTNAME=")));
        // Only a matching pair of quotes is removed: "Bob's PC" in double quotes gives Bob's PC.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        const QString name = QString::fromUtf8(value).trimmed();
        // An empty value does not end the search; a later assignment may still give a name.
        if (!name.isEmpty())
            return name;
    }
    return hostName;
}

QString deviceName()
{
    QFile file(QStringLiteral("/etc/machine-info"));
    const QByteArray machineInfo = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return deviceName(machineInfo, QSysInfo::machineHostName());
}

} // namespace HV
