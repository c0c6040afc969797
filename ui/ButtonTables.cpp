/*
 * Picks a button set by exact, case-sensitive comparison, with the Cardloft set as the fallback.
 */
#include "ButtonTables.h"

ButtonSet ChooseButtonSet(std::string_view launch, std::string_view familyTreeWord) noexcept
{
    if (launch == familyTreeWord)
        return ButtonSet { buttons::StemvaleBitmap, buttons::StemvaleTable };
    return ButtonSet { buttons::CardloftBitmap, buttons::CardloftTable };
}
