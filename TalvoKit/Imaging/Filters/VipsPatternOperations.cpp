// Stylizations that lay a pattern over the picture: pixellate, crystallize,
// pointillize and the comic effect.

#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

using vips::VImage;
namespace Keys = ImageFilterInputKeys;

namespace VipsImageOperations {

namespace {

// Where the patterns are anchored when no centre is given.
constexpr double patternCentreX = 150.0;
constexpr double patternCentreY = 150.0;

// Blocks of scale by scale pixels, anchored at the pattern centre, each of
// the colour at its middle.
VImage pixellate(const VImage& input, const Inputs& inputs)
{
    const double scale = inputs.number(Keys::scale, 8.0);
    if (!isPositive(scale) || scale <= 1.0)
        return input;
    const std::vector<double> centre{patternCentreX, patternCentreY};
    const VImage position = VImage::xyz(input.width(), input.height()).cast(VIPS_FORMAT_FLOAT);
    const VImage block = ((position - centre) / scale).floor().cast(VIPS_FORMAT_FLOAT);
    const std::vector<double> middle{patternCentreX + scale / 2.0, patternCentreY + scale / 2.0};
    const VImage sample = (block * scale + middle).floor().cast(VIPS_FORMAT_FLOAT);
    const std::vector<double> last{double(input.width() - 1), double(input.height() - 1)};
    const VImage inside = (sample > last).ifthenelse(last, (sample < 0.0).ifthenelse(0.0, sample));
    return remapped(input, inside);
}

// A repeatable pseudo-random number in [0, 1) for a cell and a channel.
double cellRandom(std::int64_t column, std::int64_t row, std::uint64_t channel)
{
    std::uint64_t z = std::uint64_t(column) * 0x9E3779B97F4A7C15ULL ^ std::uint64_t(row) * 0xC2B2AE3D27D4EB4FULL
        ^ channel * 0x165667B19E3779F9ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return double(z >> 11) / double(1ULL << 53);
}

// For each pixel, the whole-pixel position of the nearest of the seeds laid
// on a grid of that spacing (one seed a cell, placed at random within the
// middle share `spread` of its cell), and its distance.
struct NearestSeeds final
{
    std::vector<float> positions; // x, y per pixel
    std::vector<float> distances;
};

NearestSeeds nearestSeeds(int width, int height, double spacing, double spread)
{
    NearestSeeds result;
    result.positions.resize(size_t(width) * height * 2);
    result.distances.resize(size_t(width) * height);
    const double margin = (1.0 - spread) / 2.0;
    for (int y = 0; y < height; ++y) {
        const double pixelY = y + 0.5;
        const auto row = std::int64_t(std::floor((pixelY - patternCentreY) / spacing));
        for (int x = 0; x < width; ++x) {
            const double pixelX = x + 0.5;
            const auto column = std::int64_t(std::floor((pixelX - patternCentreX) / spacing));
            double bestDistance = HUGE_VAL;
            double bestX = 0.0;
            double bestY = 0.0;
            for (std::int64_t j = row - 1; j <= row + 1; ++j) {
                for (std::int64_t i = column - 1; i <= column + 1; ++i) {
                    const double seedX = patternCentreX + (double(i) + margin + spread * cellRandom(i, j, 0)) * spacing;
                    const double seedY = patternCentreY + (double(j) + margin + spread * cellRandom(i, j, 1)) * spacing;
                    const double distance = std::hypot(seedX - pixelX, seedY - pixelY);
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        bestX = seedX;
                        bestY = seedY;
                    }
                }
            }
            const size_t index = size_t(y) * width + x;
            result.positions[index * 2] = float(std::clamp(std::floor(bestX), 0.0, double(width - 1)));
            result.positions[index * 2 + 1] = float(std::clamp(std::floor(bestY), 0.0, double(height - 1)));
            result.distances[index] = float(bestDistance);
        }
    }
    return result;
}

// Cells about the radius across, each of the colour at its seed.
VImage crystallize(const VImage& input, const Inputs& inputs)
{
    const double radius = inputs.number(Keys::radius, 20.0);
    if (!isPositive(radius) || radius < 1.0)
        return input;
    const NearestSeeds seeds = nearestSeeds(input.width(), input.height(), radius, 1.0);
    return remapped(input, floatImage(seeds.positions, input.width(), input.height(), 2));
}

// Round dots of the radius on white, each of the colour at its centre; the
// white keeps the picture's opacity.
VImage pointillize(const VImage& input, const Inputs& inputs)
{
    const double radius = inputs.number(Keys::radius, 20.0);
    if (!isPositive(radius) || radius < 1.0)
        return input;
    const NearestSeeds seeds = nearestSeeds(input.width(), input.height(), 2.0 * radius, 0.5);
    const VImage dots = remapped(input, floatImage(seeds.positions, input.width(), input.height(), 2));
    const VImage inside = floatImage(seeds.distances, input.width(), input.height(), 1) <= radius;
    const VImage background = withOpacityOf(colorBands(input).linear(0.0, 1.0), input);
    return inside.ifthenelse(dots, background).cast(VIPS_FORMAT_FLOAT);
}

// Flat, stronger colours in four steps, with dark ink where the luminance has
// edges.
VImage comicEffect(const VImage& input, const Inputs&)
{
    return mapColor(input, [](const VImage& color) {
        const VImage flat
            = recombined(color, saturationMatrix(1.3)).linear(4.0, 0.5).floor().cast(VIPS_FORMAT_FLOAT) / 4.0;
        const VImage brightness = blurred(luminance(color), 1.0);
        const VImage across = convolved(brightness, 3, 3, {-1, 0, 1, -2, 0, 2, -1, 0, 1});
        const VImage down = convolved(brightness, 3, 3, {-1, -2, -1, 0, 0, 0, 1, 2, 1});
        const VImage edge = (across * across + down * down).pow(0.5);
        const VImage ink = clamped(edge.linear(4.0, -0.4), 0.0, 1.0);
        return flat * asColor(ink.linear(-1.0, 1.0));
    });
}

} // namespace

NamedOperations patternOperations()
{
    return {
        {QStringLiteral("CIPixellate"), pixellate},
        {QStringLiteral("CICrystallize"), crystallize},
        {QStringLiteral("CIPointillize"), pointillize},
        {QStringLiteral("CIComicEffect"), comicEffect},
    };
}

} // namespace VipsImageOperations
