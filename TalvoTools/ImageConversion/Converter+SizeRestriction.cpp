/*
 * Encodes a picture so that its data meets a limit on the file size. _imageData picks one of two
 * searches, over the compression factor or over the picture's scale, and without a limit encodes
 * just once. Both searches encode through __imageData, narrow a range by halving it, take data
 * within the margin at once and otherwise keep the best data below the limit. If nothing fits they
 * throw.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageConversionError.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Values/ValueConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const QString compressionFactorKey = QStringLiteral("NSImageCompressionFactor");
// Halving a range of 100 percent takes at most 7 trials. Twenty are enough for a range of 2^20,
// about a million percent, so only an absurd starting factor hits this bound.
constexpr int maximumCompressionTrials = 20;
// Far above the need: after the first trial the range is at most 0.95 wide, which for a side of
// 4000 pixels is below one pixel after 12 halvings.
constexpr int maximumScalingTrials = 32;

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

QString count(qint64 value)
{
    return QString::number(value);
}

} // namespace

// Guesses the first scale from the thought that data grows roughly with the area, so a side
// shrinks by the square root. Data of 4,000,000 bytes against a limit of 1,000,000 gives 0.5.
double Converter::firstScale(qint64 dataSize, qint64 maximumByteCount)
{
    if (dataSize <= 0)
        return 0.95;
    // The upper bound of 0.95 makes the first trial a real reduction even when the data is barely
    // too large; the lower one keeps a tiny limit from starting at almost nothing.
    return std::clamp(std::sqrt(double(maximumByteCount) / double(dataSize)), 0.05, 0.95);
}

QCoro::Task<QByteArray> Converter::_imageData(Picture picture)
{
    if (!m_fileSizeRestriction) {
        auto encoding = __imageData(picture, {});
        co_return co_await encoding;
    }
    const bool compressible = m_imageFileType == BitmapImageFileType::heic
                              || m_imageFileType == BitmapImageFileType::jpeg
                              || m_imageFileType == BitmapImageFileType::jpeg2000;
    // The compression search needs a format whose size follows the factor. For the others, PNG for
    // instance, the picture is scaled even if compression was requested.
    if (m_fileSizeRestrictionUsesCompression && compressible) {
        auto search = _imageDataByCompression(picture, *m_fileSizeRestriction);
        co_return co_await search;
    }
    auto search = _imageDataByScaling(picture, *m_fileSizeRestriction);
    co_return co_await search;
}

// Looks for the highest whole percentage whose data is below the limit, starting under the current
// factor. The chosen factor is also stored in the properties, so later encodings by this converter
// use it.
QCoro::Task<QByteArray> Converter::_imageDataByCompression(Picture picture, qint64 maximumByteCount)
{
    const qint64 margin = m_fileSizeRestrictionMargin;
    const double initialFactor = TalvoKit::Internal::number(m_properties.value(compressionFactorKey)).value_or(1.0);
    auto first = __imageData(picture, {{compressionFactorKey, initialFactor}});
    const QByteArray initial = co_await first;
    if (initial.size() < maximumByteCount) {
        print(QStringLiteral("Initial compression is enough to satisfy size restriction: ") + count(initial.size()));
        co_return initial;
    }

    // Whole percentages; a factor beyond any sensible one is bounded by the
    // trial limit below.
    const double startPercent = std::round(initialFactor * 100.0);
    // An infinite or undefined factor gives 0, which leaves no range to search and ends in the
    // error at the bottom. The clamp keeps the cast defined.
    qint64 high = std::isfinite(startPercent) ? qint64(std::clamp(startPercent, -1e15, 1e15)) : 0;
    qint64 low = 0;
    std::optional<std::pair<QByteArray, double>> best;
    double lowestTried = initialFactor;
    // The data at high is known to be too large and low is either 0 or known to fit. Neither end
    // is tried again, so the loop ends once they are neighbours. From 100 the first trial is 50,
    // then 25 or 75.
    for (int trial = 0; high - low >= 2;) {
        const qint64 middle = (low + high) / 2;
        const double factor = double(middle) / 100.0;
        lowestTried = std::min(lowestTried, factor);
        auto encoding = __imageData(picture, {{compressionFactorKey, factor}});
        const QByteArray data = co_await encoding;
        const qint64 size = data.size();
        print(QStringLiteral("Testing [") + count(trial + 1) + QStringLiteral("]: compression ")
              + PrintedForms::number(factor) + QStringLiteral(" - data size ") + count(size)
              + QStringLiteral(", restriction ") + count(maximumByteCount) + QStringLiteral("..."));
        // The margin counts both ways: with a limit of 1,000,000 and a margin of 10,000, data of
        // 1,005,000 bytes is accepted.
        if (std::abs(size - maximumByteCount) <= margin) {
            print(QStringLiteral("Within the restriction margin, using compression ") + PrintedForms::number(factor)
                  + QStringLiteral("."));
            m_properties.insert(compressionFactorKey, factor);
            co_return data;
        }
        if (size >= maximumByteCount) {
            high = middle;
        } else {
            low = middle;
            // low only rises, so a later fit has a higher factor than an earlier one and may
            // simply replace it.
            best = std::make_pair(data, factor);
        }
        ++trial;
        // The range is checked too, because a search that closes with its last permitted trial is
        // a regular end.
        if (high - low >= 2 && trial == maximumCompressionTrials)
            throwConversionError(ImageConversionError::internalInconsistency(
                QStringLiteral("The file size restriction ran away - ") + count(low) + QStringLiteral("...")
                + count(high) + QStringLiteral(" - ") + count(maximumByteCount)));
    }
    if (best) {
        m_properties.insert(compressionFactorKey, best->second);
        co_return best->first;
    }
    // Data above the limit is no success, however small it got.
    throwConversionError(ImageConversionError::internalInconsistency(
        QStringLiteral("The file size restriction is too strict - no fitting compression found. ")
        + PrintedForms::number(lowestTried) + QStringLiteral(" - ") + count(maximumByteCount)));
}

// Same idea with the scale in place of the factor. The stored properties are not changed, and data
// within the margin is already accepted at the original size.
QCoro::Task<QByteArray> Converter::_imageDataByScaling(Picture picture, qint64 maximumByteCount)
{
    const qint64 margin = m_fileSizeRestrictionMargin;
    auto first = __imageData(picture, {});
    const QByteArray initial = co_await first;
    if (initial.size() < maximumByteCount)
        co_return initial;
    if (std::abs(initial.size() - maximumByteCount) <= margin) {
        print(QStringLiteral("We're already within restriction, using current image."));
        co_return initial;
    }
    print(QStringLiteral("Image with original size amounts to ") + count(initial.size())
          + QStringLiteral(" bytes which is more than ") + count(maximumByteCount) + QStringLiteral(" (±")
          + count(margin) + QStringLiteral(")"));

    const double width = picture.pixelWidth();
    const double height = picture.pixelHeight();
    const double largerSide = std::max(width, height);
    const QString noFittingSize = QStringLiteral("The file size restriction is too strict - no fitting size found. ")
                                  + PrintedForms::size(width, height) + QStringLiteral(" - ")
                                  + count(maximumByteCount);
    // A picture of a single pixel cannot get smaller, so no trial could help.
    if (largerSide <= 1.0)
        throwConversionError(ImageConversionError::internalInconsistency(noFittingSize));

    double scale = firstScale(initial.size(), maximumByteCount);
    // Scale 1 is known to be too large and 0 stands for nothing tried yet; neither is encoded in
    // the loop.
    double low = 0.0;
    double high = 1.0;
    std::optional<QByteArray> best;
    for (int trial = 0;;) {
        const double targetWidth = width * scale;
        const double targetHeight = height * scale;
        // Can only happen before a size has fitted: from then on each scale lies above low, which
        // passed this test itself.
        if (targetWidth < 2.0 || targetHeight < 2.0)
            throwConversionError(ImageConversionError::internalInconsistency(
                QStringLiteral("The file size restriction is too strict - gotten below 2px. ")
                + PrintedForms::size(targetWidth, targetHeight) + QStringLiteral(" - ") + count(maximumByteCount)));
        // Each trial resizes the original picture and not the previous result, so the losses do
        // not add up.
        auto encoding = __imageData(_resizedImage(picture, targetWidth, targetHeight), {});
        const QByteArray data = co_await encoding;
        const qint64 size = data.size();
        print(QStringLiteral("Testing [") + count(trial + 1) + QStringLiteral("]: scale ") + PrintedForms::number(scale)
              + QStringLiteral(" - ") + PrintedForms::size(targetWidth, targetHeight) + QStringLiteral(" - data size ")
              + count(size) + QStringLiteral(", restriction ") + count(maximumByteCount) + QStringLiteral("..."));
        if (std::abs(size - maximumByteCount) <= margin) {
            print(QStringLiteral("Within the restriction margin, using current image."));
            co_return data;
        }
        if (size >= maximumByteCount) {
            high = scale;
        } else {
            low = scale;
            best = data;
        }
        // Ends when the range is worth no more than one pixel of the larger side. For 4000 pixels
        // that is a width of 0.00025.
        if ((high - low) * largerSide <= 1.0)
            break;
        scale = (low + high) * 0.5;
        if (++trial == maximumScalingTrials)
            throwConversionError(ImageConversionError::internalInconsistency(
                QStringLiteral("The file size restriction ran away - ") + PrintedForms::size(width, height)
                + QStringLiteral(" - ") + count(maximumByteCount)));
    }
    if (best)
        co_return *best;
    throwConversionError(ImageConversionError::internalInconsistency(noFittingSize));
}
