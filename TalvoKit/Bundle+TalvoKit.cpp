/*
 * Resolves the resource folder on the first call, checks that it exists, and returns a reference
 * to that same static bundle ever after.
 */
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QDir>

namespace HV::Bundle {

const HVBundle& talvoKit()
{
    static const HVBundle bundle = [] {
        const HVBundle resources = HVBundle::at(QStringLiteral(":/TalvoKit"));
        if (!QDir(resources.rootPath()).exists())
            HVFatalError(QStringLiteral("unable to find bundle named TalvoKit_TalvoKit"));
        return resources;
    }();
    return bundle;
}

} // namespace HV::Bundle
