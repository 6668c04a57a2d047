/*
 * Exercises Scaling in its two forms, a percentage or a ResolutionScaling with a box, a rule and a
 * letterbox colour. The first tests compute sizes from a source; the middle ones read and write
 * the dictionary and the base64 JSON payload, including damaged input. The last test passes
 * computed sizes to FFmpeg's scale filter and compares the frame size that comes out, so it needs
 * a working FFmpeg. Stored values are read leniently, with defaults and clamping, while a payload
 * that can't be parsed into a dictionary throws.
 */
#include "HVCore/Localization/Localized.h"
#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/Scaling.h"

#include "FFmpegTestSupport.h"
#include "TestPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ScaleOptions = ResolutionScaling::ScaleOptions;

namespace {

// Expected values built without a colour carry black, so comparing with them also checks that a
// missing colour reads as black.
Scaling resolutionScaling(qint64 width, qint64 height, ScaleOptions options,
                          ResolutionScaling::Color color = ResolutionScaling::Color::black())
{
    return Scaling::resolution(ResolutionScaling(width, height, options, color));
}

} // namespace

TEST(Scaling, RestrictionFollowsTheWorkedExamples)
{
    const Resolution fullHD(1920, 1080);
    EXPECT_EQ(Scaling::percentual(50).resolutionRestriction(fullHD), Resolution(960, 540));
    // At 100 percent the restriction is unlimited, not the source size.
    EXPECT_EQ(Scaling::percentual(100).resolutionRestriction(fullHD), Resolution::resolutionWithoutLimits());
    // A percentage needs a source to refer to; without one there is nothing to limit.
    EXPECT_EQ(Scaling::percentual(50).resolutionRestriction(std::nullopt), Resolution::resolutionWithoutLimits());

    const Scaling downTo720 = resolutionScaling(1280, 720, ScaleOptions::scaleDownToFit);
    EXPECT_EQ(downTo720.resolutionRestriction(fullHD), Resolution(1280, 720));
    // A source already inside the box gets the box itself as its limit, not its own size. The
    // up-or-down rule below instead returns the enlarged size: 640x480 times 1.5 is 960x720.
    EXPECT_EQ(downTo720.resolutionRestriction(Resolution(640, 480)), Resolution(1280, 720));
    EXPECT_EQ(resolutionScaling(1280, 720, ScaleOptions::scaleUpOrDownToFit).resolutionRestriction(Resolution(640, 480)),
              Resolution(960, 720));
    EXPECT_EQ(resolutionScaling(0, 0, ScaleOptions::fixed).resolutionRestriction(std::nullopt),
              Resolution::resolutionWithoutLimits());
    // Only a box with both sides 0 counts as unlimited. With one side set, the box is passed on as
    // it stands, zero included.
    EXPECT_EQ(resolutionScaling(0, 720, ScaleOptions::fixed).resolutionRestriction(std::nullopt), Resolution(0, 720));
}

TEST(Scaling, OutputSizeOfEachRule)
{
    const Resolution source(1920, 1080);
    EXPECT_EQ(resolutionScaling(640, 640, ScaleOptions::fixed).resolution(source), Resolution(640, 640));
    // The letterbox rule reports the full frame, the same as plain fixed, although the aspect of
    // the source differs.
    EXPECT_EQ(resolutionScaling(640, 640, ScaleOptions::fixedWithLetterBox).resolution(source), Resolution(640, 640));
    EXPECT_EQ(resolutionScaling(640, 640, ScaleOptions::scaleDownToFit).resolution(source), Resolution(640, 360));
    // 33 percent gives 633.6 by 356.4, and both sides are cut. The result can be odd, as the width
    // is here.
    EXPECT_EQ(Scaling::percentual(33).resolution(source), Resolution(633, 356));
}

TEST(Scaling, AllowsScalingUp)
{
    EXPECT_FALSE(Scaling::percentual(100).allowsScalingUp());
    EXPECT_TRUE(Scaling::percentual(101).allowsScalingUp());
    // The answer depends on the rule alone, since no source is passed in: fixed says no, whatever
    // the size of the box.
    EXPECT_FALSE(resolutionScaling(1, 1, ScaleOptions::fixed).allowsScalingUp());
    EXPECT_TRUE(resolutionScaling(1, 1, ScaleOptions::scaleUpOrDownToFit).allowsScalingUp());
}

