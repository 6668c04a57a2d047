#pragma once

#include <QString>

namespace HV {

// The computer's name as its user knows it: PRETTY_HOSTNAME of
// /etc/machine-info, else the host name.
QString deviceName();
// The rule behind it, over the machine-info file's content.
QString deviceName(const QByteArray& machineInfo, const QString& hostName);

} // namespace HV
