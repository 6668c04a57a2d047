#pragma once

#include "HVCore/Application/HVPrivacyPolicyRule.h"

namespace HV {

// The switch of anonymous usage events ("YRAnalyticsEnabled"), with its
// texts from the library's string tables in the language of the first use.
const HVPrivacyPolicyRule& analyticsRule();

} // namespace HV
