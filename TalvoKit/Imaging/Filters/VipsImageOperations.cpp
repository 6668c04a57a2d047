/*
 * Runs a named image filter on a libvips picture and holds the arithmetic for building such
 * operations. outputImage() looks the filter's name up in a table built once from four families of
 * operations and passes the operation the picture and a reader of the filter's inputs. Exceptions
 * and results of another shape become an empty optional. The colour helpers work on three bands
 * with samples counted from 0 to 1, and opacity travels as a fourth band that mapColor() sets
 * aside and puts back.
 */
#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"

#include "HVCore/Logging/HVLog.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using vips::VImage;

namespace VipsImageOperations {

namespace {

// A missing input gives the fallback, but one of another type throws: nothing is converted. T
// follows from the fallback, so callers must pass exactly the type that is stored.
template<typename T>
T typedInput(const PlatformImageFilter& filter, const QString& key, T fallback)
{
    const std::optional<PlatformImageFilter::Value> value = filter.value(key);
    if (!value)
        return fallback;
    if (const T* typed = std::get_if<T>(&*value))
        return *typed;
    throw vips::VError("the input " + key.toStdString() + " of " + filter.name().toStdString() + " is of another kind");
}

struct Table final
{
    QHash<QString, Operation> operations;
    QStringList names;
};

// Built on first use and never changed afterwards, so pointers into it stay valid. If two families
// share a name, the later operation replaces the earlier one while the name is listed twice.
const Table& table()
{
    static const Table table = [] {
        Table made;
        for (const NamedOperations& family :
             {colorAdjustmentOperations(), colorEffectOperations(), spatialOperations(), patternOperations()}) {
            for (const auto& [name, operation] : family) {
                made.operations.insert(name, operation);
                made.names.append(name);
            }
        }
        return made;
    }();
    return table;
}

// The values run row by row and must number width × height. libvips copies them, so the vector may
// go.
VImage matrixImage(int width, int height, std::vector<double> values)
{
    return VImage::new_matrix(width, height, values.data(), int(values.size()));
}

} // namespace

// NaN and infinity are refused here, before they can spread through a whole picture. outputImage()
// catches the exception.
double Inputs::number(const QString& key, double fallback) const
{
    const double number = typedInput(m_filter, key, fallback);
    if (!std::isfinite(number))
        throw vips::VError("the input " + key.toStdString() + " of " + m_filter.name().toStdString()
                           + " is not a finite number");
    return number;
}

ImageFilterVector Inputs::vector(const QString& key, ImageFilterVector fallback) const
{
    const ImageFilterVector vector = typedInput(m_filter, key, fallback);
    if (!std::isfinite(vector.x) || !std::isfinite(vector.y))
        throw vips::VError("the input " + key.toStdString() + " of " + m_filter.name().toStdString()
                           + " is not a finite vector");
    return vector;
}

ImageFilterColor Inputs::color(const QString& key, ImageFilterColor fallback) const
{
    const ImageFilterColor color = typedInput(m_filter, key, fallback);
    if (!std::isfinite(color.red) || !std::isfinite(color.green) || !std::isfinite(color.blue))
        throw vips::VError("the input " + key.toStdString() + " of " + m_filter.name().toStdString()
                           + " is not a finite colour");
    return color;
}

// Null for an unknown name; otherwise the pointer refers to the shared table and must not be
// deleted.
const Operation* operation(const QString& name)
{
    const auto found = table().operations.constFind(name);
    return found == table().operations.constEnd() ? nullptr : &found.value();
}

QStringList operationNames()
{
    return table().names;
}

std::optional<VImage> outputImage(const PlatformImageFilter& filter, const VImage& input)
{
    const Operation* found = operation(filter.name());
    if (!found || !VipsImaging::start() || !input.get_image())
        return std::nullopt;
    try {
        VImage output = (*found)(input, Inputs(filter));
        // Later steps count on the same frame and bands, so a result of another shape is a failure
        // even though nothing was thrown.
        if (output.width() != input.width() || output.height() != input.height() || output.bands() != input.bands())
            return std::nullopt;
        return output;
    } catch (const std::exception& error) {
        // libvips puts off most pixel work, so an error in computing pixels can still appear
        // later, when the output is rendered.
        HVLog([&] { return filter.name() + QStringLiteral(" failed: ") + VipsImaging::errorText(error); });
        return std::nullopt;
    }
}

VImage colorBands(const VImage& image)
{
    return image.bands() == 3 ? image : image.extract_band(0, VImage::option()->set("n", 3));
}

bool hasOpacity(const VImage& image)
{
    return image.bands() == 4;
}

VImage withOpacityOf(const VImage& color, const VImage& original)
{
    return hasOpacity(original) ? color.bandjoin(original.extract_band(3)) : color;
}

// The transform sees three bands and must return three of the same size, or the opacity no longer
// fits.
VImage mapColor(const VImage& image, const std::function<VImage(const VImage&)>& transform)
{
    return withOpacityOf(transform(colorBands(image)), image);
}

// For transforms that mix neighbouring pixels: multiplying by the opacity first keeps the hidden
// colour of transparent pixels from bleeding into visible ones.
VImage mapPremultiplied(const VImage& image, const std::function<VImage(const VImage&)>& transform)
{
    if (!hasOpacity(image))
        return transform(image);
    const auto maximum = VImage::option()->set("max_alpha", 1.0);
    VImage result = transform(image.premultiply(maximum)).cast(VIPS_FORMAT_FLOAT);
    // A libvips call deletes the options it is given, so a second set is needed. The maximum is 1
    // because opacity is counted from 0 to 1.
    return result.unpremultiply(VImage::option()->set("max_alpha", 1.0)).cast(VIPS_FORMAT_FLOAT);
}

VImage luminance(const VImage& color)
{
    return color.recomb(matrixImage(3, 1, {0.2126, 0.7152, 0.0722}));
}

VImage recombined(const VImage& color, const Matrix3& matrix)
{
    std::vector<double> values;
    for (const auto& row : matrix)
        values.insert(values.end(), row.begin(), row.end());
    return color.recomb(matrixImage(3, 3, std::move(values)));
}

// Each row adds up to 1, so greys stay as they are. At 0.5 the red row is 0.6063, 0.3576, 0.0361;
// at 0 all rows are the luminance weights.
Matrix3 saturationMatrix(double saturation)
{
    const std::array<double, 3> weights{0.2126, 0.7152, 0.0722};
    Matrix3 matrix{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix[row][column] = (1.0 - saturation) * weights[column] + (row == column ? saturation : 0.0);
    return matrix;
}

// 0 gives a, 1 gives b; a t outside that range extrapolates.
VImage mix(const VImage& a, const VImage& b, double t)
{
    return a + (b - a) * t;
}

VImage asColor(const VImage& oneBand)
{
    return oneBand.bandjoin(oneBand).bandjoin(oneBand);
}

// Decodes the sRGB curve: 0.5 becomes about 0.214. Negative samples count as 0, since a fractional
// power of them has no real value; samples above 1 are kept.
VImage toLinear(const VImage& color)
{
    const VImage positive = (color < 0.0).ifthenelse(0.0, color);
    const VImage low = positive / 12.92;
    const VImage high = ((positive + 0.055) / 1.055).pow(2.4);
    return (positive <= 0.04045).ifthenelse(low, high);
}

// The inverse of toLinear() for samples of 0 and more.
VImage fromLinear(const VImage& linear)
{
    const VImage positive = (linear < 0.0).ifthenelse(0.0, linear);
    const VImage low = positive * 12.92;
    const VImage high = positive.pow(1.0 / 2.4) * 1.055 - 0.055;
    return (positive <= 0.0031308).ifthenelse(low, high);
}

bool isPositive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// Large blurs are computed on a shrunken picture, which keeps the mask small.
VImage blurred(const VImage& image, double sigma)
{
    if (!isPositive(sigma) || sigma < 0.05)
        return image;
    const int width = image.width();
    const int height = image.height();
    // Beyond a few times the picture's size a blur looks the same.
    sigma = std::min(sigma, 4.0 * std::max(width, height));
    const auto precise = [] { return VImage::option()->set("precision", VIPS_PRECISION_FLOAT)->set("min_ampl", 0.05); };
    // A sigma of 20 gives a reduction of 2 and a deviation of 10 on the small picture. The upper
    // limit leaves the shorter side about 4 pixels or more; below a sigma of 8 nothing is shrunk.
    const int reduction = std::clamp(int(sigma / 8.0), 1, std::max(1, std::min(width, height) / 4));
    return atReducedSize(image, reduction, [&](const VImage& small) {
        const double deviation = sigma / reduction;
        return small.gaussblur(deviation, precise());
    });
}

VImage atReducedSize(const VImage& image, int factor, const std::function<VImage(const VImage&)>& transform)
{
    if (factor <= 1)
        return transform(image);
    const int width = image.width();
    const int height = image.height();
    const VImage small = image.shrink(factor, factor);
    // Scaled by the size shrink() really produced, not by the factor: if 101 pixels became 50, the
    // scale is 2.02.
    const VImage enlarged = transform(small).resize(
        double(width) / small.width(),
        VImage::option()->set("vscale", double(height) / small.height())->set("kernel", VIPS_KERNEL_LINEAR));
    // Rounding can leave the enlarged picture a little off, so it is cut or its edge pixels
    // repeated to fit the frame.
    return enlarged.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
}

// The kernel is not divided by its sum: weights that add up to 1 keep the brightness.
VImage convolved(const VImage& image, int width, int height, const std::vector<double>& kernel)
{
    return image.conv(matrixImage(width, height, kernel), VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
}

VImage floatImage(const std::vector<float>& samples, int width, int height, int bands)
{
    // Copies the samples, so the picture does not depend on the caller's vector.
    VipsImage* image = vips_image_new_from_memory_copy(samples.data(), samples.size() * sizeof(float), width, height,
                                                       bands, VIPS_FORMAT_FLOAT);
    if (!image)
        throw vips::VError();
    // The wrapper takes over the reference and releases it.
    return VImage(image);
}

// mapim() may read the source in any order, so the pixels are first computed into memory. Nearest
// takes whole pixels and blends none.
VImage remapped(const VImage& image, const VImage& coordinates)
{
    return image.copy_memory().mapim(
        coordinates, VImage::option()->set("interpolate", vips::VInterpolate::new_from_name("nearest")));
}

} // namespace VipsImageOperations
