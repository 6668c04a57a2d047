/*
 * Checks the whole-number arithmetic of Resolution: fitting into a box, cutting to a multiple,
 * converting from QSizeF and multiplying by a factor. Fractions are cut off, not rounded,
 * throughout. The last test sends a size through encoded(), JSON text and decoded(), then hands
 * decoded() faulty maps and expects a CodingError. The tests share no state.
 */
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/Resolution.h"

#include "TestPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

TEST(Resolution, FitsOnlyWhenStrictlySmallerInBothDimensions)
{
    const Resolution box(1280, 720);
    EXPECT_FALSE(Resolution(1280, 720).fits(box));
    EXPECT_TRUE(Resolution(1279, 719).fits(box));
    // One equal side is enough to refuse: the width is smaller here, but the height is not.
    EXPECT_FALSE(Resolution(1279, 720).fits(box));
}

TEST(Resolution, FittingKeepsTheAspectAndRoundsDown)
{
    struct Case
    {
        Resolution source;
        Resolution box;
        bool scalesUp;
        Resolution expected;
    };
    // The tighter side sets the factor. For 1919x1079 into 1280x720 that is the width, 1280/1919,
    // so the height comes to 719.7 and is cut to 719. Without scalesUp the factor stops at 1,
    // which leaves 720x576 unchanged in the larger box.
    const Case cases[] = {
        {{1920, 1080}, {1280, 720}, false, {1280, 720}},
        {{1919, 1079}, {1280, 720}, false, {1280, 719}},
        {{1440, 1080}, {1280, 720}, false, {960, 720}},
        {{1080, 1920}, {1280, 720}, false, {405, 720}},
        {{720, 576}, {1280, 720}, false, {720, 576}},
        {{720, 576}, {1024, 576}, false, {720, 576}},
        {{640, 480}, {1920, 1080}, true, {1440, 1080}},
        {{1000, 500}, {1920, 1080}, true, {1920, 960}},
        // A box or a source without area leaves the source alone.
        {{640, 480}, {0, 720}, true, {640, 480}},
        {{0, 0}, {1920, 1080}, true, {0, 0}},
        {{0, 480}, {1920, 1080}, true, {0, 480}},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(testCase.source.fitting(testCase.box, testCase.scalesUp), testCase.expected)
            << testing::PrintToString(testCase.source) << " into " << testing::PrintToString(testCase.box);
    }
}

TEST(Resolution, EnsuringDimensionsRoundsDownToTheMultiple)
{
    const Resolution size(1001, 721);
    EXPECT_EQ(size.ensuringDimensions(1), size);
    EXPECT_EQ(size.ensuringDimensions(2), Resolution(1000, 720));
    // 1001 holds 62 whole sixteens, giving 992, and 721 holds 45, giving 720.
    EXPECT_EQ(size.ensuringDimensions(16), Resolution(992, 720));
    EXPECT_EQ(size.ensuringDimensions(3), Resolution(999, 720));
    // A side smaller than the multiple drops to 0, so the result can have no area.
    EXPECT_EQ(Resolution(1, 1).ensuringEvenDimensions(), Resolution(0, 0));
    // A multiple of 0 (from a damaged format) keeps the size.
    EXPECT_EQ(size.ensuringDimensions(0), size);
}

TEST(Resolution, SizesConvertRoundingDownAndRefusingWhatIsNoNumber)
{
    EXPECT_EQ(Resolution::fromSize(QSizeF(1919.9, 1080.2)), Resolution(1919, 1080));
    // Only the side that can't be converted becomes 0; the other keeps its value.
    EXPECT_EQ(Resolution::fromSize(QSizeF(std::numeric_limits<double>::infinity(), 10)), Resolution(0, 10));
    EXPECT_EQ(Resolution::fromSize(QSizeF(std::nan(""), 1e30)), Resolution(0, 0));

    EXPECT_TRUE(Resolution(1920, 1080) == QSizeF(1920.0, 1080.0));
    EXPECT_TRUE(QSizeF(1920.0, 1080.0) == Resolution(1920, 1080));
    EXPECT_FALSE(Resolution(1920, 1080) == QSizeF(1920.5, 1080.0));
}

TEST(Resolution, ProductsTruncateAndSaturate)
{
    EXPECT_EQ(Resolution(1920, 1080) * 0.5, Resolution(960, 540));
    EXPECT_EQ(Resolution(3, 3) * 0.9, Resolution(2, 2));
    EXPECT_EQ(Resolution(1920, 1080) * std::nan(""), Resolution(0, 0));
    // A product that is too large stops at the limit, whereas fromSize() turns an oversized side
    // into 0.
    EXPECT_EQ(Resolution(1920, 1080) * 1e300, Resolution::resolutionWithoutLimits());
    EXPECT_EQ(Resolution(2, 3) * qint64(4), Resolution(8, 12));
    EXPECT_EQ(Resolution::resolutionWithoutLimits() * qint64(2), Resolution::resolutionWithoutLimits());
}

TEST(Resolution, CodedFormRoundTripsThroughJSON)
{
    const Resolution resolution(1920, 1080);
    const QVariantMap encoded = resolution.encoded();
    EXPECT_EQ(encoded.firstKey(), QStringLiteral("height"));
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(encoded)).toJson();
    EXPECT_EQ(Resolution::decoded(QJsonDocument::fromJson(json).object().toVariantMap()), resolution);

    try {
        // The error is caught by hand because its kind and path matter: the path must name the
        // absent key.
        Resolution::decoded({{QStringLiteral("height"), 1080}});
        FAIL() << "a missing width decoded";
    } catch (const CodingError& error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::keyNotFound);
        EXPECT_EQ(error.codingPath(), QStringList {QStringLiteral("width")});
    }
    EXPECT_THROW(Resolution::decoded({{QStringLiteral("height"), 1080}, {QStringLiteral("width"), QStringLiteral("1920")}}),
                 CodingError);
    // A fractional height is refused, not cut to 1080.
    EXPECT_THROW(Resolution::decoded({{QStringLiteral("height"), 1080.5}, {QStringLiteral("width"), 1920}}),
                 CodingError);
}
