/*
 * Supplies the operation name and the parameter table with which each sharpening class constructs
 * its ImageFilter base. The order of the rows is a contract with the header, whose accessors read
 * and write by row index.
 */
#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"

namespace {

// The number parameters of each class in declaration order: key, default,
// operation input.
constexpr ImageFilter::NumberParameter sharpenLuminanceParameters[]
    = {{"sharpness", 0.4, ImageFilterInputKeys::sharpness}, {"radius", 1.69, ImageFilterInputKeys::radius}};
// Radius comes first here but second in the luminance table: number(0) starts as 2.5, number(1) as
// 0.5.
constexpr ImageFilter::NumberParameter unsharpMaskParameters[]
    = {{"radius", 2.5, ImageFilterInputKeys::radius}, {"intensity", 0.5, ImageFilterInputKeys::intensity}};
constexpr ImageFilter::NumberParameter noiseReductionParameters[]
    = {{"noiseLevel", 0.02, "inputNoiseLevel"}, {"sharpness", 0.4, ImageFilterInputKeys::sharpness}};

} // namespace

SharpenLuminanceImageFilter::SharpenLuminanceImageFilter()
    : ImageFilter("CISharpenLuminance", sharpenLuminanceParameters)
{}

UnsharpMaskImageFilter::UnsharpMaskImageFilter() : ImageFilter("CIUnsharpMask", unsharpMaskParameters) {}

NoiseReductionImageFilter::NoiseReductionImageFilter() : ImageFilter("CINoiseReduction", noiseReductionParameters) {}
