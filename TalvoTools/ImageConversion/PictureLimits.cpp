/*
 * Turns picture sizes into words and writes a line when the kit's budget makes a picture smaller;
 * the arithmetic stays in PictureSizeLimits.
 */
#include "TalvoTools/ImageConversion/PictureLimits.h"

#include "TalvoTools/HelperOutput.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

QString PictureLimits::sizeText(qint64 width, qint64 height)
{
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height) + QStringLiteral(" pixels");
}

QSize PictureLimits::withinBudget(const QString& what, qint64 width, qint64 height, int bands, int bytesPerSample)
{
    const QSize fitted = PictureSizeLimits::withinBudget(width, height, bands, bytesPerSample);
    // The fitted sides are widened, not the claimed ones narrowed, so a side beyond int's range
    // cannot match by wrapping.
    if (qint64(fitted.width()) == width && qint64(fitted.height()) == height)
        return fitted;
    HelperOutput::writeLine(TalvoToolsConversion::madeSmallerLine(
        what + QStringLiteral(" of ") + sizeText(width, height)
        + QStringLiteral(" passes what one conversion holds in memory; it is made ")
        + sizeText(fitted.width(), fitted.height()) + QLatin1Char('.')));
    return fitted;
}
