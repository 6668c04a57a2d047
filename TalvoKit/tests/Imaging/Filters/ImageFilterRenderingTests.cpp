/*
 * Renders the image filters of the kit over one synthetic picture and checks the results by
 * numbers instead of stored reference images. A table of cases holds, for a filter class, setters
 * that change the picture, leave it as it is or move its main parameter; the first test makes a
 * filter from a case and walks it through these stages in turn, so a later stage sees the values
 * an earlier one left. The contact sheet reuses the same table. Further tests cover single
 * filters, sample formats and failures, which hand the picture back and log a line.
 */
#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ImageFilterRegistry.h"
#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"
#include "TalvoKit/Imaging/Filters/ImageFilterRendering.h"
#include "TalvoKit/Imaging/Filters/VipsImageOperations.h"
#include "TalvoKit/Imaging/VipsImaging.h"

#include "HVCore/tests/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using vips::VImage;

namespace {

// The drawing code below has its rows, the disc centre and the opacity columns written as plain
// numbers that fit 192 by 128, so a new size means going through makeFixture and the expected
// shares as well.
constexpr int fixtureWidth = 192;
constexpr int fixtureHeight = 128;

// A test picture in floating-point sRGB (0 to 255): colour bars on top, a
// colour gradient in the middle, a sharp edge between a dark and a light
// half with a disc at the bottom; with an opacity band when asked.
VImage makeFixture(bool withOpacity = false)
{
    const int bands = withOpacity ? 4 : 3;
    const float bars[8][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                              {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16}};
    std::vector<float> samples(size_t(fixtureWidth) * fixtureHeight * bands);
    for (int y = 0; y < fixtureHeight; ++y) {
        for (int x = 0; x < fixtureWidth; ++x) {
            float* pixel = &samples[(size_t(y) * fixtureWidth + x) * bands];
            if (y < 40) {
                // Integer division gives eight bars of 24 pixels: x = 23 still gives 0, x = 24
                // gives 1, and the last column, 191, gives 1528 / 192 = 7, the last valid index.
                const float* bar = bars[x * 8 / fixtureWidth];
                std::copy(bar, bar + 3, pixel);
            } else if (y < 80) {
                // Red climbs from 0 to 255 across the width while blue mirrors it, and green
                // climbs from row 40 to row 79, where 39 / 39 reaches the full 255. Red and blue
                // therefore have the same mean here.
                pixel[0] = 255.0F * x / (fixtureWidth - 1);
                pixel[1] = 255.0F * (y - 40) / 39.0F;
                pixel[2] = 255.0F - pixel[0];
            } else {
                const bool light = x >= fixtureWidth / 2;
                // The disc spans columns 33 to 63 and rows 89 to 119, so it lies wholly inside the
                // dark half and adds a curved edge with a mid grey.
                const bool disc = std::hypot(x - 48.0, y - 104.0) < 16.0;
                const float value = disc ? 128.0F : (light ? 220.0F : 30.0F);
                pixel[0] = pixel[1] = pixel[2] = value;
            }
            // The first 16 columns are fully transparent and the rest fully opaque, which puts
            // pixels with zero opacity in front of every filter that is rendered over this
            // variant.
            if (withOpacity)
                pixel[3] = x < 16 ? 0.0F : 255.0F;
        }
    }
    // The copying constructor is needed because the sample vector dies at the end of this
    // function, while the image may be read later.
    VipsImage* image = vips_image_new_from_memory_copy(samples.data(), samples.size() * sizeof(float), fixtureWidth,
                                                       fixtureHeight, bands, VIPS_FORMAT_FLOAT);
    // The wrapper takes over the reference to the new image. Raw memory carries no colour meaning,
    // so the copy marks the samples as sRGB for the code that converts colours later.
    return VImage(image).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

std::vector<float> floatSamples(const VImage& image)
{
    const VImage asFloat = image.cast(VIPS_FORMAT_FLOAT);
    size_t size = 0;
    // The library evaluates the picture into a new buffer that the caller owns; the samples are
    // copied into the vector and the buffer goes back through g_free. Bands of one pixel stand
    // next to each other, rows follow from top to bottom.
    void* memory = asFloat.write_to_memory(&size);
    std::vector<float> samples(static_cast<float*>(memory), static_cast<float*>(memory) + size / sizeof(float));
    g_free(memory);
    return samples;
}

bool allFinite(const VImage& image)
{
    const std::vector<float> samples = floatSamples(image);
    return std::all_of(samples.begin(), samples.end(), [](float sample) { return std::isfinite(sample); });
}

// The maximum runs over pixels and bands together, so one wrong sample in one band is enough to
// show. Casting both sides lets an 8-bit picture be compared without a limited range.
double largestDifference(const VImage& a, const VImage& b)
{
    return (a.cast(VIPS_FORMAT_FLOAT) - b.cast(VIPS_FORMAT_FLOAT)).abs().max();
}

// The mean squared difference of horizontal and vertical neighbours (a blur
// lowers it even where it keeps the total change across an edge).
double edgeEnergy(const VImage& image)
{
    const VImage picture = image.cast(VIPS_FORMAT_FLOAT);
    const int width = picture.width();
    const int height = picture.height();
    // Each crop pair is the picture shifted by one pixel against itself, one column or row
    // shorter. Squaring is what makes a blur visible: a jump of 10 in one step gives 100, the same
    // jump in two steps of 5 gives 25 + 25 = 50, though the total change is 10 both times.
    const VImage across = picture.crop(1, 0, width - 1, height) - picture.crop(0, 0, width - 1, height);
    const VImage down = picture.crop(0, 1, width, height - 1) - picture.crop(0, 0, width, height - 1);
    return (across * across).avg() + (down * down).avg();
}

double redOverBlue(const VImage& image)
{
    // The lower limit on the blue mean keeps the division finite for a picture without blue.
    return image[0].avg() / std::max(image[2].avg(), 1e-6);
}

// Values are pooled over the bands, so the same number in red and in green counts once.
qsizetype distinctValues(const VImage& image)
{
    QSet<float> values;
    for (float sample : floatSamples(image))
        values.insert(sample);
    return values.size();
}

// The share of pixels that equal their left neighbour in every band.
double flatShare(const VImage& image)
{
    const VImage picture = image.cast(VIPS_FORMAT_FLOAT);
    // The comparison yields 255 for true and 0 for false in each band, and bandand joins them, so
    // a pixel counts when its bands agree together. The mean divided by 255 is then the share,
    // taken over width - 1 columns.
    const VImage same = (picture.crop(1, 0, picture.width() - 1, picture.height())
                         == picture.crop(0, 0, picture.width() - 1, picture.height()))
                            .bandand();
    return same.avg() / 255.0;
}

// Selects what measure() computes for a case; none goes with cases that have no main parameter to
// move.
enum class Statistic { none, edgeEnergy, redOverBlue, distinctValues };

// One row of the table. plain() and moving() fill it by position, so a field added or moved here
// must be followed in both. An empty function means that the stage is skipped.
struct RenderingCase final
{
    const ImageFilterClass* filterClass;
    // Sets values that change the picture, where the defaults do not.
    std::function<void(ImageFilter&)> changing;
    // Sets the values that leave the picture as it is; none where there are
    // no such values.
    std::function<void(ImageFilter&)> neutral;
    // Sets the main parameter; the statistic moves up (rising) or down from
    // the low to the high value.
    std::function<void(ImageFilter&, double)> setMain;
    // These are the first and the second value tried, not the smaller and the larger: posterizing
    // goes from 12 levels to 3, and its count of distinct values is expected to fall.
    double low;
    double high;
    Statistic statistic;
    bool rising;
};

// Wraps a setter for one filter class so that it fits the common table. The cast is not checked at
// run time, so T must be the class named in the same row. T has to be spelled out by the caller,
// as it cannot be deduced from a lambda.
template<typename T>
std::function<void(ImageFilter&)> with(std::function<void(T&)> set)
{
    return [set](ImageFilter& filter) { set(static_cast<T&>(filter)); };
}

// Does the same for a member function taking one double; here T follows from the member pointer. A
// case that must set more than one value needs its own lambda instead.
template<typename T>
std::function<void(ImageFilter&, double)> main(void (T::*setter)(double))
{
    return [setter](ImageFilter& filter, double value) { (static_cast<T&>(filter).*setter)(value); };
}

template<typename T>
const ImageFilterClass* of()
{
    return &ImageFilterClass::of<T>();
}

// Builds a case without a moving statistic: the empty setMain makes the test leave out that stage,
// so the two zeros and the direction are not read.
RenderingCase plain(const ImageFilterClass* filterClass, std::function<void(ImageFilter&)> neutral = {},
                    std::function<void(ImageFilter&)> changing = {})
{
    return {filterClass, std::move(changing), std::move(neutral), {}, 0.0, 0.0, Statistic::none, true};
}

// Builds a case with a moving statistic. It leaves changing empty, so the defaults of the class
// must already alter the picture by more than the test's threshold.
RenderingCase moving(const ImageFilterClass* filterClass, std::function<void(ImageFilter&)> neutral,
                     std::function<void(ImageFilter&, double)> setMain, double low, double high, Statistic statistic,
                     bool rising)
{
    return {filterClass, {}, std::move(neutral), std::move(setMain), low, high, statistic, rising};
}

// The table needs one row per registered filter class, as the first test compares its size with
// the registry. It has 24 rows, which with the unfiltered picture fill the contact sheet's five by
// five tiles.
std::vector<RenderingCase> renderingCases()
{
    return {
        moving(of<GaussianBlurImageFilter>(), with<GaussianBlurImageFilter>([](auto& f) { f.setRadius(0.0); }),
               main(&GaussianBlurImageFilter::setRadius), 1.0, 6.0, Statistic::edgeEnergy, false),
        moving(of<MotionBlurImageFilter>(), with<MotionBlurImageFilter>([](auto& f) { f.setRadius(0.0); }),
               main(&MotionBlurImageFilter::setRadius), 2.0, 12.0, Statistic::edgeEnergy, false),
        plain(of<ColorControlsImageFilter>(), with<ColorControlsImageFilter>([](auto& f) {
                  // The neutral setter runs on the same filter object that the changing setter has
                  // altered before, so it must put back contrast and saturation and cannot rely on
                  // the defaults.
                  f.setBrightness(0.0);
                  f.setContrast(1.0);
                  f.setSaturation(1.0);
              }),
              with<ColorControlsImageFilter>([](auto& f) {
                  f.setContrast(1.4);
                  f.setSaturation(0.5);
              })),
        plain(of<ExposureAdjustImageFilter>(), with<ExposureAdjustImageFilter>([](auto& f) { f.setEv(0.0); })),
        plain(of<GammaAdjustImageFilter>(), with<GammaAdjustImageFilter>([](auto& f) { f.setPower(1.0); }),
              with<GammaAdjustImageFilter>([](auto& f) { f.setPower(2.2); })),
        plain(of<HighlightShadowAdjustImageFilter>(), with<HighlightShadowAdjustImageFilter>([](auto& f) {
                  f.setHighlightAmount(1.0);
                  f.setShadowAmount(0.0);
              }),
              with<HighlightShadowAdjustImageFilter>([](auto& f) {
                  f.setHighlightAmount(0.3);
                  f.setShadowAmount(0.8);
                  // The radius stays at 4 when the neutral values follow, so the two amounts alone
                  // have to leave the picture untouched.
                  f.setRadius(4.0);
              })),
        plain(of<HueAdjustImageFilter>(), with<HueAdjustImageFilter>([](auto& f) { f.setAngle(0.0); }),
              with<HueAdjustImageFilter>([](auto& f) { f.setAngle(2.0); })),
        plain(of<TemperatureAndTintImageFilter>(), with<TemperatureAndTintImageFilter>([](auto& f) {
                  f.setTemperature(6500.0);
                  f.setTint(0.0);
              }),
              with<TemperatureAndTintImageFilter>([](auto& f) {
                  f.setTemperature(4000.0);
                  f.setTint(20.0);
              })),
        plain(of<VibranceImageFilter>(), with<VibranceImageFilter>([](auto& f) { f.setAmount(0.0); })),
        plain(of<ColorInvertImageFilter>()),
        plain(of<ColorMonochromeImageFilter>(), with<ColorMonochromeImageFilter>([](auto& f) { f.setIntensity(0.0); })),
        moving(of<ColorPosterizeImageFilter>(), {}, main(&ColorPosterizeImageFilter::setLevels), 12.0, 3.0,
               Statistic::distinctValues, false),
        plain(of<PhotoEffectImageFilter>()),
        moving(of<SepiaToneImageFilter>(), with<SepiaToneImageFilter>([](auto& f) { f.setIntensity(0.0); }),
               main(&SepiaToneImageFilter::setIntensity), 0.2, 1.0, Statistic::redOverBlue, true),
        plain(of<VignetteImageFilter>(), with<VignetteImageFilter>([](auto& f) { f.setIntensity(0.0); })),
        moving(
            of<NoiseReductionImageFilter>(), with<NoiseReductionImageFilter>([](auto& f) {
                f.setNoiseLevel(0.0);
                f.setSharpness(0.0);
            }),
            [](ImageFilter& filter, double level) {
                // Two values are set, which main() cannot do. Holding sharpness at 0 keeps
                // sharpening from raising the edge energy that the growing noise level is expected
                // to lower.
                auto& noise = static_cast<NoiseReductionImageFilter&>(filter);
                noise.setNoiseLevel(level);
                noise.setSharpness(0.0);
            },
            0.01, 0.6, Statistic::edgeEnergy, false),
        moving(of<SharpenLuminanceImageFilter>(),
               with<SharpenLuminanceImageFilter>([](auto& f) { f.setSharpness(0.0); }),
               main(&SharpenLuminanceImageFilter::setSharpness), 0.2, 1.5, Statistic::edgeEnergy, true),
        moving(of<UnsharpMaskImageFilter>(), with<UnsharpMaskImageFilter>([](auto& f) { f.setIntensity(0.0); }),
               main(&UnsharpMaskImageFilter::setIntensity), 0.2, 1.5, Statistic::edgeEnergy, true),
        plain(of<BloomImageFilter>(), with<BloomImageFilter>([](auto& f) { f.setIntensity(0.0); })),
        plain(of<ComicEffectImageFilter>()),
        plain(of<CrystallizeImageFilter>()),
        plain(of<GloomImageFilter>(), with<GloomImageFilter>([](auto& f) { f.setIntensity(0.0); })),
        plain(of<PixellateImageFilter>()),
        plain(of<PointillizeImageFilter>()),
    };
}

// Reduces a rendered picture to the one number that a case compares at its two parameter values.
// Without a default label, a compiler can warn about an enumerator added later.
double measure(Statistic statistic, const VImage& image)
{
    switch (statistic) {
    case Statistic::edgeEnergy:
        return edgeEnergy(image);
    case Statistic::redOverBlue:
        return redOverBlue(image);
    case Statistic::distinctValues:
        return double(distinctValues(image));
    case Statistic::none:
        break;
    }
    return 0.0;
}

VImage render(const VImage& picture, std::shared_ptr<ImageFilter> filter)
{
    return applyingFilters(picture, {std::move(filter)});
}

// The contact sheet: each class over the fixture, at its defaults or, where
// they leave the picture as it is, at values that change it; labelled, five
// across.
void writeContactSheet(const VImage& picture, const QString& path)
{
    std::vector<VImage> tiles;
    const auto tileOf = [](const VImage& image, const QString& label) {
        // The text call reads its input as markup, so a label with & or < has to be escaped first.
        const VImage text = VImage::text(label.toHtmlEscaped().toUtf8().constData(),
                                         VImage::option()->set("font", "DejaVu Sans 9")->set("dpi", 96));
        // Text arrives as a mask with 255 for ink on 0. It is placed on a strip as wide as the
        // fixture, with 3 pixels above and below, and turned around by 255 - v to dark ink on
        // white.
        const VImage caption
            = text.embed(4, 3, fixtureWidth, text.height() + 6).linear(-1.0, 255.0).cast(VIPS_FORMAT_UCHAR);
        // Three equal bands let the caption be joined below a colour picture.
        const VImage captionColor = caption.bandjoin(caption).bandjoin(caption);
        return image.cast(VIPS_FORMAT_UCHAR).join(captionColor, VIPS_DIRECTION_VERTICAL);
    };
    tiles.push_back(tileOf(picture, QStringLiteral("Original")));
    for (const RenderingCase& testCase : renderingCases()) {
        std::shared_ptr<ImageFilter> filter = testCase.filterClass->make();
        if (testCase.changing)
            testCase.changing(*filter);
        tiles.push_back(tileOf(render(picture, filter), filter->filterName()));
    }
    // Gaps of 8 lie between the tiles: five tiles of 192 and four gaps make 992 pixels across, and
    // the margin added next brings the sheet to 1008.
    const VImage sheet = VImage::arrayjoin(
        tiles, VImage::option()->set("across", 5)->set("shim", 8)->set("background", std::vector<double>{255.0}));
    sheet.embed(8, 8, sheet.width() + 16, sheet.height() + 16, VImage::option()->set("extend", VIPS_EXTEND_WHITE))
        .write_to_file(path.toUtf8().constData());
}

class ImageFilterRenderingTest : public ::testing::Test
{
protected:
    // The imaging library has to be running before a picture is made. A fatal failure here keeps
    // the test body from running.
    void SetUp() override { ASSERT_TRUE(VipsImaging::start()); }
};

// A filter of a class whose operation the layer lacks, or whose operation
// gets an input of the wrong kind.
class BrokenImageFilter final : public ImageFilter
{
    TALVO_IMAGE_FILTER_CLASS(BrokenImageFilter, "Broken", "com.halvard.filter.broken")

public:
    explicit BrokenImageFilter(bool unknownOperation = true)
        : ImageFilter(nullptr, {}), m_unknownOperation(unknownOperation)
    {}
    // The flag picks the stage that fails. An unknown operation name is refused while the filter
    // is being created; a vector given as radius gets past creation and fails when the picture is
    // rendered. The two stages log different lines.
    std::optional<PlatformImageFilter> createFilter() const override
    {
        if (m_unknownOperation)
            return makeFilter(QStringLiteral("CIKaleidoscope"), {});
        return makeFilter(QStringLiteral("CIGaussianBlur"), {{ImageFilterInputKeys::radius, ImageFilterVector{1, 2}}});
    }

private:
    bool m_unknownOperation;
};

} // namespace

TEST_F(ImageFilterRenderingTest, EveryClassRendersItsStatisticsMoveAndNeutralValuesKeepThePicture)
{
    const VImage picture = makeFixture();
    const VImage translucent = makeFixture(true);
    const std::vector<RenderingCase> cases = renderingCases();
    // A fatal check, so that a class registered without a row in the table stops the test before
    // the loop.
    ASSERT_EQ(cases.size(), size_t(ImageFilterRegistry::shared().availableFilters.size()));
    for (const RenderingCase& testCase : cases) {
        SCOPED_TRACE(testCase.filterClass->filterTypeID().toStdString());
        // A fresh capture for each case makes the two counts at the end of the loop belong to this
        // filter alone, over all its renderings.
        LogCapture log;
        std::shared_ptr<ImageFilter> filter = testCase.filterClass->make();
        if (testCase.changing)
            testCase.changing(*filter);
        const VImage result = render(picture, filter);
        // An empty chain hands back the very same image object, so a different one shows that the
        // filter was really applied.
        EXPECT_NE(result.get_image(), picture.get_image());
        EXPECT_EQ(result.width(), picture.width());
        EXPECT_EQ(result.height(), picture.height());
        EXPECT_EQ(result.bands(), 3);
        EXPECT_EQ(result.format(), VIPS_FORMAT_FLOAT);
        EXPECT_TRUE(allFinite(result));
        EXPECT_GT(largestDifference(result, picture), 1.0) << "the filter changes the picture";

        // The transparent columns matter for the finite check: a filter that divides colours by an
        // opacity of 0 would leave infinities or values that are not numbers.
        const VImage withOpacity = render(translucent, filter);
        EXPECT_EQ(withOpacity.bands(), 4);
        EXPECT_TRUE(allFinite(withOpacity));

        if (testCase.neutral) {
            testCase.neutral(*filter);
            // The limit of 0.05 on a scale of 255 leaves room for rounding in floating point, not
            // for a visible change.
            EXPECT_LT(largestDifference(render(picture, filter), picture), 0.05);
        }
        if (testCase.setMain) {
            // The main parameter is moved after the neutral stage, on the same filter, so the
            // other parameters keep what that stage set. The statistic must move by at least 5
            // percent: from 100 it has to pass 105 when rising or drop under 95 when falling.
            testCase.setMain(*filter, testCase.low);
            const double low = measure(testCase.statistic, render(picture, filter));
            testCase.setMain(*filter, testCase.high);
            const double high = measure(testCase.statistic, render(picture, filter));
            if (testCase.rising)
                EXPECT_GT(high, low * 1.05);
            else
                EXPECT_LT(high, low * 0.95);
        }
        EXPECT_EQ(log.count(QStringLiteral("did not produce")), 0);
        EXPECT_EQ(log.count(QStringLiteral("Failed to")), 0);
    }
}

TEST_F(ImageFilterRenderingTest, InvertingTwiceIsTheIdentityAndPixellateMakesFlatBlocks)
{
    const VImage picture = makeFixture();
    const VImage twice = applyingFilters(
        picture, {std::make_shared<ColorInvertImageFilter>(), std::make_shared<ColorInvertImageFilter>()});
    EXPECT_LT(largestDifference(twice, picture), 0.01);
    const VImage translucent = makeFixture(true);
    const VImage invertedOnce = render(translucent, std::make_shared<ColorInvertImageFilter>());
    // Opacity must come through bit for bit, hence the exact 0 where colours get a tolerance.
    EXPECT_EQ(largestDifference(invertedOnce.extract_band(3), translucent.extract_band(3)), 0.0);

    auto pixellate = std::make_shared<PixellateImageFilter>();
    // The fixture is already flat in its bars and its lower part, with a share of about 0.67; the
    // gradient rows contribute nothing. This check makes sure that the next one has something to
    // prove.
    EXPECT_LT(flatShare(picture), 0.8);
    const VImage blocks = render(picture, pixellate);
    // Blocks of 8 leave 7 equal neighbour pairs out of 8. With blocks starting at column 6 there
    // are 24 borders among 191 pairs, giving 167 / 191 = 0.874, just under 7 / 8, which is why the
    // margin is needed.
    EXPECT_GE(flatShare(blocks), 7.0 / 8.0 - 0.02);
    // Every block is one colour: blocks of 8 anchored at 150, 150 start at 6.
    const VImage block = blocks.crop(6, 6, 8, 8);
    // The block's top left pixel is stretched over 8 by 8 and subtracted, so a result of 0 means
    // that all 64 pixels equal it.
    EXPECT_EQ((block - block.crop(0, 0, 1, 1).embed(0, 0, 8, 8, VImage::option()->set("extend", VIPS_EXTEND_COPY)))
                  .abs()
                  .max(),
              0.0);

    auto sepia = std::make_shared<SepiaToneImageFilter>();
    // Red and blue have equal means in the fixture, so its ratio is 1 and the toned picture must
    // come out above 1.2.
    EXPECT_GT(redOverBlue(render(picture, sepia)), redOverBlue(picture) * 1.2);
    auto posterize = std::make_shared<ColorPosterizeImageFilter>();
    EXPECT_LT(distinctValues(render(picture, posterize)), distinctValues(picture) / 4);
}

TEST_F(ImageFilterRenderingTest, EightBitPicturesStayEightBitAndTheContactSheetIsWritten)
{
    const VImage picture = makeFixture().cast(VIPS_FORMAT_UCHAR);
    auto blur = std::make_shared<GaussianBlurImageFilter>();
    blur->setRadius(0.0);
    const VImage kept = render(picture, blur);
    EXPECT_EQ(kept.format(), VIPS_FORMAT_UCHAR);
    EXPECT_EQ(kept.interpretation(), VIPS_INTERPRETATION_sRGB);
    // A blur of radius 0 leaves no room for a tolerance: converting to the working format and back
    // to bytes must restore each value exactly.
    EXPECT_EQ(largestDifference(kept, picture), 0.0);
    const VImage sixteen
        = render(picture.colourspace(VIPS_INTERPRETATION_RGB16), std::make_shared<SepiaToneImageFilter>());
    EXPECT_EQ(sixteen.format(), VIPS_FORMAT_USHORT);

    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-output");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/ImageFilterContactSheet.png");
    // A sheet left from an earlier run would let the reading below succeed even if nothing was
    // written.
    QFile::remove(path);
    writeContactSheet(picture, path);
    const VImage sheet = VImage::new_from_file(path.toUtf8().constData());
    EXPECT_GT(sheet.width(), 5 * fixtureWidth);
    EXPECT_GT(sheet.height(), 5 * fixtureHeight);
}

