/*
 * Ties each colour and tone adjustment to the name of its platform operation and to a table of
 * number parameters, from which the base class does the storing, saving, hashing and building. An
 * entry's place in its table is the index that the header's accessors pass to number() and
 * setNumber(), so entries must not be reordered alone. The first text of an entry is also its key
 * in saved dictionaries; a renamed key would make older ones read back as 0.0.
 */
#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"

namespace {

// The number parameters of each class in declaration order: key, default,
// operation input.
constexpr ImageFilter::NumberParameter colorControlsParameters[]
    = {{"brightness", 0.0, ImageFilterInputKeys::brightness},
       {"contrast", 1.0, ImageFilterInputKeys::contrast},
       {"saturation", 1.0, ImageFilterInputKeys::saturation}};
constexpr ImageFilter::NumberParameter exposureAdjustParameters[] = {{"ev", 0.5, ImageFilterInputKeys::ev}};
constexpr ImageFilter::NumberParameter gammaAdjustParameters[] = {{"power", 1.0, "inputPower"}};
constexpr ImageFilter::NumberParameter highlightShadowAdjustParameters[]
    = {{"highlightAmount", 1.0, "inputHighlightAmount"},
       {"shadowAmount", 0.0, "inputShadowAmount"},
       {"radius", 0.0, ImageFilterInputKeys::radius}};
constexpr ImageFilter::NumberParameter hueAdjustParameters[] = {{"angle", 0.0, ImageFilterInputKeys::angle}};
// Null input keys make the base createFilter() skip both numbers; they are still saved and hashed,
// and createFilter() below passes them on as one vector.
constexpr ImageFilter::NumberParameter temperatureAndTintParameters[]
    = {{"temperature", 6500.0, nullptr}, {"tint", 0.0, nullptr}};
constexpr ImageFilter::NumberParameter vibranceParameters[] = {{"amount", 0.5, "inputAmount"}};

} // namespace

ColorControlsImageFilter::ColorControlsImageFilter() : ImageFilter("CIColorControls", colorControlsParameters) {}

ExposureAdjustImageFilter::ExposureAdjustImageFilter() : ImageFilter("CIExposureAdjust", exposureAdjustParameters) {}

GammaAdjustImageFilter::GammaAdjustImageFilter() : ImageFilter("CIGammaAdjust", gammaAdjustParameters) {}

HighlightShadowAdjustImageFilter::HighlightShadowAdjustImageFilter()
    : ImageFilter("CIHighlightShadowAdjust", highlightShadowAdjustParameters)
{}

HueAdjustImageFilter::HueAdjustImageFilter() : ImageFilter("CIHueAdjust", hueAdjustParameters) {}

TemperatureAndTintImageFilter::TemperatureAndTintImageFilter()
    : ImageFilter("CITemperatureAndTint", temperatureAndTintParameters)
{}

// Overridden because the operation takes pairs, while the base passes one number per input. A
// temperature of 5000 and a tint of 10 give the target (5000, 10) against the neutral (6500, 0);
// with the defaults both vectors are equal.
std::optional<PlatformImageFilter> TemperatureAndTintImageFilter::createFilter() const
{
    // The neutral light is fixed; the parameters name the target light.
    return makeFilter(QStringLiteral("CITemperatureAndTint"),
                      {{QStringLiteral("inputNeutral"), ImageFilterVector{6500.0, 0.0}},
                       {QStringLiteral("inputTargetNeutral"), ImageFilterVector{temperature(), tint()}}});
}

VibranceImageFilter::VibranceImageFilter() : ImageFilter("CIVibrance", vibranceParameters) {}
