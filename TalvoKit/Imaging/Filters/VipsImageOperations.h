#pragma once

// The operations behind PlatformImageFilter, their inputs and the helpers
// they share. Internal to the libvips layer.

#include "TalvoKit/Imaging/VipsImaging.h"
#include "TalvoKit/Platform/PlatformImageFilter.h"

#include <vips/vips8>

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace VipsImageOperations {

// The inputs of one run. A missing input gives the fallback; an input of
// another kind or with a component that is not a finite number throws
// vips::VError, which fails the run.
class Inputs final
{
public:
    explicit Inputs(const PlatformImageFilter& filter) : m_filter(filter) {}

    double number(const QString& key, double fallback) const;
    ImageFilterVector vector(const QString& key, ImageFilterVector fallback) const;
    ImageFilterColor color(const QString& key, ImageFilterColor fallback) const;

private:
    const PlatformImageFilter& m_filter;
};

// An operation: a working-space image in, one of the same size out. May
// throw vips::VError.
using Operation = std::function<vips::VImage(const vips::VImage& input, const Inputs& inputs)>;
using NamedOperations = QList<std::pair<QString, Operation>>;

// The operations of each source file.
NamedOperations colorAdjustmentOperations();
NamedOperations colorEffectOperations();
NamedOperations spatialOperations();
NamedOperations patternOperations();

// The operation of a name, or null.
const Operation* operation(const QString& name);
// Every name, in the order PlatformImageFilter::availableNames() lists them.
QStringList operationNames();

// Runs the filter's operation on an image of the working space (see
// VipsImaging::workingImage): an image of the same size in the same space,
// or none when the operation fails (an input of the wrong kind, an error of
// libvips). Nothing is thrown. libvips evaluates lazily: a failure while the
// pixels are computed shows when the result is rendered.
std::optional<vips::VImage> outputImage(const PlatformImageFilter& filter, const vips::VImage& input);

// Helpers over working-space images (see VipsImaging.h).
using Matrix3 = std::array<std::array<double, 3>, 3>;

// Red, green and blue; the opacity band alone (none for three bands).
vips::VImage colorBands(const vips::VImage& image);
bool hasOpacity(const vips::VImage& image);
// The colour bands with the opacity of `original`, when it has one.
vips::VImage withOpacityOf(const vips::VImage& color, const vips::VImage& original);
// Runs a colour transform on the colour bands, keeping the opacity.
vips::VImage mapColor(const vips::VImage& image, const std::function<vips::VImage(const vips::VImage&)>& transform);
// Runs a neighbourhood operation on premultiplied colours, so that
// transparent pixels add no colour, and unpremultiplies afterwards.
vips::VImage mapPremultiplied(const vips::VImage& image,
                              const std::function<vips::VImage(const vips::VImage&)>& transform);
// The Rec. 709 luminance of the colour bands, one band.
vips::VImage luminance(const vips::VImage& color);
// Each output band a weighted sum of the three colour bands.
vips::VImage recombined(const vips::VImage& color, const Matrix3& matrix);
// Mixes each colour with its luminance: 1 keeps the colour, 0 gives grey,
// more than 1 strengthens it.
Matrix3 saturationMatrix(double saturation);
// a + (b - a) * t.
vips::VImage mix(const vips::VImage& a, const vips::VImage& b, double t);
using VipsImaging::clamped;
// A three-band image of the one band repeated.
vips::VImage asColor(const vips::VImage& oneBand);
// Between the sRGB encoding and linear light; negative values count as 0.
vips::VImage toLinear(const vips::VImage& color);
vips::VImage fromLinear(const vips::VImage& linear);
// A Gaussian blur with that standard deviation in pixels (none for 0 or
// less); large deviations blur a reduced copy, which looks the same. Edges
// repeat their pixels.
vips::VImage blurred(const vips::VImage& image, double sigma);
// Runs a transform on a copy reduced by a whole factor (block averages) and
// enlarges its result back to the image's size; the factor 1 runs it on the
// image itself.
vips::VImage atReducedSize(const vips::VImage& image, int factor,
                           const std::function<vips::VImage(const vips::VImage&)>& transform);
// A convolution with a floating-point kernel of width by height weights,
// row by row, used as given; edges repeat their pixels.
vips::VImage convolved(const vips::VImage& image, int width, int height, const std::vector<double>& kernel);
// A single-band or two-band floating-point image of the samples, copied.
vips::VImage floatImage(const std::vector<float>& samples, int width, int height, int bands);
// Each pixel of the output takes the pixel of the image at the coordinates of
// the two-band map (x, y, whole pixels inside the image).
vips::VImage remapped(const vips::VImage& image, const vips::VImage& coordinates);
// Whether a value is a usable, positive size.
bool isPositive(double value);

} // namespace VipsImageOperations
