#pragma once

#include "HVCore/Localization/HVBundle.h"

namespace HV::Bundle {

// The UI library's resources (string tables, images, symbols) under
// ":/HVCoreUI". Made once; a library without its resources is a damaged
// installation and stops the process.
const HVBundle& coreUI();

} // namespace HV::Bundle
