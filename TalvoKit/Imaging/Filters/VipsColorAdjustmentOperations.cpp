// Colour and tone adjustments: colour controls, exposure, gamma, highlights
// and shadows, hue, temperature and tint, vibrance.

#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"

#include <algorithm>
#include <cmath>

using vips::VImage;
namespace Keys = ImageFilterInputKeys;

namespace VipsImageOperations {

namespace {

// Saturation around the luminance, then brightness added, then contrast
// around mid grey.
VImage colorControls(const VImage& input, const Inputs& inputs)
{
    const double brightness = inputs.number(Keys::brightness, 0.0);
    const double contrast = inputs.number(Keys::contrast, 1.0);
    const double saturation = inputs.number(Keys::saturation, 1.0);
    if (brightness == 0.0 && contrast == 1.0 && saturation == 1.0)
        return input;
    return mapColor(input, [&](const VImage& color) {
        return recombined(color, saturationMatrix(saturation)).linear(contrast, (brightness - 0.5) * contrast + 0.5);
    });
}

// Exposure in stops: linear light times 2^ev.
VImage exposureAdjust(const VImage& input, const Inputs& inputs)
{
    const double ev = inputs.number(Keys::ev, 0.5);
    if (ev == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) { return fromLinear(toLinear(color) * std::exp2(ev)); });
}

// Each colour sample raised to the power (negative samples count as 0).
VImage gammaAdjust(const VImage& input, const Inputs& inputs)
{
    const double power = inputs.number(QStringLiteral("inputPower"), 1.0);
    if (power == 1.0)
        return input;
    return mapColor(input, [&](const VImage& color) { return clamped(color, 0.0, HUGE_VAL).pow(power); });
}

// Shadows lifted by the shadow amount and highlights pulled down by 1 minus
// the highlight amount, weighted by the luminance around each pixel (blurred
// by the radius).
VImage highlightShadowAdjust(const VImage& input, const Inputs& inputs)
{
    const double highlightAmount = inputs.number(QStringLiteral("inputHighlightAmount"), 1.0);
    const double shadowAmount = inputs.number(QStringLiteral("inputShadowAmount"), 0.0);
    const double radius = inputs.number(Keys::radius, 0.0);
    if (highlightAmount == 1.0 && shadowAmount == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) {
        const VImage surrounding = blurred(luminance(color), radius);
        const VImage shadows = clamped(surrounding.linear(-2.0, 1.0), 0.0, 1.0).pow(2.0);
        const VImage highlights = clamped(surrounding.linear(2.0, -1.0), 0.0, 1.0).pow(2.0);
        const VImage change = shadows * (0.5 * shadowAmount) - highlights * (0.5 * (1.0 - highlightAmount));
        return color + asColor(change);
    });
}

