/*
 * Checks the image filter classes by their registry, stored form, platform operation, value hash
 * and change signal. A filter is written by dictionaryRepresentation() and read back by
 * ImageFilter::filter(), which picks the class by the filterTypeID entry and carries the id over.
 * ImageFilterClass::make() builds one given class, either new with its defaults or from a
 * dictionary. Type IDs, keys and operation names are compared as literal text, so renaming one of
 * those listed fails here.
 */
#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorAdjustmentImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ImageFilterRegistry.h"
#include "TalvoKit/Arguments/ImageFilters/SharpenImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/StylizeImageFilters.h"

#include "HVCore/Concurrency/Observable.h"
#include "HVCore/tests/LogCapture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Upper-case hexadecimal digits without braces. QUuid::toString() gives lower case and braces by
// default, so its plain result would not match.
const QRegularExpression uuidText(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// Reads a dictionary without naming a class: its type ID picks one. The result is null if the id
// or the type can't be used.
std::unique_ptr<ImageFilter> restored(const QVariantMap& dictionary)
{
    return ImageFilter::filter(dictionary);
}

// Adds a well-formed id, so that a case fails or passes by its other entries alone. The map is
// taken by value and the caller's own stays as it was; an id already in it is replaced.
QVariantMap withID(QVariantMap dictionary)
{
    dictionary.insert(QStringLiteral("id"), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    return dictionary;
}

} // namespace

TEST(ImageFilterRegistry, ListsTheClassesInOrderWithTheirIdentifiersAndNames)
{
    // The order of the rows counts, as they are compared with the registry by index. Stored
    // dictionaries find their class by these type IDs, so after a change to one of them, a
    // dictionary written earlier no longer gives a filter.
    const struct
    {
        const char* typeID;
        const char* name;
    } expected[] = {
        {"com.halvard.filter.gaussian.blur", "Gaussian Blur"},
        {"com.halvard.filter.motion.blur", "Motion Blur"},
        {"com.halvard.filter.color.controls", "Color Controls"},
        {"com.halvard.filter.exposure.adjust", "Exposure"},
        {"com.halvard.filter.gamma.adjust", "Gamma"},
        {"com.halvard.filter.highlight.shadow.adjust", "Highlights & Shadows"},
        {"com.halvard.filter.hue.adjust", "Hue"},
        {"com.halvard.filter.temperature.and.tint", "Temperature & Tint"},
        {"com.halvard.filter.vibrance", "Vibrance"},
        {"com.halvard.filter.color.invert", "Invert Colors"},
        {"com.halvard.filter.color.monochrome", "Monochrome"},
        {"com.halvard.filter.color.posterize", "Posterize"},
        {"com.halvard.filter.photo.effect", "Photo Effect"},
        {"com.halvard.filter.sepia.tone", "Sepia"},
        {"com.halvard.filter.vignette", "Vignette"},
        {"com.halvard.filter.noise.reduction", "Noise Reduction"},
        {"com.halvard.filter.sharpen.luminance", "Sharpen"},
        {"com.halvard.filter.unsharp.mask", "Unsharp Mask"},
        {"com.halvard.filter.bloom", "Bloom"},
        {"com.halvard.filter.comic.effect", "Comic Effect"},
        {"com.halvard.filter.crystallize", "Crystallize"},
        {"com.halvard.filter.gloom", "Gloom"},
        {"com.halvard.filter.pixellate", "Pixellate"},
        {"com.halvard.filter.pointillize", "Pointillize"},
    };
    const QList<const ImageFilterClass*>& classes = ImageFilterRegistry::shared().availableFilters;
    // Fatal, because the loop uses the registry's index to read the expected rows.
    ASSERT_EQ(classes.size(), qsizetype(std::size(expected)));
    for (qsizetype index = 0; index < classes.size(); ++index) {
        SCOPED_TRACE(expected[index].typeID);
        EXPECT_EQ(classes[index]->filterTypeID(), QString::fromUtf8(expected[index].typeID));
        EXPECT_EQ(classes[index]->filterName(), QString::fromUtf8(expected[index].name));
        // Every class offers a platform operation under its own name.
        EXPECT_TRUE(classes[index]->make()->createFilter().has_value());
    }
}

TEST(ImageFilter, EveryClassRoundTripsItsDictionaryForm)
{
    for (const ImageFilterClass* filterClass : ImageFilterRegistry::shared().availableFilters) {
        SCOPED_TRACE(filterClass->filterTypeID().toStdString());
        const std::unique_ptr<ImageFilter> filter = filterClass->make();
        // Two new filters of the same class must differ in id.
        EXPECT_NE(filterClass->make()->id(), filter->id());
        const PersistedDictionary dictionary = filter->dictionaryRepresentation();
        EXPECT_TRUE(uuidText.match(dictionary.value(QStringLiteral("id")).toString()).hasMatch());
        EXPECT_EQ(dictionary.value(QStringLiteral("filterTypeID")).toString(), filterClass->filterTypeID());

        const std::unique_ptr<ImageFilter> reread = restored(dictionary);
        ASSERT_NE(reread, nullptr);
        // Compared by address: the filter that was read back must point to the very class object
        // that the registry lists.
        EXPECT_EQ(&reread->filterClass(), filterClass);
        EXPECT_EQ(reread->id(), filter->id());
        // The filter read back has the same id, values and dictionary, and still isn't equal to
        // the first one. Equality is therefore no test for equal settings; valueHash() on the next
        // line is.
        EXPECT_FALSE(*reread == *filter);
        EXPECT_EQ(reread->valueHash(), filter->valueHash());
        EXPECT_EQ(reread->dictionaryRepresentation(), dictionary);
    }
}

TEST(ImageFilter, DefaultsAndStoredForms)
{
    MotionBlurImageFilter motion;
    // The id is new for each object, so it is taken from the filter itself and the other entries
    // are written out. Comparing whole dictionaries also catches a key too many.
    PersistedDictionary expected{{QStringLiteral("id"), motion.dictionaryRepresentation().value(QStringLiteral("id"))},
                                 {QStringLiteral("filterTypeID"), QStringLiteral("com.halvard.filter.motion.blur")},
                                 {QStringLiteral("radius"), 20.0},
                                 {QStringLiteral("angle"), 0.0}};
    EXPECT_EQ(motion.dictionaryRepresentation(), expected);
    EXPECT_EQ(NoiseReductionImageFilter().dictionaryRepresentation().value(QStringLiteral("noiseLevel")), 0.02);
    // Two entries are the id and the type ID: a filter without parameters stores nothing else.
    EXPECT_EQ(ComicEffectImageFilter().dictionaryRepresentation().size(), 2);
    EXPECT_EQ(ColorInvertImageFilter().dictionaryRepresentation().size(), 2);
    const ColorControlsImageFilter controls;
    EXPECT_EQ(controls.brightness(), 0.0);
    EXPECT_EQ(controls.contrast(), 1.0);
    EXPECT_EQ(controls.saturation(), 1.0);
    EXPECT_EQ(ExposureAdjustImageFilter().ev(), 0.5);
    EXPECT_EQ(VibranceImageFilter().amount(), 0.5);
    EXPECT_EQ(SharpenLuminanceImageFilter().radius(), 1.69);

    PhotoEffectImageFilter effect;
    effect.setEffect(PhotoEffectImageFilter::Effect::transfer);
    // An effect is stored by its lower-case name, while the platform operation carries the same
    // word with a capital: "transfer" goes with CIPhotoEffectTransfer.
    EXPECT_EQ(effect.dictionaryRepresentation().value(QStringLiteral("effect")), QStringLiteral("transfer"));
    EXPECT_EQ(effect.createFilter()->name(), QStringLiteral("CIPhotoEffectTransfer"));
    // The labels are collected in the order of allCases(), so the comparison fixes that order too.
    QStringList labels;
    for (const PhotoEffectImageFilter::Effect& each : PhotoEffectImageFilter::Effect::allCases())
        labels.append(each.label());
    EXPECT_EQ(labels, (QStringList{"Chrome", "Fade", "Instant", "Mono", "Noir", "Process", "Tonal", "Transfer"}));
}

// A parameter that is missing or can't be read as a number becomes 0, not the class's default: new
// color controls have a contrast of 1.0, but those read from a dictionary without the key have
// 0.0. Text that holds a number is converted, so "1.5" gives 1.5, while "high" and a list give 0.
// A stored form must therefore hold each parameter if the filter is to come back the same.
TEST(ImageFilter, ParametersReadLenientlyAsZero)
{
    const QString controls = QStringLiteral("com.halvard.filter.color.controls");
    const struct
    {
        QVariant contrast; // invalid: absent
        double expected;
    } cases[] = {
        {QVariant(), 0.0},        {QStringLiteral("1.5"), 1.5}, {2, 2.0}, {QStringLiteral("high"), 0.0},
        {QVariantList{1.0}, 0.0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.contrast.toString().toStdString());
        QVariantMap dictionary = withID({{QStringLiteral("filterTypeID"), controls}});
        // An invalid variant leaves the key out of the dictionary instead of storing an empty
        // value under it.
        if (testCase.contrast.isValid())
            dictionary.insert(QStringLiteral("contrast"), testCase.contrast);
        const auto filter = restored(dictionary);
        ASSERT_NE(filter, nullptr);
        // The cast relies on the type ID set above, which makes ImageFilter::filter() build this
        // class.
        EXPECT_EQ(static_cast<ColorControlsImageFilter&>(*filter).contrast(), testCase.expected);
        // No case here stores a saturation, so it reads as 0 each time, although a new filter
        // starts at 1.
        EXPECT_EQ(static_cast<ColorControlsImageFilter&>(*filter).saturation(), 0.0);
    }

    // With the class given, the dictionary needs no type ID: this one holds just an id.
    const auto highlights = ImageFilterClass::of<HighlightShadowAdjustImageFilter>().make(withID({}));
    ASSERT_NE(highlights, nullptr);
    EXPECT_EQ(static_cast<HighlightShadowAdjustImageFilter&>(*highlights).highlightAmount(), 0.0);
    const auto bloom = ImageFilterClass::of<BloomImageFilter>().make(withID({{QStringLiteral("intensity"), "0.8"}}));
    EXPECT_EQ(static_cast<BloomImageFilter&>(*bloom).intensity(), 0.8);
    EXPECT_EQ(static_cast<BloomImageFilter&>(*bloom).radius(), 0.0);
    // A class made from another class's dictionary takes the keys it knows.
    GaussianBlurImageFilter blur;
    blur.setRadius(4.0);
    // The dictionary still names the Gaussian blur as its type, and make() doesn't refuse it. The
    // radius of 4 and the id are both taken over, so two filters of different classes now share
    // one id.
    const auto pointillize = ImageFilterClass::of<PointillizeImageFilter>().make(blur.dictionaryRepresentation());
    ASSERT_NE(pointillize, nullptr);
    EXPECT_EQ(static_cast<PointillizeImageFilter&>(*pointillize).radius(), 4.0);
    EXPECT_EQ(pointillize->id(), blur.id());
}

TEST(ImageFilter, BadDictionariesGiveNoFilterAndTheirLogLines)
{
    const QString sepia = QStringLiteral("com.halvard.filter.sepia.tone");
    // Each case has a single fault, so the log line expected can be put down to it. An id or type
    // given as a number counts as missing; it isn't converted, unlike parameter values. The type
    // with a capital G shows that type IDs are matched with regard to case.
    const struct
    {
        const char* label;
        QVariantMap dictionary;
        const char* logLine;
    } cases[] = {
        {"no id", {{QStringLiteral("filterTypeID"), sepia}}, "No ID in: "},
        {"numeric id", {{QStringLiteral("filterTypeID"), sepia}, {QStringLiteral("id"), 7}}, "No ID in: "},
        {"id not a UUID",
         {{QStringLiteral("filterTypeID"), sepia}, {QStringLiteral("id"), QStringLiteral("0F8FAD5B-D9CB")}},
         "No ID in: "},
        {"no type", withID({{QStringLiteral("intensity"), 1.0}}), "No filter type ID in "},
        {"numeric type", withID({{QStringLiteral("filterTypeID"), 3}}), "No filter type ID in "},
        {"unknown type", withID({{QStringLiteral("filterTypeID"), QStringLiteral("com.halvard.filter.Gaussian.blur")}}),
         "No filter with ID com.halvard.filter.Gaussian.blur"},
        {"another unknown type",
         withID({{QStringLiteral("filterTypeID"), QStringLiteral("com.halvard.filter.emboss")}}),
         "No filter with ID com.halvard.filter.emboss"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A new capture for each case, opened before the dictionary is read, so the count of 1
        // covers this case's line alone.
        LogCapture log;
        EXPECT_EQ(restored(testCase.dictionary), nullptr);
        EXPECT_EQ(log.count(QString::fromUtf8(testCase.logLine)), 1);
    }
}

// An effect that can't be read doesn't cost the whole filter, as a bad id or type does: the filter
// is made with the mono effect and a line is logged.
TEST(ImageFilter, UnknownPhotoEffectFallsBackToMono)
{
    const QString type = QStringLiteral("com.halvard.filter.photo.effect");
    // "Mono" with a capital is not a known name, but the fallback happens to be mono as well. The
    // effect alone can't tell the two apart; the expected number of log lines does.
    const struct
    {
        QVariant effect;
        PhotoEffectImageFilter::Effect expected;
        int fallbackLines;
    } cases[] = {
        {QStringLiteral("Mono"), PhotoEffectImageFilter::Effect::mono, 1},
        {QStringLiteral("noir"), PhotoEffectImageFilter::Effect::noir, 0},
        {QVariant(), PhotoEffectImageFilter::Effect::mono, 1},
        {4, PhotoEffectImageFilter::Effect::mono, 1},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.effect.toString().toStdString());
        QVariantMap dictionary = withID({{QStringLiteral("filterTypeID"), type}});
        if (testCase.effect.isValid())
            dictionary.insert(QStringLiteral("effect"), testCase.effect);
        LogCapture log;
        const auto filter = restored(dictionary);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(static_cast<PhotoEffectImageFilter&>(*filter).effect(), testCase.expected);
        // The message is checked by its beginning and its end, which leaves the text between them
        // free.
        EXPECT_EQ(log.count(QStringLiteral("Unknown photo effect in ")), testCase.fallbackLines);
        EXPECT_EQ(log.count(QStringLiteral(", falling back to default.")), testCase.fallbackLines);
    }
}

TEST(ImageFilter, CreateFilterNamesTheOperationAndSetsItsInputsInOrder)
{
    using Input = PlatformImageFilter::Input;
    TemperatureAndTintImageFilter temperature;
    temperature.setTemperature(5000.0);
    temperature.setTint(10.0);
    ColorPosterizeImageFilter posterize;
    HueAdjustImageFilter hue;
    hue.setAngle(3.14159);
    // Temperature 5000 and tint 10 reach the operation together as one target vector, {5000, 10}.
    // The neutral vector {6500, 0} beside it is set by neither call.
    const struct
    {
        const char* label;
        // Held by value, since several cases make the operation from a temporary filter that is
        // gone before the loop reads it.
        std::optional<PlatformImageFilter> made;
        const char* name;
        // A list and not a map, so the comparison covers the order of the inputs as well as their
        // names and values. An operation without parameters has an empty one.
        QList<Input> inputs;
    } cases[] = {
        {"temperature",
         temperature.createFilter(),
         "CITemperatureAndTint",
         {{"inputNeutral", ImageFilterVector{6500.0, 0.0}}, {"inputTargetNeutral", ImageFilterVector{5000.0, 10.0}}}},
        {"posterize", posterize.createFilter(), "CIColorPosterize", {{"inputLevels", 6.0}}},
        {"invert", ColorInvertImageFilter().createFilter(), "CIColorInvert", {}},
        {"unsharp",
         UnsharpMaskImageFilter().createFilter(),
         "CIUnsharpMask",
         {{"inputRadius", 2.5}, {"inputIntensity", 0.5}}},
        {"noise",
         NoiseReductionImageFilter().createFilter(),
         "CINoiseReduction",
         {{"inputNoiseLevel", 0.02}, {"inputSharpness", 0.4}}},
        {"monochrome",
         ColorMonochromeImageFilter().createFilter(),
         "CIColorMonochrome",
         {{"inputColor", ImageFilterColor{0.6, 0.45, 0.3}}, {"inputIntensity", 1.0}}},
        {"hue", hue.createFilter(), "CIHueAdjust", {{"inputAngle", 3.14159}}},
        {"gamma", GammaAdjustImageFilter().createFilter(), "CIGammaAdjust", {{"inputPower", 1.0}}},
        {"comic", ComicEffectImageFilter().createFilter(), "CIComicEffect", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Fatal, because the lines after it dereference the operation.
        ASSERT_TRUE(testCase.made.has_value());
        EXPECT_EQ(testCase.made->name(), QString::fromUtf8(testCase.name));
        EXPECT_EQ(testCase.made->inputs(), testCase.inputs);
    }
}

TEST(ImageFilter, ValueHashFollowsTypeValuesAndOrderNotIdentity)
{
    VignetteImageFilter positive;
    VignetteImageFilter negative;
    positive.setIntensity(0.0);
    // Negative zero equals zero but has a different sign bit. A hash taken from the raw bytes
    // would tell two filters with equal values apart.
    negative.setIntensity(-0.0);
    EXPECT_EQ(positive.valueHash(), negative.valueHash());
    EXPECT_NE(positive.id(), negative.id());
    EXPECT_FALSE(positive == negative);

    BloomImageFilter bloom;
    GloomImageFilter gloom;
    EXPECT_NE(bloom.valueHash(), gloom.valueHash());

    auto sepia = std::make_shared<SepiaToneImageFilter>();
    auto blur = std::make_shared<GaussianBlurImageFilter>();
    // Kept for the comparisons below. The same two filters in reverse order, or the first one
    // alone, must hash differently, while new objects with the same defaults must give this value
    // again, since ids don't enter the hash.
    const std::size_t chain = ImageFilter::valueHash({sepia, blur});
    EXPECT_NE(ImageFilter::valueHash({blur, sepia}), chain);
    EXPECT_EQ(
        ImageFilter::valueHash({std::make_shared<SepiaToneImageFilter>(), std::make_shared<GaussianBlurImageFilter>()}),
        chain);
    EXPECT_NE(ImageFilter::valueHash({sepia}), chain);
    // An empty chain can be hashed too and gives the same value each time.
    EXPECT_EQ(ImageFilter::valueHash({}), ImageFilter::valueHash({}));
    // The list holds shared pointers, so hashing the same two filters again sees the new radius. A
    // new blur starts at 10, so 11 is a real change.
    blur->setRadius(11.0);
    EXPECT_NE(ImageFilter::valueHash({sepia, blur}), chain);

    PhotoEffectImageFilter chrome;
    PhotoEffectImageFilter noir;
    chrome.setEffect(PhotoEffectImageFilter::Effect::chrome);
    noir.setEffect(PhotoEffectImageFilter::Effect::noir);
    EXPECT_NE(chrome.valueHash(), noir.valueHash());
}

TEST(ImageFilter, ChangedOnlyOnARealChange)
{
    GaussianBlurImageFilter blur;
    QSignalSpy changes(&blur, &ImageFilter::changed);
    // A new blur already has the radius 10, so setting it again sends no signal. Setting 12.5 then
    // sends exactly one.
    blur.setRadius(10.0);
    EXPECT_EQ(changes.count(), 0);
    blur.setRadius(12.5);
    EXPECT_EQ(changes.count(), 1);
    PhotoEffectImageFilter effect;
    QSignalSpy effectChanges(&effect, &ImageFilter::changed);
    // A new photo effect starts as mono, so of these two calls only the one to fade sends the
    // signal.
    effect.setEffect(PhotoEffectImageFilter::Effect::mono);
    effect.setEffect(PhotoEffectImageFilter::Effect::fade);
    EXPECT_EQ(effectChanges.count(), 1);

    // Observers of a parameter follow it.
    QList<double> seen;
    // The handle stays in a named variable to the end of the test, so it is still there when the
    // second value is due.
    const HV::Observable::Observation observation
        = HV::Observable::observe(&blur, &ImageFilter::changed, &GaussianBlurImageFilter::radius,
                                  [&](GaussianBlurImageFilter*, double radius) { seen.append(radius); });
    // The observer first gets the present value, 12.5, although nothing has changed since it was
    // attached. The test waits for that value before it sets 3.0, so that the two can't run
    // together into one. Waiting with qWaitFor keeps the event loop going, which gives a queued
    // delivery its turn.
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 5000));
    blur.setRadius(3.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen, (QList<double>{12.5, 3.0}));
}
