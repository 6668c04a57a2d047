#pragma once

#include "HVCore/Localization/HVBundle.h"

// The kit's resource bundle: its string tables and images under ":/TalvoKit".
class TalvoKitBundle final
{
public:
    TalvoKitBundle() = delete;
    static HVBundle bundle();
};
