/*
 * Takes the width and height from the last two of the four values in an SVG viewBox text. The
 * first two must be present but are not parsed.
 */
#include "TalvoKit/Values/SVGViewBox.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

std::optional<QSizeF> SVGViewBox::size(const QString& viewBox)
{
    // A comma with the spaces around it is one separator, so "0 0 , 24,16" splits into four pieces
    // and gives 24 by 16.
    static const QRegularExpression separator(QStringLiteral("\\s*,\\s*|\\s+"));
    const QStringList pieces = viewBox.trimmed().split(separator);
    if (pieces.size() != 4)
        return std::nullopt;
    bool widthRead = false;
    bool heightRead = false;
    const double width = pieces.at(2).toDouble(&widthRead);
    const double height = pieces.at(3).toDouble(&heightRead);
    if (!widthRead || !heightRead || !std::isfinite(width) || !std::isfinite(height))
        return std::nullopt;
    return QSizeF(width, height);
}
