#pragma once

#include "HVCore/Localization/HVBundle.h"

namespace HV::Bundle {

// The kit views' resources (string tables) under ":/TalvoUIKit".
const HVBundle& talvoUIKit();

} // namespace HV::Bundle
