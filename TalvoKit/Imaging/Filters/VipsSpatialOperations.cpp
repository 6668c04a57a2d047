// Operations over a neighbourhood: the blurs, sharpening, noise reduction,
// bloom, gloom and the vignette.

#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"

#include <algorithm>
#include <cmath>

using vips::VImage;
namespace Keys = ImageFilterInputKeys;

namespace VipsImageOperations {

namespace {

VImage gaussianBlur(const VImage& input, const Inputs& inputs)
{
    const double radius = inputs.number(Keys::radius, 10.0);
    if (!isPositive(radius))
        return input;
    return mapPremultiplied(input, [&](const VImage& image) { return blurred(image, radius); });
}

// A line of that half length through the kernel's centre at the angle
// (radians, counter-clockwise from the x axis), drawn with bilinear weights.
std::vector<double> lineKernel(double halfLength, double angle, int size)
{
    std::vector<double> kernel(size_t(size) * size, 0.0);
    const double centre = (size - 1) / 2.0;
    const int steps = std::max(1, int(std::ceil(halfLength * 4.0)));
    for (int step = -steps; step <= steps; ++step) {
        const double t = halfLength * step / steps;
        const double x = centre + t * std::cos(angle);
        const double y = centre - t * std::sin(angle);
        const int left = std::clamp(int(std::floor(x)), 0, size - 1);
        const int top = std::clamp(int(std::floor(y)), 0, size - 1);
        const int right = std::min(left + 1, size - 1);
        const int bottom = std::min(top + 1, size - 1);
        const double fx = std::clamp(x - left, 0.0, 1.0);
        const double fy = std::clamp(y - top, 0.0, 1.0);
        kernel[size_t(top) * size + left] += (1 - fx) * (1 - fy);
        kernel[size_t(top) * size + right] += fx * (1 - fy);
        kernel[size_t(bottom) * size + left] += (1 - fx) * fy;
        kernel[size_t(bottom) * size + right] += fx * fy;
    }
    double sum = 0.0;
    for (double weight : kernel)
        sum += weight;
    for (double& weight : kernel)
        weight /= sum;
    return kernel;
}

// A blur along a line of twice the radius at the angle.
VImage motionBlur(const VImage& input, const Inputs& inputs)
{
    const double radius = inputs.number(Keys::radius, 20.0);
    const double angle = inputs.number(Keys::angle, 0.0);
    if (!isPositive(radius) || radius < 0.5)
        return input;
    const double halfLength = std::min(radius, 2.0 * std::max(input.width(), input.height()));
    // Long lines are drawn on a reduced copy, with kernels of at most 65 by 65.
    const int reduction
        = std::clamp(int(std::ceil(halfLength / 32.0)), 1, std::max(1, std::min(input.width(), input.height()) / 4));
    const double reducedHalfLength = halfLength / reduction;
    const int size = 2 * int(std::ceil(reducedHalfLength)) + 1;
    const std::vector<double> kernel = lineKernel(reducedHalfLength, angle, size);
    return mapPremultiplied(input, [&](const VImage& image) {
        return atReducedSize(image, reduction,
                             [&](const VImage& small) { return convolved(small, size, size, kernel); });
    });
}

// The luminance detail finer than the radius, times the sharpness, added to
// each colour.
VImage sharpenedLuminance(const VImage& color, double sharpness, double radius)
{
    const VImage brightness = luminance(color);
    const VImage detail = brightness - blurred(brightness, radius);
    return color + asColor(detail * sharpness);
}

VImage sharpenLuminance(const VImage& input, const Inputs& inputs)
{
    const double sharpness = inputs.number(Keys::sharpness, 0.4);
    const double radius = inputs.number(Keys::radius, 1.69);
    if (sharpness == 0.0 || !isPositive(radius))
        return input;
    return mapColor(input, [&](const VImage& color) { return sharpenedLuminance(color, sharpness, radius); });
}

VImage unsharpMask(const VImage& input, const Inputs& inputs)
{
    const double radius = inputs.number(Keys::radius, 2.5);
    const double intensity = inputs.number(Keys::intensity, 0.5);
    if (intensity == 0.0 || !isPositive(radius))
        return input;
    return mapPremultiplied(input,
                            [&](const VImage& image) { return image + (image - blurred(image, radius)) * intensity; });
}

// Differences from the surrounding smaller than the noise level are smoothed
// away (fully for none, not at all from the noise level on); then the
// luminance is sharpened by the sharpness.
VImage noiseReduction(const VImage& input, const Inputs& inputs)
{
    const double noiseLevel = inputs.number(QStringLiteral("inputNoiseLevel"), 0.02);
    const double sharpness = inputs.number(Keys::sharpness, 0.4);
    if (!isPositive(noiseLevel) && sharpness == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) {
        VImage result = color;
        if (isPositive(noiseLevel)) {
            const VImage difference = color - blurred(color, 1.0);
            const VImage weight = clamped(difference.abs().linear(-1.0 / noiseLevel, 1.0), 0.0, 1.0);
            result = color - difference * weight;
        }
        return sharpness == 0.0 ? result : sharpenedLuminance(result, sharpness, 1.0);
    });
}

// A glow: the picture blurred by the radius, times the intensity, screened
// over it.
VImage bloom(const VImage& input, const Inputs& inputs)
{
    const double intensity = inputs.number(Keys::intensity, 0.5);
    const double radius = inputs.number(Keys::radius, 10.0);
    if (intensity == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) {
        const VImage glow = blurred(color, radius) * intensity;
        return color + glow - color * glow;
    });
}

