/*
 * Takes the row picture from the tile's symbol, leaving its colour out.
 */
#include "HVCoreUI/Settings/SettingsPane.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

QIcon EnhancedIconSettingsPane::icon() const
{
    return HV::symbolIcon(enhancedIcon().systemImage);
}
