/*
 * Looks up the kit's resource folder on the first call and gives later callers the same bundle,
 * ending in HVFatalError when the folder does not exist.
 */
#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QDir>

namespace HV::Bundle {

const HVBundle& talvoUIKit()
{
    static const HVBundle bundle = [] {
        const HVBundle resources = HVBundle::at(QStringLiteral(":/TalvoUIKit"));
        if (!QDir(resources.rootPath()).exists())
            HVFatalError(QStringLiteral("unable to find bundle named TalvoUIKit"));
        return resources;
    }();
    return bundle;
}

} // namespace HV::Bundle
