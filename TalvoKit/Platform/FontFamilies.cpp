/*
 * Asks fontconfig for the family of each installed font and turns the answer into a plain name
 * list: the empty pattern matches every font, the object set limits the result to the family, and
 * the names are then made unique and sorted.
 */
#include "TalvoKit/Platform/FontFamilies.h"

#include <fontconfig/fontconfig.h>

#include <memory>

QStringList FontFamilies::installedFamilies()
{
    // fontconfig owns nothing we keep: the pattern, object set and font set
    // are ours and destroyed here.
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                       &FcObjectSetDestroy);
    if (!pattern || !objects)
        return {};
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                  &FcFontSetDestroy);
    if (!fonts)
        return {};
    QStringList families;
    for (int index = 0; index < fonts->nfont; ++index) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[index], FC_FAMILY, 0, &family) == FcResultMatch && family)
            families.append(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    // Only a font's first family name is read above, so entries that differ just in their further
    // names, say "A" and "A, B", both arrive here as "A".
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    return families;
}
