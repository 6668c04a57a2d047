/*
 * Maps each scale option to a named symbol, which pickers reach through the PickerOptionIcon
 * specialisation.
 */
#include "TalvoUIKit/Editors/ScaleOptions+Icon.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

namespace TalvoUIKit {

QIcon icon(ResolutionScaling::ScaleOptions options)
{
    // There is no default label, so compilers can warn when an option is added without a symbol.
    switch (options) {
    case ResolutionScaling::ScaleOptions::scaleDownToFit:
        return HV::symbolIcon(QStringLiteral("arrow.up.right.and.arrow.down.left.rectangle"));
    case ResolutionScaling::ScaleOptions::scaleUpOrDownToFit:
        return HV::symbolIcon(QStringLiteral("arrow.down.left.and.arrow.up.right.rectangle"));
    case ResolutionScaling::ScaleOptions::fixed:
        return HV::symbolIcon(QStringLiteral("rectangle"));
    case ResolutionScaling::ScaleOptions::fixedWithLetterBox:
        return HV::symbolIcon(QStringLiteral("distribute.vertical"));
    }
    // Reached only by a value outside the listed cases; gives a null icon.
    return {};
}

} // namespace TalvoUIKit
