/*
 * Looks up the kit's bundle on the first call and returns copies of that instance.
 */
#include "TalvoKit/TalvoKitBundle.h"

HVBundle TalvoKitBundle::bundle()
{
    static const HVBundle instance = HVBundle::at(QStringLiteral(":/TalvoKit"));
    return instance;
}