// A rotation of the hue around the grey axis by the angle in radians.
VImage hueAdjust(const VImage& input, const Inputs& inputs)
{
    const double angle = inputs.number(Keys::angle, 0.0);
    if (angle == 0.0)
        return input;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Matrix3 rotation{
        {{0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
         {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
         {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072}}};
    return mapColor(input, [&](const VImage& color) { return recombined(color, rotation); });
}

struct Chromaticity final
{
    double x = 0.0;
    double y = 0.0;
};

// The chromaticity of a black body at that temperature in kelvin (a cubic
// fit of the Planckian locus, 1667 K to 25000 K).
Chromaticity planckianLocus(double kelvin)
{
    const double t = std::clamp(kelvin, 1667.0, 25000.0);
    const double x = t <= 4000.0 ? -0.2661239e9 / (t * t * t) - 0.2343589e6 / (t * t) + 0.8776956e3 / t + 0.179910
                                 : -3.0258469e9 / (t * t * t) + 2.1070379e6 / (t * t) + 0.2226347e3 / t + 0.240390;
    double y = 0.0;
    if (t <= 2222.0)
        y = -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683;
    else if (t <= 4000.0)
        y = -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867;
    else
        y = 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
    return {x, y};
}

// The linear-light RGB of the white of a light source: its temperature in
// kelvin and its tint, a shift away from the locus (positive towards
// magenta, negative towards green; 100 is a shift of 0.02 in the CIE 1960
// chromaticity plane).
std::array<double, 3> whiteOf(ImageFilterVector neutral)
{
    const auto toUV = [](Chromaticity c) {
        const double d = -2.0 * c.x + 12.0 * c.y + 3.0;
        return Chromaticity{4.0 * c.x / d, 6.0 * c.y / d};
    };
    const Chromaticity here = toUV(planckianLocus(neutral.x));
    const Chromaticity warmer = toUV(planckianLocus(std::clamp(neutral.x, 1667.0, 25000.0) - 10.0));
    // The normal of the locus, pointing towards green (larger v).
    double nu = -(warmer.y - here.y);
    double nv = warmer.x - here.x;
    const double length = std::hypot(nu, nv);
    if (length > 0.0) {
        nu /= length;
        nv /= length;
    }
    if (nv < 0.0) {
        nu = -nu;
        nv = -nv;
    }
    const double shift = -neutral.y * 0.0002;
    const double u = here.x + nu * shift;
    const double v = here.y + nv * shift;
    const double d = 2.0 * u - 8.0 * v + 4.0;
    const double x = 3.0 * u / d;
    const double y = 2.0 * v / d;
    const double bigX = x / y;
    const double bigZ = (1.0 - x - y) / y;
    const std::array<double, 3> rgb{3.2406 * bigX - 1.5372 - 0.4986 * bigZ, -0.9689 * bigX + 1.8758 + 0.0415 * bigZ,
                                    0.0557 * bigX - 0.2040 + 1.0570 * bigZ};
    return {std::max(rgb[0], 0.01), std::max(rgb[1], 0.01), std::max(rgb[2], 0.01)};
}

// Colours seen under the neutral light are shown as under the target light:
// a target below the neutral temperature warms the picture. Computed in
// linear light, keeping the luminance of white.
VImage temperatureAndTint(const VImage& input, const Inputs& inputs)
{
    const ImageFilterVector neutral = inputs.vector(QStringLiteral("inputNeutral"), {6500.0, 0.0});
    const ImageFilterVector target = inputs.vector(QStringLiteral("inputTargetNeutral"), {6500.0, 0.0});
    if (neutral == target)
        return input;
    const std::array<double, 3> from = whiteOf(neutral);
    const std::array<double, 3> to = whiteOf(target);
    std::vector<double> gain{to[0] / from[0], to[1] / from[1], to[2] / from[2]};
    const double luminanceOfGain = 0.2126 * gain[0] + 0.7152 * gain[1] + 0.0722 * gain[2];
    for (double& channel : gain)
        channel /= luminanceOfGain;
    return mapColor(input, [&](const VImage& color) { return fromLinear(toLinear(color) * gain); });
}

// Saturation raised by the amount, most for the least saturated colours.
VImage vibrance(const VImage& input, const Inputs& inputs)
{
    const double amount = inputs.number(QStringLiteral("inputAmount"), 0.0);
    if (amount == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) {
        const std::vector<VImage> bands{color[0], color[1], color[2]};
        const VImage largest = VImage::bandrank(bands, VImage::option()->set("index", 2));
        const VImage smallest = VImage::bandrank(bands, VImage::option()->set("index", 0));
        const VImage saturation = clamped(largest - smallest, 0.0, 1.0);
        const VImage factor = saturation.linear(-amount, 1.0 + amount);
        const VImage grey = asColor(luminance(color));
        return grey + (color - grey) * asColor(factor);
    });
}

} // namespace

NamedOperations colorAdjustmentOperations()
{
    return {
        {QStringLiteral("CIColorControls"), colorControls},
        {QStringLiteral("CIExposureAdjust"), exposureAdjust},
        {QStringLiteral("CIGammaAdjust"), gammaAdjust},
        {QStringLiteral("CIHighlightShadowAdjust"), highlightShadowAdjust},
        {QStringLiteral("CIHueAdjust"), hueAdjust},
        {QStringLiteral("CITemperatureAndTint"), temperatureAndTint},
        {QStringLiteral("CIVibrance"), vibrance},
    };
}

} // namespace VipsImageOperations
