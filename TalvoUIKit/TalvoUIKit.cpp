#include "TalvoUIKit/TalvoUIKit.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"

#include "HVCore/Localization/HVLocalizationCenter.h"

namespace TalvoUIKit {

void initialize()
{
    HVLocalizationCenter::shared().registerBundle(HV::Bundle::talvoUIKit(), QStringLiteral("com.halvard.TalvoUIKit"));
}

} // namespace TalvoUIKit
