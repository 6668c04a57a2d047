#pragma once

#include "HVCore/Localization/HVBundle.h"

namespace HV::Bundle {

// The media kit's resources (string tables, data files) under ":/TalvoKit".
// Made once; a kit without its resources is a damaged installation and stops
// the process.
const HVBundle& talvoKit();

} // namespace HV::Bundle
