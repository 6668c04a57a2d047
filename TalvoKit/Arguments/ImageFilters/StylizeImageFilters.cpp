/*
 * Binds each stylization to its operation name and its parameter table, from which the ImageFilter
 * base takes defaults, dictionary keys and operation inputs. Rows must keep the order of the
 * index-based accessors in the header.
 */
#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"

namespace {

// The number parameters of each class in declaration order: key, default,
// operation input.
constexpr ImageFilter::NumberParameter bloomParameters[]
    = {{"intensity", 0.5, ImageFilterInputKeys::intensity}, {"radius", 10.0, ImageFilterInputKeys::radius}};
// The same rows as for bloom, but a separate table, so changing a default of one leaves the other
// alone.
constexpr ImageFilter::NumberParameter gloomParameters[]
    = {{"intensity", 0.5, ImageFilterInputKeys::intensity}, {"radius", 10.0, ImageFilterInputKeys::radius}};
constexpr ImageFilter::NumberParameter pixellateParameters[] = {{"scale", 8.0, ImageFilterInputKeys::scale}};
constexpr ImageFilter::NumberParameter crystallizeParameters[] = {{"radius", 20.0, ImageFilterInputKeys::radius}};
constexpr ImageFilter::NumberParameter pointillizeParameters[] = {{"radius", 20.0, ImageFilterInputKeys::radius}};

} // namespace

BloomImageFilter::BloomImageFilter() : ImageFilter("CIBloom", bloomParameters) {}

GloomImageFilter::GloomImageFilter() : ImageFilter("CIGloom", gloomParameters) {}

PixellateImageFilter::PixellateImageFilter() : ImageFilter("CIPixellate", pixellateParameters) {}

CrystallizeImageFilter::CrystallizeImageFilter() : ImageFilter("CICrystallize", crystallizeParameters) {}

PointillizeImageFilter::PointillizeImageFilter() : ImageFilter("CIPointillize", pointillizeParameters) {}

// With an empty span the dictionary form carries just "id" and "filterTypeID", and valueHash() is
// equal for two such filters within one run.
ComicEffectImageFilter::ComicEffectImageFilter() : ImageFilter("CIComicEffect", {}) {}
