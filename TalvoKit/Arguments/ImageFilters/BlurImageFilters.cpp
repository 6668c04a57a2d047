#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"

namespace {

// The number parameters of each class in declaration order: key, default,
// operation input.
constexpr ImageFilter::NumberParameter gaussianBlurParameters[] = {{"radius", 10.0, ImageFilterInputKeys::radius}};
constexpr ImageFilter::NumberParameter motionBlurParameters[]
    = {{"radius", 20.0, ImageFilterInputKeys::radius}, {"angle", 0.0, ImageFilterInputKeys::angle}};

} // namespace

GaussianBlurImageFilter::GaussianBlurImageFilter() : ImageFilter("CIGaussianBlur", gaussianBlurParameters) {}

MotionBlurImageFilter::MotionBlurImageFilter() : ImageFilter("CIMotionBlur", motionBlurParameters) {}
