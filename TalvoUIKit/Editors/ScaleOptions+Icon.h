#pragma once

#include "TalvoUIKit/Editors/PickerOption.h"

#include "TalvoKit/Values/ResolutionScaling.h"

#include <QIcon>

namespace TalvoUIKit {

// The symbol of a scale option in pickers: the two fitting rules as
// arrows in a rectangle, the fixed size as a plain rectangle, the letter-box
// as bars above and below.
QIcon icon(ResolutionScaling::ScaleOptions options);

} // namespace TalvoUIKit

template<>
struct PickerOptionIcon<ResolutionScaling::ScaleOptions>
{
    static QIcon icon(ResolutionScaling::ScaleOptions options) { return TalvoUIKit::icon(options); }
};