TEST(Scaling, DictionaryReadsEveryStoredForm)
{
    struct Case
    {
        const char* name;
        QVariantMap dictionary;
        Scaling expected;
    };
    // Green is stored as text and blue is left out; the colour case below expects them to read as
    // 0.5 and 0.
    const QVariantMap orange {{QStringLiteral("r"), 1.0}, {QStringLiteral("g"), QStringLiteral("0.5")}};
    // Each case fixes a precedence or a fallback. A percentage hides the width beside it, and a
    // true ZQAllowsScalingUp overrides ZQScaleOptions 2. Rule 7 is unknown and falls back to
    // scaleDownToFit. Unlike a colour component, a width stored as text is ignored and reads as 0.
    const Case cases[] = {
        {"percentage wins", {{QStringLiteral("ZQPercentage"), 50}, {QStringLiteral("ZQWidth"), 640}},
         Scaling::percentual(50)},
        {"older Boolean rule wins",
         {{QStringLiteral("ZQAllowsScalingUp"), true}, {QStringLiteral("ZQScaleOptions"), 2}},
         resolutionScaling(0, 0, ScaleOptions::scaleUpOrDownToFit)},
        {"unknown rule", {{QStringLiteral("ZQScaleOptions"), 7}}, resolutionScaling(0, 0, ScaleOptions::scaleDownToFit)},
        {"empty", {}, resolutionScaling(0, 0, ScaleOptions::scaleDownToFit)},
        {"text width is no width", {{QStringLiteral("ZQWidth"), QStringLiteral("640")}, {QStringLiteral("ZQHeight"), 480}},
         resolutionScaling(0, 480, ScaleOptions::scaleDownToFit)},
        {"colour components of any numeric kind",
         {{QStringLiteral("ZQWidth"), 640}, {QStringLiteral("ZQHeight"), 480}, {QStringLiteral("ZQScaleOptions"), 3},
          {QStringLiteral("ZQLetterBoxColor"), orange}},
         resolutionScaling(640, 480, ScaleOptions::fixedWithLetterBox, {1, 0.5, 0})},
        // Stored values outside their ranges are clamped, never fatal.
        {"percentage 0", {{QStringLiteral("ZQPercentage"), 0}}, Scaling::percentual(1)},
        {"percentage 5000", {{QStringLiteral("ZQPercentage"), 5000}}, Scaling::percentual(1000)},
        {"colour out of range",
         {{QStringLiteral("ZQLetterBoxColor"),
           QVariantMap {{QStringLiteral("r"), 7.0}, {QStringLiteral("g"), -3.0}, {QStringLiteral("b"), std::nan("")}}}},
         resolutionScaling(0, 0, ScaleOptions::scaleDownToFit, {1, 0, 0})},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(Scaling::fromDictionary(testCase.dictionary), testCase.expected) << testCase.name;
}

TEST(Scaling, EveryFormRoundTrips)
{
    const Scaling scalings[] = {
        Scaling::percentual(75),
        resolutionScaling(1280, 720, ScaleOptions::scaleDownToFit),
        resolutionScaling(1280, 720, ScaleOptions::scaleUpOrDownToFit),
        resolutionScaling(640, 640, ScaleOptions::fixedWithLetterBox, {0.25, 0.5, 1}),
    };
    for (const Scaling& scaling : scalings) {
        const QVariantMap dictionary = scaling.dictionaryRepresentation();
        // The older key is still read but must not be written: when true it would override the
        // stored rule on the next read.
        EXPECT_FALSE(dictionary.contains(QStringLiteral("ZQAllowsScalingUp")));
        EXPECT_EQ(Scaling::fromDictionary(dictionary), scaling);
        EXPECT_EQ(Scaling::fromJSONPayload(scaling.jsonPayload()), scaling);
    }
    EXPECT_EQ(Scaling::percentual(75).dictionaryRepresentation(),
              (QVariantMap {{QStringLiteral("ZQPercentage"), qint64(75)}}));
    // The second 75 percent is a separate object, so the set shrinks to two only if qHash and
    // equality agree on the value.
    const QSet<Scaling> set {scalings[0], scalings[1], Scaling::percentual(75)};
    EXPECT_EQ(set.size(), 2);
}

TEST(Scaling, UnreadablePayloadsPrintALineAndThrow)
{
    // This is valid base64 and valid JSON, so only the check for a dictionary can refuse it.
    const QString arrayPayload = QString::fromLatin1(QJsonDocument(QJsonArray {1, 2}).toJson().toBase64());
    // GoogleTest allows one stdout capture at a time, so each one must be collected before the
    // next begins.
    testing::internal::CaptureStdout();
    EXPECT_THROW(Scaling::fromJSONPayload(arrayPayload), CodingError);
    std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the text after it is left open.
    EXPECT_EQ(printed.rfind("Invalid payload - value is not a dictionary ", 0), 0u) << printed;

    testing::internal::CaptureStdout();
    try {
        // The space and the exclamation mark are outside the base64 alphabet, so decoding must be
        // strict and not skip them.
        Scaling::fromJSONPayload(QStringLiteral("not base64!"));
        ADD_FAILURE() << "no error";
    } catch (const CodingError& error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::invalidValue);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid payload.\n");

    // Valid base64 that holds no JSON: the reader's error, no line.
    testing::internal::CaptureStdout();
    EXPECT_THROW(Scaling::fromJSONPayload(QString::fromLatin1(QByteArray("{nope").toBase64())), CodingError);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Missing entries take their defaults.
    const QString emptyObject = QString::fromLatin1(QByteArray("{}").toBase64());
    EXPECT_EQ(Scaling::fromJSONPayload(emptyObject), resolutionScaling(0, 0, ScaleOptions::scaleDownToFit));
}

TEST(Scaling, ColourTextAndScaleOptionLabels)
{
    EXPECT_EQ(ResolutionScaling::Color::black().hexString(), QStringLiteral("0x000000"));
    // Half of 255 is 127.5, which is cut to 127, or 7F; rounding up would give 80.
    EXPECT_EQ(ResolutionScaling::Color(1, 0.5, 0).hexString(), QStringLiteral("0xFF7F00"));
    // Components are held to the range 0 to 1 before conversion, so 2 gives FF and -1 gives 00.
    EXPECT_EQ(ResolutionScaling::Color(2, -1, 1).hexString(), QStringLiteral("0xFF00FF"));

    const auto cases = ScaleOptions::allCases();
    // This check must end the test on failure, because first() and last() below need a list that
    // isn't empty.
    ASSERT_EQ(cases.size(), 4);
    EXPECT_EQ(cases.first(), ScaleOptions::scaleDownToFit);
    EXPECT_EQ(cases.last().rawValue(), 3);
    EXPECT_FALSE(ScaleOptions::fromRawValue(4));
    EXPECT_EQ(Localized(QStringLiteral("Fixed with Letterbox"), HV::Bundle::talvoKit(), QStringLiteral("de")),
              QStringLiteral("Fest mit Letterbox"));
    EXPECT_FALSE(ScaleOptions(ScaleOptions::fixed).label().isEmpty());
}

TEST(Scaling, FFmpegProducesTheComputedSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Scaling scaling = resolutionScaling(1280, 720, ScaleOptions::scaleDownToFit);
    // The height limits here: 720/1080 turns 1440 into 960. Both sides are already even, so the
    // last step changes nothing.
    const Resolution target = scaling.resolution(Resolution(1440, 1080)).ensuringEvenDimensions();
    ASSERT_EQ(target, Resolution(960, 720));
    const QString filter = QStringLiteral("scale=%1:%2").arg(target.width()).arg(target.height());
    EXPECT_EQ(FFmpegTestSupport::filteredFrameSize(QStringLiteral("1440x1080"), filter, folder.filePath("scaled.mkv")),
              target);

    const Scaling half = Scaling::percentual(50);
    const Resolution halfTarget = half.resolution(Resolution(1920, 1080));
    // The expected size is written out instead of reusing halfTarget, so a wrong calculation fails
    // here too.
    EXPECT_EQ(FFmpegTestSupport::filteredFrameSize(
                  QStringLiteral("1920x1080"),
                  QStringLiteral("scale=%1:%2").arg(halfTarget.width()).arg(halfTarget.height()),
                  folder.filePath("half.mkv")),
              Resolution(960, 540));
}
