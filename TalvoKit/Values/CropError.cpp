/*
 * Turns the reason a crop was refused into a localized sentence from the kit's bundle; a value
 * outside the handled reasons falls through to an empty text.
 */
#include "TalvoKit/Values/CropError.h"

#include "HVCore/Localization/Localized.h"
#include "TalvoKit/Bundle+TalvoKit.h"

QString CropError::errorDescription() const
{
    switch (m_reason) {
    case Reason::emptyArea:
        return Localized(QStringLiteral("The crop area is too small: nothing of the picture would be left."),
                         HV::Bundle::talvoKit());
    case Reason::outsideFrame:
        return Localized(QStringLiteral("The crop area reaches outside the picture. Choose the crop again."),
                         HV::Bundle::talvoKit());
    }
    return {};
}
