/*
 * Builds crop rectangles from frames, automation text and dictionaries, and turns them into FFmpeg
 * crop filters. The readers only check that the numbers can be read; whether the area is usable is
 * decided when a filter is made. Both crop() overloads go through checkedSize(), which throws
 * CropError, and the arguments() overloads wrap their text, so the same errors come out of them.
 */
#include "TalvoKit/Values/Crop.h"

#include "TalvoKit/Values/CropError.h"
#include "TalvoKit/Values/ValueConversions.h"

#include <QStringView>

#include <algorithm>

using namespace TalvoKit::Internal;

namespace {

// An optional "+" or "-", then one or more ASCII digits, within range.
std::optional<qint64> decimalInteger(QStringView piece)
{
    // The digits are checked by hand because toLongLong() alone would also accept surrounding
    // spaces. Only one sign is cut off, so "+-5" is refused.
    QStringView digits = piece;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](QChar character) {
            return character >= u'0' && character <= u'9';
        }))
        return std::nullopt;
    bool isNumber = false;
    // toLongLong accepts the sign and refuses values out of range.
    const qint64 value = piece.toLongLong(&isNumber, 10);
    if (!isNumber)
        return std::nullopt;
    return value;
}

QString filterText(qint64 width, qint64 height, qint64 x, qint64 y)
{
    // FFmpeg's crop filter takes the size first and the position second, the reverse of the order
    // in which Crop is built.
    return QStringLiteral("crop=%1:%2:%3:%4").arg(width).arg(height).arg(x).arg(y);
}

} // namespace

Crop Crop::fromFloatingPoint(double x, double y, double width, double height)
{
    return {truncatedInteger(x), truncatedInteger(y), truncatedInteger(width), truncatedInteger(height)};
}

Crop Crop::fromFrame(const QRectF& frame)
{
    // A frame drawn backwards has a negative size; normalising moves its origin instead. x 100
    // with width -40 becomes x 60 with width 40.
    const QRectF standardized = frame.normalized();
    return fromFloatingPoint(standardized.x(), standardized.y(), standardized.width(), standardized.height());
}

std::optional<Crop> Crop::fromAutomationParameter(const QString& parameter)
{
    // The order is x;y;width;height. Pieces that are not integers are skipped before the count, so
    // the trailing separator in "0;0;640;480;" does no harm, while "0;0;640" gives three numbers
    // and no crop.
    QList<qint64> numbers;
    for (QStringView piece : QStringView(parameter).split(u';')) {
        if (const auto number = decimalInteger(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 4) {
        printLine(QStringLiteral("Invalid number of components for a crop: '") + parameter + QStringLiteral("'"));
        return std::nullopt;
    }
    return Crop(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<Crop> Crop::fromDictionary(const QVariantMap& dictionary)
{
    // The first entry that exactInteger() refuses ends the reading, so a partly filled crop is
    // never returned.
    const auto x = exactInteger(dictionary.value(QStringLiteral("x")));
    if (!x)
        return std::nullopt;
    const auto y = exactInteger(dictionary.value(QStringLiteral("y")));
    if (!y)
        return std::nullopt;
    const auto width = exactInteger(dictionary.value(QStringLiteral("width")));
    if (!width)
        return std::nullopt;
    const auto height = exactInteger(dictionary.value(QStringLiteral("height")));
    if (!height)
        return std::nullopt;
    return Crop(*x, *y, *width, *height);
}

Crop Crop::decoded(const QVariantMap& container)
{
    const qint64 x = decodedInteger(container, QStringLiteral("x"));
    const qint64 y = decodedInteger(container, QStringLiteral("y"));
    const qint64 width = decodedInteger(container, QStringLiteral("width"));
    const qint64 height = decodedInteger(container, QStringLiteral("height"));
    return {x, y, width, height};
}

QVariantMap Crop::dictionaryRepresentation() const
{
    // The keys must stay the same as those read by fromDictionary() and decoded().
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}, {QStringLiteral("width"), width},
            {QStringLiteral("height"), height}};
}

Crop Crop::applying(double scale) const
{
    // Position and size are scaled alike, so the area keeps its place relative to a frame scaled
    // by the same factor.
    return fromFloatingPoint(double(x) * scale, double(y) * scale, double(width) * scale, double(height) * scale);
}

Resolution Crop::checkedSize(const Resolution& originalResolution, qint64 dimensionMultiple) const
{
    // The checks apply to the size after ensuringDimensions(), since that is the size written into
    // the filter, not the stored width and height.
    const Resolution size = resolution().ensuringDimensions(dimensionMultiple);
    if (size.width() <= 0 || size.height() <= 0)
        throw CropError(CropError::Reason::emptyArea);
    // An empty frame is an unknown size: only the area itself is checked.
    if (!originalResolution.isEmpty()) {
        // Subtracting on the frame's side avoids the overflow that adding a huge x to the width
        // could cause. In a frame 1920 wide a size of 1280 allows x from 0 to 640; if the size
        // exceeds the frame, the limit is negative and no x passes.
        const bool inside = x >= 0 && y >= 0 && x <= originalResolution.width() - size.width()
            && y <= originalResolution.height() - size.height();
        if (!inside)
            throw CropError(CropError::Reason::outsideFrame);
    }
    return size;
}

QString Crop::crop(const Resolution&, const Resolution& originalResolution, qint64 dimensionMultiple) const
{
    // The first parameter plays no part in the result.
    const Resolution size = checkedSize(originalResolution, dimensionMultiple);
    return filterText(size.width(), size.height(), x, y);
}

QString Crop::crop(const Resolution& resolution, const Resolution& originalResolution,
                   const Resolution& unmodifiedResolution, qint64 dimensionMultiple) const
{
    // Guards the division below: without a width there is no scale, so the crop is written
    // unscaled.
    if (originalResolution.width() == 0)
        return crop(resolution, originalResolution, dimensionMultiple);
    const Resolution size = checkedSize(originalResolution, dimensionMultiple);
    // Only the horizontal values are scaled; height and y go through as they are. With an original
    // width of 1920 and an unmodified width of 1440 the scale is 0.75, so width 1280 becomes 960
    // and x 320 becomes 240. The frame check above uses the unscaled values, which belong to the
    // original resolution.
    const double scale = double(unmodifiedResolution.width()) / double(originalResolution.width());
    const qint64 width = truncatedInteger(double(size.width()) * scale);
    // A narrow area can shrink to nothing under a small scale even though checkedSize() accepted
    // it.
    if (width <= 0)
        throw CropError(CropError::Reason::emptyArea);
    return filterText(width, size.height(), truncatedInteger(double(x) * scale), y);
}

QStringList Crop::arguments(const Resolution& resolution, const Resolution& originalResolution,
                            qint64 dimensionMultiple) const
{
    // Option and filter are separate list entries, each its own argument on FFmpeg's command line.
    return {QStringLiteral("-vf"), crop(resolution, originalResolution, dimensionMultiple)};
}

QStringList Crop::arguments(const Resolution& resolution, const Resolution& originalResolution,
                            const Resolution& unmodifiedResolution, qint64 dimensionMultiple) const
{
    return {QStringLiteral("-vf"), crop(resolution, originalResolution, unmodifiedResolution, dimensionMultiple)};
}