// Dulled highlights: the picture multiplied by its blurred self, mixed in by
// the intensity.
VImage gloom(const VImage& input, const Inputs& inputs)
{
    const double intensity = inputs.number(Keys::intensity, 0.5);
    const double radius = inputs.number(Keys::radius, 10.0);
    if (intensity == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) { return mix(color, color * blurred(color, radius), intensity); });
}

// Darkening towards the corners: the distance from the centre, as a share of
// the half diagonal and times the radius, eased in and capped at 1, times the
// intensity.
VImage vignette(const VImage& input, const Inputs& inputs)
{
    const double intensity = inputs.number(Keys::intensity, 0.0);
    const double radius = inputs.number(Keys::radius, 1.0);
    if (intensity == 0.0 || !isPositive(radius))
        return input;
    const double width = input.width();
    const double height = input.height();
    const double halfDiagonal = std::max(std::hypot(width, height) / 2.0, 0.5);
    const VImage offsets = VImage::xyz(input.width(), input.height()).cast(VIPS_FORMAT_FLOAT)
        - std::vector<double>{width / 2.0 - 0.5, height / 2.0 - 0.5};
    const VImage squares = offsets * offsets;
    const VImage distance = clamped((squares[0] + squares[1]).pow(0.5) * (radius / halfDiagonal), 0.0, 1.0);
    const VImage eased = distance * distance * distance.linear(-2.0, 3.0);
    const VImage factor = eased.linear(-intensity, 1.0);
    return mapColor(input, [&](const VImage& color) { return color * asColor(factor); });
}

} // namespace

NamedOperations spatialOperations()
{
    return {
        {QStringLiteral("CIGaussianBlur"), gaussianBlur},
        {QStringLiteral("CIMotionBlur"), motionBlur},
        {QStringLiteral("CISharpenLuminance"), sharpenLuminance},
        {QStringLiteral("CIUnsharpMask"), unsharpMask},
        {QStringLiteral("CINoiseReduction"), noiseReduction},
        {QStringLiteral("CIBloom"), bloom},
        {QStringLiteral("CIGloom"), gloom},
        {QStringLiteral("CIVignette"), vignette},
    };
}

} // namespace VipsImageOperations
