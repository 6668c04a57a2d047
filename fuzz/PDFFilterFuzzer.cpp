// PDF filter recipe files, which the user's folder may hold: the kit's
// reading for the filter list (its name and label), then the helper's
// reading of the steps it applies.

#include "fuzz/FuzzSupport.h"

#include "TalvoKit/Platform/QuartzFilter.h"
#include "TalvoTools/PDF/PDFFilterRecipe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::prepare();
    const QByteArray contents = FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::scratchFile(QStringLiteral("Filter.pdffilter"), contents);
    if (const std::optional<QuartzFilter> filter = QuartzFilter::fromFile(path))
        filter->localizedName();
    try {
        const PDFFilterRecipe recipe = PDFFilterRecipe::fromFile(path);
        recipe.jpegQuality();
    } catch (const PDFFilterRecipe::ReadError&) {
        // No recipe the helper can apply, refused with its reason.
    }
    return 0;
}
