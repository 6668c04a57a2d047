#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <functional>

class NumberField;

namespace HV {
class ControlTie;
}

namespace TalvoUIKit {

// Ties a number field to a whole number: it shows the number with the
// grouping of the current locale and stores a typed whole number on Return
// or on leaving the field after an edit, when `accepts` (if given) takes it;
// other text stores nothing and the field shows the stored number again.
// The tie's refreshOn() follows the model.
HV::ControlTie* bindInteger(NumberField* field, HV::Binding<qint64> value, std::function<bool(qint64)> accepts = {});

} // namespace TalvoUIKit
