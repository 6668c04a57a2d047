/*
 * Checks how a Crop is read from automation text, dictionaries and floating-point values, and how
 * it becomes an FFmpeg crop filter. Refusal takes a different form on each route:
 * fromAutomationParameter and fromDictionary return nullopt, decoded throws CodingError, and
 * crop() throws CropError with a reason. The final test hands a filter text to FFmpeg, so the
 * rounded size is checked on a real frame as well as in the text.
 */
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/Crop.h"
#include "TalvoKit/Values/CropError.h"

#include "FFmpegTestSupport.h"
#include "TestPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Crop, AutomationTextKeepsTheFourNumbers)
{
    struct Case
    {
        const char* text;
        std::optional<Crop> expected;
    };
    // The results fit one rule: fields that are not whole 64-bit numbers drop out, and exactly
    // four must remain. "10;20;abc;640;360" keeps four, while " 10" with its blank, a lone "+" and
    // the twenty-digit number each leave three.
    const Case cases[] = {
        {"10;20;640;360", Crop(10, 20, 640, 360)},
        {"+10;-20;640;360", Crop(10, -20, 640, 360)},
        {"10;20;abc;640;360", Crop(10, 20, 640, 360)},
        {"10;;20;640;360", Crop(10, 20, 640, 360)},
        {" 10;20;640;360", std::nullopt},
        {"10;20;640", std::nullopt},
        {"10;20;640;360;5", std::nullopt},
        {"10,20,640,360", std::nullopt},
        {"10;20;640;99999999999999999999", std::nullopt},
        {"10;20;640;+", std::nullopt},
    };
    for (const Case& testCase : cases) {
        // The capture spans only the call and ends before the expectations, because GoogleTest
        // reports failures on standard output too.
        testing::internal::CaptureStdout();
        const auto crop = Crop::fromAutomationParameter(QString::fromUtf8(testCase.text));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(crop, testCase.expected) << testCase.text;
        if (testCase.expected)
            EXPECT_EQ(printed, "") << testCase.text;
        else
            EXPECT_EQ(printed, "Invalid number of components for a crop: '" + std::string(testCase.text) + "'\n");
    }
}

TEST(Crop, DictionaryAndCodedFormsCarryTheSameIntegers)
{
    const Crop crop(10, 20, 640, 360);
    const QVariantMap dictionary = crop.dictionaryRepresentation();
    EXPECT_EQ(dictionary, crop.encoded());
    // A QVariantMap keeps its keys sorted, so they come alphabetically and not in the order of the
    // constructor.
    EXPECT_EQ(dictionary.keys(), (QStringList {"height", "width", "x", "y"}));

    // Through JSON (the helper's image payload) the entries stay integers.
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson();
    const QVariantMap read = QJsonDocument::fromJson(json).object().toVariantMap();
    EXPECT_EQ(Crop::fromDictionary(read), crop);
    EXPECT_EQ(Crop::decoded(read), crop);

    // Entries with unknown keys are ignored.
    QVariantMap extra = dictionary;
    extra.insert(QStringLiteral("label"), QStringLiteral("face"));
    EXPECT_EQ(Crop::fromDictionary(extra), crop);

    QVariantMap withoutHeight = dictionary;
    withoutHeight.remove(QStringLiteral("height"));
    EXPECT_EQ(Crop::fromDictionary(withoutHeight), std::nullopt);
    EXPECT_THROW(Crop::decoded(withoutHeight), CodingError);

    // A number stored as text is refused, although QVariant itself could convert "640".
    QVariantMap textWidth = dictionary;
    textWidth.insert(QStringLiteral("width"), QStringLiteral("640"));
    EXPECT_EQ(Crop::fromDictionary(textWidth), std::nullopt);
    EXPECT_THROW(Crop::decoded(textWidth), CodingError);
}

TEST(Crop, FloatingPointValuesTruncate)
{
    EXPECT_EQ(Crop::fromFrame(QRectF(10.9, 20.2, 100.7, 50.99)), Crop(10, 20, 100, 50));
    // A rectangle with negative sides is normalised first: 110 - 100 gives x = 10 and 70 - 50
    // gives y = 20.
    EXPECT_EQ(Crop::fromFrame(QRectF(110, 70, -100, -50)), Crop(10, 20, 100, 50));
    EXPECT_EQ(Crop(10, 20, 100, 50).applying(1.5), Crop(15, 30, 150, 75));
    // NaN becomes 0 and values beyond 64 bits stop at the nearest limit; a plain C++ cast of them
    // would be undefined.
    EXPECT_EQ(Crop::fromFloatingPoint(std::nan(""), 1e300, -1e300, 2.9),
              Crop(0, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 2));
    EXPECT_EQ(Crop(1, 2, 3, 4).resolution(), Resolution(3, 4));
}