// Uses no fixture, so the names are compared without starting the imaging library. A name added to
// one list alone fails here.
TEST(ImageFilterOperations, TheKitNamesExactlyTheOperationsOfTheFilterLibrary)
{
    // The kit takes filter names without loading the library: both lists
    // must agree, or a filter would be refused or fail at rendering.
    EXPECT_EQ(PlatformImageFilter::availableNames(), VipsImageOperations::operationNames());
}

TEST_F(ImageFilterRenderingTest, FailuresReturnThePictureWithTheirLogLines)
{
    const VImage picture = makeFixture();
    // With no filters the same image object comes back, not an equal copy.
    EXPECT_EQ(applyingFilters(picture, {}).get_image(), picture.get_image());

    {
        LogCapture log;
        const VImage passed = applyingFilters(picture, {std::make_shared<BrokenImageFilter>()});
        // Counted before the second chain runs, because that chain contains the broken filter too
        // and would log again.
        EXPECT_EQ(log.count(QStringLiteral("Failed to create CIKaleidoscope.")), 1);
        EXPECT_LT(largestDifference(passed, picture), 0.01);
        // The other filters of the chain still run.
        const VImage inverted = applyingFilters(
            picture, {std::make_shared<BrokenImageFilter>(), std::make_shared<ColorInvertImageFilter>()});
        // Inverting moves dark and light samples far apart, so a difference above 100 shows that
        // the second filter did its work after the first was skipped.
        EXPECT_GT(largestDifference(inverted, picture), 100.0);
    }
    {
        LogCapture log;
        const VImage kept = applyingFilters(picture, {std::make_shared<BrokenImageFilter>(false)});
        EXPECT_EQ(log.count(QStringLiteral("Filter com.halvard.filter.broken did not produce an output image.")), 1);
        EXPECT_LT(largestDifference(kept, picture), 0.01);
    }
    {
        // A value that is no number fails the operation, not the picture.
        auto blur = std::make_shared<GaussianBlurImageFilter>();
        blur->setRadius(std::nan(""));
        LogCapture log;
        const VImage kept = applyingFilters(picture, {blur});
        EXPECT_EQ(log.count(QStringLiteral("Filter com.halvard.filter.gaussian.blur did not produce an output image.")),
                  1);
        EXPECT_LT(largestDifference(kept, picture), 0.01);
    }
    {
        LogCapture log;
        // A default-constructed image holds a null pointer, and the same null must come back
        // without a crash.
        const VImage none;
        EXPECT_EQ(applyingFilters(none, {std::make_shared<ColorInvertImageFilter>()}).get_image(), nullptr);
        EXPECT_EQ(log.count(QStringLiteral("Cannot get CGImage from an empty picture.")), 1);
    }
    {
        // Samples that are complex numbers give no colours to read.
        const VImage complex = VImage::black(8, 6).cast(VIPS_FORMAT_COMPLEX);
        LogCapture log;
        const VImage result = applyingFilters(complex, {std::make_shared<ColorInvertImageFilter>()});
        // The input object itself is returned here, since no colours could be read to start the
        // chain.
        EXPECT_EQ(result.get_image(), complex.get_image());
        EXPECT_EQ(log.count(QStringLiteral("Cannot get CGImage from a picture of 8 × 6 pixels.")), 1);
    }
}
