/*
 * Compares the kernel release with a required version. Both sides go through threeFields() first,
 * so they always have the same length.
 */
#include "HVCore/Concurrency/ConditionalWeakReference.h"

#include <QSysInfo>

namespace HV::ConditionalWeakReferenceDetail {

namespace {

QVersionNumber threeFields(const QVersionNumber& version)
{
    return QVersionNumber(version.majorVersion() < 0 ? 0 : version.majorVersion(),
                          version.minorVersion() < 0 ? 0 : version.minorVersion(),
                          version.microVersion() < 0 ? 0 : version.microVersion());
}

} // namespace

QVersionNumber runningSystemVersion()
{
    // "6.1.0-18-amd64" reads as 6.1.0; what follows the numbers is dropped.
    static const QVersionNumber version = threeFields(QVersionNumber::fromString(QSysInfo::kernelVersion()));
    return version;
}

bool runningSystemIsAtLeast(const QVersionNumber& version)
{
    return QVersionNumber::compare(runningSystemVersion(), threeFields(version)) >= 0;
}

} // namespace HV::ConditionalWeakReferenceDetail
