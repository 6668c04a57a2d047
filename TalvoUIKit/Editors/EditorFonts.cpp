/*
 * Scales a font by a fixed factor in whichever unit it was specified.
 */
#include "TalvoUIKit/Editors/EditorFonts.h"

namespace TalvoUIKit {

namespace {

QFont scaled(QFont font, qreal factor)
{
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead: 13
    // pixels at 0.85 give 11, and never less than 1.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * factor)));
    return font;
}

} // namespace

QFont footnoteFont(QFont font)
{
    return scaled(std::move(font), 0.85);
}

QFont subheadlineFont(QFont font)
{
    return scaled(std::move(font), 0.92);
}

} // namespace TalvoUIKit
