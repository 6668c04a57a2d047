/*
 * The initializer of a function-local static does the lookup and the existence check, so both run
 * on the first call only, even with several threads calling.
 */
#include "HVCoreUI/Bundle+HVCoreUI.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QDir>

namespace HV::Bundle {

const HVBundle& coreUI()
{
    static const HVBundle bundle = [] {
        const HVBundle resources = HVBundle::at(QStringLiteral(":/HVCoreUI"));
        if (!QDir(resources.rootPath()).exists())
            HVFatalError(QStringLiteral("unable to find bundle named HVCoreUI"));
        return resources;
    }();
    return bundle;
}

} // namespace HV::Bundle