TEST(Crop, FilterTextsFollowTheWorkedExamples)
{
    const Crop crop(100, 50, 1001, 721);
    const Resolution frame(1920, 1080);
    // Width and height are rounded down to the multiple. With 16, 1001 becomes 62 × 16 = 992 and
    // 721 becomes 45 × 16 = 720.
    EXPECT_EQ(crop.crop(frame, frame, 2), QStringLiteral("crop=1000:720:100:50"));
    EXPECT_EQ(crop.crop(frame, frame, 16), QStringLiteral("crop=992:720:100:50"));
    EXPECT_EQ(crop.crop(frame, frame, 1), QStringLiteral("crop=1001:721:100:50"));
    // The third size rescales the crop before rounding: 1440 / 1920 = 0.75 turns x = 100 into 75
    // and the width 1001 into 750.75, hence 750. The height of the frame is unchanged, so y stays
    // 50.
    EXPECT_EQ(crop.crop(frame, frame, Resolution(1440, 1080), 2), QStringLiteral("crop=750:720:75:50"));
    EXPECT_EQ(crop.arguments(frame, frame, 2), (QStringList {"-vf", "crop=1000:720:100:50"}));
    EXPECT_EQ(crop.arguments(frame, frame, Resolution(1440, 1080), 2), (QStringList {"-vf", "crop=750:720:75:50"}));
    // A zero original width cannot be converted: the plain text stands.
    EXPECT_EQ(crop.crop(frame, Resolution(0, 0), Resolution(1440, 1080), 2), QStringLiteral("crop=1000:720:100:50"));
    // Offsets are not rounded; an unknown frame checks only the size.
    EXPECT_EQ(Crop(3, 5, 7, 9).crop({}, Resolution::zero(), 2), QStringLiteral("crop=6:8:3:5"));
}

TEST(Crop, RefusesCropsThatCannotBeApplied)
{
    struct Case
    {
        Crop crop;
        qint64 multiple;
        CropError::Reason reason;
    };
    // Emptiness is judged after rounding: a width of 1 with a multiple of 2 becomes 0. The far
    // edges count as well, as in 1900 + 100 = 2000, beyond the 1920 of the frame.
    const Case cases[] = {
        {Crop(0, 0, 1, 100), 2, CropError::Reason::emptyArea},
        {Crop(0, 0, 0, 0), 1, CropError::Reason::emptyArea},
        {Crop(0, 0, -20, 100), 1, CropError::Reason::emptyArea},
        {Crop(-1, 0, 100, 100), 2, CropError::Reason::outsideFrame},
        {Crop(1900, 0, 100, 100), 2, CropError::Reason::outsideFrame},
        {Crop(0, 1000, 100, 100), 2, CropError::Reason::outsideFrame},
        {Crop(0, 0, 2000, 1080), 2, CropError::Reason::outsideFrame},
    };
    const Resolution frame(1920, 1080);
    for (const Case& testCase : cases) {
        try {
            // Reaching the next statement means that nothing was thrown, which is itself the
            // failure.
            testCase.crop.crop(frame, frame, testCase.multiple);
            ADD_FAILURE() << testing::PrintToString(testCase.crop) << " was accepted";
        } catch (const CropError& error) {
            EXPECT_EQ(error.reason(), testCase.reason) << testing::PrintToString(testCase.crop);
            EXPECT_FALSE(error.errorDescription().isEmpty());
        }
    }
    // The whole frame is inside it.
    EXPECT_EQ(Crop(0, 0, 1920, 1080).crop(frame, frame, 2), QStringLiteral("crop=1920:1080:0:0"));
}

TEST(Crop, FFmpegCropsAFullHDFrameToTheFilterSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Resolution frame(1920, 1080);
    // The odd 1001x721 is rounded to 1000x720 in the filter, the size expected of the frame below.
    const QString filter = Crop(100, 50, 1001, 721).crop(frame, frame, 2);
    EXPECT_EQ(FFmpegTestSupport::filteredFrameSize(QStringLiteral("1920x1080"), filter, folder.filePath("crop.mkv")),
              Resolution(1000, 720));
}
