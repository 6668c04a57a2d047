// Colour effects: inversion, monochrome tint, posterization, the eight photo
// effects, sepia.

#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"

using vips::VImage;
namespace Keys = ImageFilterInputKeys;

namespace VipsImageOperations {

namespace {

// Works on samples from 0 to 1, so 0.2 becomes 0.8. mapColor() keeps the opacity out of it.
VImage colorInvert(const VImage& input, const Inputs&)
{
    return mapColor(input, [](const VImage& color) { return color.linear(-1.0, 1.0); });
}

// The luminance laid over the colour: black stays black, white stays white,
// mid grey becomes the colour; mixed with the picture by the intensity.
VImage colorMonochrome(const VImage& input, const Inputs& inputs)
{
    const ImageFilterColor tint = inputs.color(Keys::color, {0.6, 0.45, 0.3});
    const double intensity = inputs.number(Keys::intensity, 1.0);
    if (intensity == 0.0)
        return input;
    return mapColor(input, [&](const VImage& color) {
        // Three equal bands, so that each can be multiplied by its own part of the tint and the
        // comparison below picks the same branch for all three.
        const VImage grey = asColor(luminance(color));
        const std::vector<double> tintTwice{2.0 * tint.red, 2.0 * tint.green, 2.0 * tint.blue};
        const std::vector<double> restTwice{2.0 * (1.0 - tint.red), 2.0 * (1.0 - tint.green), 2.0 * (1.0 - tint.blue)};
        const VImage dark = grey * tintTwice;
        const VImage light = 1.0 - (1.0 - grey) * restTwice;
        // Both branches meet at mid grey. With a red tint of 0.6, grey 0.25 gives 2 × 0.25 × 0.6 =
        // 0.3, grey 0.5 gives 0.6 either way, and grey 0.75 gives 1 - 2 × 0.25 × 0.4 = 0.8.
        return mix(color, (grey < 0.5).ifthenelse(dark, light), intensity);
    });
}

// Each colour sample rounded to a multiple of 1 / levels; no levels (0 or
// less) leave the picture as it is.
VImage colorPosterize(const VImage& input, const Inputs& inputs)
{
    const double levels = inputs.number(QStringLiteral("inputLevels"), 6.0);
    if (!isPositive(levels))
        return input;
    // Adding 0.5 before floor() rounds to the nearest step: with 6 levels, 0.6 becomes floor(4.1)
    // / 6 = 0.667. Both 0 and 1 are kept, so samples from 0 to 1 end on one of seven values.
    return mapColor(
        input, [&](const VImage& color) { return color.linear(levels, 0.5).floor().cast(VIPS_FORMAT_FLOAT) / levels; });
}

// A fixed look: saturation, a colour gain and lift, then contrast around mid
// grey.
struct Look final
{
    // colorEffectOperations() fills these fields by position, so their order matters. The defaults
    // change nothing.
    double saturation = 1.0;
    double contrast = 1.0;
    std::array<double, 3> gain{1.0, 1.0, 1.0};
    std::array<double, 3> lift{0.0, 0.0, 0.0};
};

// Folds the whole look into one matrix and one offset per channel. The look is captured by value
// because the returned operation outlives this call.
Operation photoEffect(Look look)
{
    return [look](const VImage& input, const Inputs&) {
        Matrix3 matrix = saturationMatrix(look.saturation);
        std::vector<double> offset(3);
        for (int row = 0; row < 3; ++row) {
            for (double& weight : matrix[row])
                weight *= look.contrast * look.gain[row];
            // Contrast × (gain × colour + lift - 0.5) + 0.5, with the constant part taken out. For
            // a contrast of 0.85 and a lift of 0.06 this is 0.85 × -0.44 + 0.5 = 0.126, which is
            // where black ends up.
            offset[row] = look.contrast * (look.lift[row] - 0.5) + 0.5;
        }
        return mapColor(input, [&](const VImage& color) {
            return recombined(color, matrix).linear(std::vector<double>{1.0, 1.0, 1.0}, offset);
        });
    };
}

// Blends the sepia matrix with the identity matrix instead of blending two pictures, so a single
// recombination is enough.
VImage sepiaTone(const VImage& input, const Inputs& inputs)
{
    const double intensity = inputs.number(Keys::intensity, 1.0);
    if (intensity == 0.0)
        return input;
    const Matrix3 sepia{{{0.393, 0.769, 0.189}, {0.349, 0.686, 0.168}, {0.272, 0.534, 0.131}}};
    Matrix3 matrix{};
    // At intensity 0.5 the red-to-red weight is 0.5 × 0.393 + 0.5 = 0.6965. At full intensity the
    // red row adds up to 1.351, so white goes above 1 and is not clipped here.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix[row][column] = intensity * sepia[row][column] + (row == column ? 1.0 - intensity : 0.0);
    return mapColor(input, [&](const VImage& color) { return recombined(color, matrix); });
}

} // namespace

// The names are the keys by which operation() finds an entry, and their order carries over to
// operationNames().
NamedOperations colorEffectOperations()
{
    return {
        {QStringLiteral("CIColorInvert"), colorInvert},
        {QStringLiteral("CIColorMonochrome"), colorMonochrome},
        {QStringLiteral("CIColorPosterize"), colorPosterize},
        {QStringLiteral("CIPhotoEffectChrome"), photoEffect({1.25, 1.1, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}})},
        {QStringLiteral("CIPhotoEffectFade"), photoEffect({0.7, 0.85, {1.0, 0.98, 0.95}, {0.06, 0.06, 0.06}})},
        {QStringLiteral("CIPhotoEffectInstant"), photoEffect({0.85, 0.92, {1.06, 1.0, 0.9}, {0.04, 0.03, 0.02}})},
        {QStringLiteral("CIPhotoEffectMono"), photoEffect({0.0, 1.0, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}})},
        {QStringLiteral("CIPhotoEffectNoir"), photoEffect({0.0, 1.45, {1.0, 1.0, 1.0}, {0.0, 0.0, 0.0}})},
        {QStringLiteral("CIPhotoEffectProcess"), photoEffect({0.9, 1.05, {0.92, 1.0, 1.08}, {0.0, 0.02, 0.04}})},
        {QStringLiteral("CIPhotoEffectTonal"), photoEffect({0.0, 0.85, {1.0, 1.0, 1.0}, {0.03, 0.03, 0.03}})},
        {QStringLiteral("CIPhotoEffectTransfer"), photoEffect({1.1, 0.95, {1.08, 1.0, 0.88}, {0.03, 0.02, 0.0}})},
        {QStringLiteral("CISepiaTone"), sepiaTone},
    };
}

} // namespace VipsImageOperations
