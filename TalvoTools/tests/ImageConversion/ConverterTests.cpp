/*
 * Checks how the converter reads its payload and what it then does to pictures. The payload tests
 * build a Converter from JSON text and ask its getters, without converting. The adjustment tests
 * share a fixture that saves a source picture, runs convert() inside the test process and loads
 * the output again, mostly as PNG, so that pixels can be compared exactly. The last test starts
 * the helper as a process of its own, under a file size limit, to see what it reports when writing
 * fails.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/ImageConversion/ImageConversionError.h"
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include "HVCore/tests/ScopedFileSizeLimit.h"

#include <QCoroTask>

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

QVariantMap payload(const QByteArray& json)
{
    return roundTripped(json);
}

// A payload with an unusable format makes this throw instead of returning. The test that calls it
// uses getters and not convert(), so neither path has to exist.
Converter converter(const QByteArray& json)
{
    return Converter(QUrl::fromLocalFile(QStringLiteral("/tmp/in.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/out.png")),
                     payload(json));
}

// The id is the same for each filter made here, so a list of them also shows that filters sharing
// an id are kept side by side.
QByteArray filter(const char* typeID)
{
    return QByteArray("{\"id\":\"6F1C3C2A-8E1B-4C55-9E37-2C0D9B6B4F10\",\"filterTypeID\":\"") + typeID + "\"}";
}

// Conversions run inside the test: the converter on a picture saved in a
// folder of the test's own, its lines captured.
class ConverterAdjustmentTests : public ::testing::Test
{
protected:
    // The output the converter makes of the picture with the payload's
    // entries (a PNG unless they name another format).
    VImage converted(const VImage& source, QVariantMap entries)
    {
        // The input takes the current number and convertedFile() raises it afterwards, so a call
        // gives a pair such as in-0.png and out-0.png and the next call in-1.png and out-1.png.
        return convertedFile(save(source, m_run.path(QStringLiteral("in-%1.png").arg(m_count))), std::move(entries));
    }

    VImage convertedFile(const QString& input, QVariantMap entries)
    {
        // A fresh name for each conversion, since libvips may answer for a known file name from
        // its cache. The ending stays .png even for a TIFF: the payload's Format decides what is
        // written, and libvips chooses its loader by the content.
        const QString output = m_run.path(QStringLiteral("out-%1.png").arg(m_count++));
        // PNG is lossless, which the exact pixel comparisons in the tests rely on.
        if (!entries.contains(QStringLiteral("Format")))
            entries.insert(QStringLiteral("Format"), 7);
        // The entries go through JSON text, so the converter gets its numbers as a parsed payload
        // has them and not as the int values of the test.
        Converter converter(QUrl::fromLocalFile(input), QUrl::fromLocalFile(output),
                            roundTripped(QJsonDocument(QJsonObject::fromVariantMap(entries)).toJson()));
        // The task is kept in a variable while waitFor runs the event loop for it. An exception
        // from the conversion comes out of waitFor and fails the test.
        auto converting = converter.convert();
        QCoro::waitFor(converting);
        return load(output);
    }

    // Makes a complete SizeRestriction entry. Without a colour the ZQLetterBoxColor key is left
    // out altogether, rather than sent empty.
    static QVariantMap resolution(int width, int height, int options, QVariantMap color = {})
    {
        QVariantMap scaling{{QStringLiteral("ZQWidth"), width},
                            {QStringLiteral("ZQHeight"), height},
                            {QStringLiteral("ZQScaleOptions"), options}};
        if (!color.isEmpty())
            scaling.insert(QStringLiteral("ZQLetterBoxColor"), color);
        return {{QStringLiteral("SizeRestriction"), scaling}};
    }

    // The colours are hexadecimal in the order red, green, blue, alpha: FF0000FF is opaque red,
    // and 0000FF80 is blue with an alpha of 128.
    static QVariantMap replacement(const QString& source, const QString& target, int tolerance)
    {
        return {{QStringLiteral("ColorReplacementSource"), source},
                {QStringLiteral("ColorReplacementTarget"), target},
                {QStringLiteral("ColorReplacementTolerance"), tolerance}};
    }

    // Takes the converter's log lines for as long as the fixture lives, so a test can look for
    // them after several conversions.
    CapturedHelperOutput m_output;
    HelperRun m_run;
    int m_count = 0;
};

} // namespace

// How the payload's entries are read: the format strictly, the rest with
// their fallbacks.
TEST(ConverterPayloadTests, EntriesAreReadWithTheirFallbacks)
{
    CapturedHelperOutput output;
    EXPECT_EQ(converter("{\"Format\":9}").imageFileType(), BitmapImageFileType::webP);
    // A number past the end, a negative one, a fraction, a string and a boolean: none is rounded
    // or converted to a format, not even "4", whose number would be valid.
    for (const QByteArray& json : {QByteArray("{\"Format\":10}"), QByteArray("{\"Format\":-1}"),
                                  QByteArray("{\"Format\":4.5}"), QByteArray("{\"Format\":\"4\"}"),
                                  QByteArray("{\"Format\":true}")}) {
        try {
            converter(json);
            // Reached when the constructor accepted the payload, which is the failure here.
            ADD_FAILURE() << json.toStdString();
        } catch (const ImageConversionError& error) {
            EXPECT_EQ(error.kind(), ImageConversionError::Kind::invalidPayload);
            EXPECT_EQ(error.errorDescription(), QStringLiteral("invalidPayload"));
        }
    }
    EXPECT_TRUE(output.lines().contains(QStringLiteral("Missing file type in payload [\"Format\": 10]")));

    using Transform = GroupCustomizations::Transform;
    // In contrast to the format, a bad transform does not throw: both a number past the last one
    // and a number in quotes read as none.
    const struct
    {
        QByteArray value;
        Transform transform;
    } transforms[] = {{"3", Transform::flipVertically}, {"5", Transform::hundredAndEightyDegress},
                      {"1", Transform::ninetyDegreesClockwise}, {"6", Transform::none}, {"\"3\"", Transform::none}};
    for (const auto& entry : transforms)
        EXPECT_EQ(converter("{\"Format\":7,\"Transform\":" + entry.value + "}").transform(), entry.transform);

    // The margin is read leniently: a numeric string is parsed and a fraction cut, so "500" gives
    // 500 and 12.9 gives 12. Other text, a boolean or a missing entry gives 0.
    const struct
    {
        QByteArray value;
        qint64 margin;
    } margins[] = {{"\"500\"", 500}, {"12.9", 12}, {"7", 7}, {"\"x\"", 0}, {"true", 0}};
    for (const auto& entry : margins)
        EXPECT_EQ(converter("{\"Format\":7,\"FileSizeRestrictionMargin\":" + entry.value + "}").fileSizeRestrictionMargin(),
                  entry.margin);
    EXPECT_EQ(converter("{\"Format\":7}").fileSizeRestrictionMargin(), 0);

    // The two switches differ in strictness: 2 turns on CopyMetadata, while
    // FileSizeRestrictionUsesCompression takes 2 as off and needs a real true.
    EXPECT_TRUE(converter("{\"Format\":7,\"CopyMetadata\":2}").copyMetadata());
    EXPECT_TRUE(converter("{\"Format\":7,\"CopyMetadata\":true}").copyMetadata());
    EXPECT_FALSE(converter("{\"Format\":7,\"CopyMetadata\":0}").copyMetadata());
    EXPECT_FALSE(converter("{\"Format\":7,\"FileSizeRestrictionUsesCompression\":2}").fileSizeRestrictionUsesCompression());
    EXPECT_TRUE(converter("{\"Format\":7,\"FileSizeRestrictionUsesCompression\":true}").fileSizeRestrictionUsesCompression());
    EXPECT_EQ(converter("{\"Format\":7,\"FileSizeRestriction\":5000}").fileSizeRestriction(), 5000);
    // A fractional limit is dropped and not cut to 50, unlike the margin above; the bits per
    // sample follow the same rule.
    EXPECT_EQ(converter("{\"Format\":7,\"FileSizeRestriction\":50.5}").fileSizeRestriction(), std::nullopt);
    EXPECT_EQ(converter("{\"Format\":7,\"BitsPerSample\":16}").bitsPerSample(), 16);
    EXPECT_EQ(converter("{\"Format\":7,\"BitsPerSample\":16.5}").bitsPerSample(), std::nullopt);
    EXPECT_EQ(converter("{\"Format\":7,\"AdditionalProperties\":{\"NSImageInterlaced\":true}}").properties(),
              (QVariantMap{{QStringLiteral("NSImageInterlaced"), true}}));

    // Known filters keep their order; an unknown one between them is dropped.
    const Converter filtered = converter("{\"Format\":7,\"Filters\":[" + filter("com.halvard.filter.sepia.tone") + ","
                                         + filter("com.halvard.filter.no.such") + ","
                                         + filter("com.halvard.filter.gaussian.blur") + "]}");
    // Asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(filtered.filters().size(), 2);
    EXPECT_EQ(filtered.filters()[0]->filterTypeID(), QStringLiteral("com.halvard.filter.sepia.tone"));
    EXPECT_EQ(filtered.filters()[1]->filterTypeID(), QStringLiteral("com.halvard.filter.gaussian.blur"));

    // A colour replacement needs all three entries.
    EXPECT_EQ(converter("{\"Format\":7,\"ColorReplacementSource\":\"FF0000FF\",\"ColorReplacementTarget\":\"0000FFFF\"}")
                  .colorReplacement(),
              std::nullopt);
    EXPECT_NE(converter("{\"Format\":7,\"ColorReplacementSource\":\"FF0000FF\",\"ColorReplacementTarget\":\"0000FFFF\","
                        "\"ColorReplacementTolerance\":1}")
                  .colorReplacement(),
              std::nullopt);

    // Percentages outside 1 to 1999 are no scaling; the kit's clamp holds
    // from 1001 on.
    const struct
    {
        QByteArray percentage;
        std::optional<qint64> read;
    } percentages[] = {{"0", std::nullopt}, {"-5", std::nullopt}, {"2000", std::nullopt},
                       {"50", 50}, {"1500", 1000}};
    for (const auto& entry : percentages) {
        const Converter scaled = converter("{\"Format\":7,\"SizeRestriction\":{\"ZQPercentage\":" + entry.percentage + "}}");
        // A payload without scaling and a scaling without a percentage both count as nothing read
        // here. 1500 lies inside the accepted range but comes back as 1000.
        EXPECT_EQ(scaled.scaling() ? scaled.scaling()->percentage() : std::nullopt, entry.read) << entry.percentage.toStdString();
    }
    EXPECT_EQ(converter("{\"Format\":7,\"Crop\":{\"x\":1,\"y\":2,\"width\":3,\"height\":4}}").crop(), Crop(1, 2, 3, 4));
    // One missing side discards the whole crop; no default is filled in for the height.
    EXPECT_EQ(converter("{\"Format\":7,\"Crop\":{\"x\":1,\"y\":2,\"width\":3}}").crop(), std::nullopt);
}

TEST_F(ConverterAdjustmentTests, CropKeepsTheRegion)
{
    // The picture's red is the column and its green the row, so a pixel tells where it came from.
    // The crop's corner (0, 0) is the source's (10, 20), and its last pixel (99, 49) is (10 + 99,
    // 20 + 49) = (109, 69).
    const VImage cropped = converted(coordinatePicture(400, 400),
                                     {{QStringLiteral("Crop"), QVariantMap{{QStringLiteral("x"), 10}, {QStringLiteral("y"), 20},
                                                                           {QStringLiteral("width"), 100},
                                                                           {QStringLiteral("height"), 50}}}});
    EXPECT_EQ(cropped.width(), 100);
    EXPECT_EQ(cropped.height(), 50);
    EXPECT_EQ(pixel(cropped, 0, 0), (std::vector<double>{10, 20, 128}));
    EXPECT_EQ(pixel(cropped, 99, 49), (std::vector<double>{109, 69, 128}));
}

TEST_F(ConverterAdjustmentTests, ScalingFitsAndLetterBoxes)
{
    // The square is enlarged by 1080 / 1000 to 1080 × 1080, which leaves (1920 − 1080) / 2 = 420
    // columns on either side. The bars are thus columns 0 to 419 and 1500 to 1919, and the picture
    // fills 420 to 1499.
    const VImage boxed = converted(coordinatePicture(1000, 1000),
                                   resolution(1920, 1080, 3,
                                              {{QStringLiteral("r"), 1.0}, {QStringLiteral("g"), 0.0}, {QStringLiteral("b"), 0.0}}));
    EXPECT_EQ(boxed.width(), 1920);
    EXPECT_EQ(boxed.height(), 1080);
    // An opaque bar colour adds no alpha band.
    EXPECT_EQ(boxed.bands(), 3);
    EXPECT_EQ(pixel(boxed, 0, 540), (std::vector<double>{255, 0, 0}));
    EXPECT_EQ(pixel(boxed, 419, 540), (std::vector<double>{255, 0, 0}));
    EXPECT_EQ(pixel(boxed, 1500, 0), (std::vector<double>{255, 0, 0}));
    EXPECT_EQ(pixel(boxed, 1919, 1079), (std::vector<double>{255, 0, 0}));
    EXPECT_NE(pixel(boxed, 420 + 540, 540), (std::vector<double>{255, 0, 0}));
    // Blue is 128 throughout the source, so resampling should leave it nearly alone. Five pixels
    // in from either edge keeps the sample clear of the blend with the bar.
    EXPECT_NEAR(pixel(boxed, 425, 540)[2], 128, 2);
    EXPECT_NEAR(pixel(boxed, 1494, 540)[2], 128, 2);

    // For a 1000 × 800 source, options 0 do not enlarge it, and options 1 enlarge it by the
    // smaller of 4000 / 1000 = 4 and 4000 / 800 = 5, so to 4000 × 3200. Options 2 give the
    // requested size exactly. Percentages of 0 and 2000 are out of range and leave the picture as
    // it is.
    const struct
    {
        QVariantMap entries;
        int width;
        int height;
    } cases[] = {
        {resolution(4000, 4000, 0), 1000, 800},
        {resolution(4000, 4000, 1), 4000, 3200},
        {resolution(500, 500, 2), 500, 500},
        {{{QStringLiteral("SizeRestriction"), QVariantMap{{QStringLiteral("ZQPercentage"), 50}}}}, 500, 400},
        {{{QStringLiteral("SizeRestriction"), QVariantMap{{QStringLiteral("ZQPercentage"), 0}}}}, 1000, 800},
        {{{QStringLiteral("SizeRestriction"), QVariantMap{{QStringLiteral("ZQPercentage"), 2000}}}}, 1000, 800},
    };
    for (const auto& scaling : cases) {
        const VImage scaled = converted(coordinatePicture(1000, 800), scaling.entries);
        EXPECT_EQ(scaled.width(), scaling.width);
        EXPECT_EQ(scaled.height(), scaling.height);
    }
}

TEST_F(ConverterAdjustmentTests, TransformsTurnAndMirror)
{
    // The top-left pixel is marked, so each result shows where it went.
    VImage source = coordinatePicture(400, 300).copy_memory();
    source.draw_rect({255, 0, 255}, 0, 0, 1, 1);
    // The blue of 255 sets the mark apart from the rest of the picture, where blue is 128.
    const std::vector<double> mark{255, 0, 255};
    // In a 400 × 300 picture a quarter turn clockwise (1) takes the top-left pixel to the top
    // right, (299, 0) in the new 300 × 400, and the opposite turn (2) takes it to the bottom left,
    // (0, 399). A half turn (5) ends at (399, 299), and the two mirrorings (4 and 3) at (399, 0)
    // and (0, 299).
    const struct
    {
        int transform;
        int width;
        int x;
        int y;
    } cases[] = {{1, 300, 299, 0}, {2, 300, 0, 399}, {5, 400, 399, 299}, {4, 400, 399, 0}, {3, 400, 0, 299}, {0, 400, 0, 0}};
    for (const auto& transform : cases) {
        SCOPED_TRACE(transform.transform);
        const VImage turned = converted(source, {{QStringLiteral("Transform"), transform.transform}});
        EXPECT_EQ(turned.width(), transform.width);
        EXPECT_EQ(turned.height(), transform.width == 300 ? 400 : 300);
        EXPECT_EQ(pixel(turned, transform.x, transform.y), mark);
    }
}

TEST_F(ConverterAdjustmentTests, BitsPerSampleChangesTheDepth)
{
    const VImage deep = converted(coordinatePicture(64, 32), {{QStringLiteral("BitsPerSample"), 16}});
    EXPECT_EQ(deep.format(), VIPS_FORMAT_USHORT);
    // Going from 8 to 16 bits multiplies by 257 and not by 256, so that 255 becomes 65535, the
    // full white. Here 3 becomes 771, and 128 becomes 32896.
    EXPECT_EQ(pixel(deep, 3, 5), (std::vector<double>{3 * 257, 5 * 257, 128 * 257}));
    // The last argument asks for a 16-bit source; the way back must return the exact 8-bit
    // numbers.
    const VImage shallow = converted(coordinatePicture(64, 32, false, true), {{QStringLiteral("BitsPerSample"), 8}});
    EXPECT_EQ(shallow.format(), VIPS_FORMAT_UCHAR);
    EXPECT_EQ(pixel(shallow, 3, 5), (std::vector<double>{3, 5, 128}));
    // Asking for the depth the picture already has is no error: it is noted in the log and the
    // picture keeps its format.
    const VImage same = converted(coordinatePicture(64, 32), {{QStringLiteral("BitsPerSample"), 8}});
    EXPECT_EQ(same.format(), VIPS_FORMAT_UCHAR);
    EXPECT_TRUE(m_output.lines().contains(QStringLiteral("Requested bits per sample are the same as the original, not applying.")));
}

TEST_F(ConverterAdjustmentTests, ColorReplacementMatchesWithinTheTolerance)
{
    const VImage source = redAndGreenPicture(40, 20);
    const int all = 40 * 20;
    const std::vector<double> blue{0, 0, 255};
    // The match behaves as a strict less-than. Tolerance 0 matches nothing, not even the exact
    // red; 1 matches the red half, 400 of 800 pixels; 256 also takes the green, whose channels
    // differ from red by at most 255.
    const struct
    {
        int tolerance;
        int blue;
    } cases[] = {{0, 0}, {1, all / 2}, {256, all}};
    for (const auto& replacement : cases) {
        SCOPED_TRACE(replacement.tolerance);
        // The loop variable hides the fixture's function of the same name, so the call needs
        // this->.
        const VImage replaced =
            converted(source, this->replacement(QStringLiteral("FF0000FF"), QStringLiteral("0000FFFF"), replacement.tolerance));
        EXPECT_EQ(countPixels(replaced, blue), replacement.blue);
    }

    // A translucent target forces an alpha band on an opaque picture. Replaced pixels take 0x80 =
    // 128, and the untouched green ones must come out opaque at 255.
    const VImage translucent = converted(source, replacement(QStringLiteral("FF0000FF"), QStringLiteral("0000FF80"), 1));
    ASSERT_EQ(translucent.bands(), 4);
    EXPECT_EQ(pixel(translucent, 0, 0), (std::vector<double>{0, 0, 255, 128}));
    EXPECT_EQ(pixel(translucent, 39, 0), (std::vector<double>{0, 255, 0, 255}));

    // The colours in the payload have 8 bits a channel, so for a 16-bit picture they must be
    // widened: FF has to match and write 65535, not 255.
    const VImage deep = converted(redAndGreenPicture(40, 20, true),
                                  replacement(QStringLiteral("FF0000FF"), QStringLiteral("0000FFFF"), 1));
    EXPECT_EQ(deep.format(), VIPS_FORMAT_USHORT);
    EXPECT_EQ(countPixels(deep, {0, 0, 65535}), all / 2);
    EXPECT_EQ(countPixels(deep, {0, 65535, 0}), all / 2);

    // A grey picture is read as equal red, green and blue.
    const VImage grey = VImage::black(10, 10).linear(1.0, 255.0).cast(VIPS_FORMAT_UCHAR).copy(
        VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    // White at 255 matches FFFFFFFF in its single band, and the result has to become RGB to hold
    // the green. All 10 × 10 pixels are replaced.
    const VImage white = converted(grey, replacement(QStringLiteral("FFFFFFFF"), QStringLiteral("00FF00FF"), 1));
    EXPECT_EQ(countPixels(white, {0, 255, 0}), 100);
}

// A CMYK source goes to sRGB through its profile where the output holds no
// CMYK, and stays CMYK in a TIFF.
TEST_F(ConverterAdjustmentTests, CMYKSourcesBecomeRGBWhereTheOutputNeedsIt)
{
    const VImage cmyk = coordinatePicture(64, 32).icc_transform(
        "cmyk", VImage::option()->set("input_profile", "srgb")->set("embedded", false));
    // Without a real CMYK source the checks below would prove nothing.
    ASSERT_EQ(cmyk.interpretation(), VIPS_INTERPRETATION_CMYK);
    const QString jpeg = save(cmyk, m_run.path(QStringLiteral("cmyk.jpg")));

    // Empty entries mean PNG output, a format that cannot hold CMYK.
    const VImage rgb = convertedFile(jpeg, {});
    EXPECT_EQ(rgb.bands(), 3);
    EXPECT_EQ(rgb.interpretation(), VIPS_INTERPRETATION_sRGB);
    // The colours are the ones the file's own profile gives.
    const VImage expected = load(jpeg).icc_transform("srgb", VImage::option()->set("embedded", true));
    // The reference comes from the saved JPEG and not from the picture before saving, so the
    // JPEG's own loss is on both sides and a tolerance of 2 is enough.
    for (const auto& [x, y] : {std::pair{40, 20}, std::pair{5, 30}, std::pair{63, 0}}) {
        const std::vector<double> sample = pixel(rgb, x, y);
        const std::vector<double> reference = pixel(expected, x, y);
        for (int band = 0; band < 3; ++band)
            EXPECT_NEAR(sample[band], reference[band], 2) << x << ", " << y;
    }

    const VImage tiff = convertedFile(jpeg, {{QStringLiteral("Format"), 8}});
    // Four bands alone could also be RGB with alpha, so the interpretation is checked too.
    EXPECT_EQ(tiff.bands(), 4);
    EXPECT_EQ(tiff.interpretation(), VIPS_INTERPRETATION_CMYK);
}

// A picture the volume refuses to take whole is said with its cause in words
// (here a size limit; a full disk the same way), not as an unknown error,
// and no partial file is left.
TEST(ConverterWriteFailures, AWriteTheVolumeRefusesIsSaidWithItsCause)
{
    HelperRun run;
    // Saved before the limit is set, because the limit would hold for this process's own files
    // too.
    const QString source = save(coordinatePicture(400, 300), run.path(QStringLiteral("in.png")));
    const QString destination = run.path(QStringLiteral("out.png"));
    TalvoTestSupport::RunResult result;
    {
        // The block keeps the limit to the helper's run, which must stop once its output would
        // pass 4096 bytes; the 400 × 300 picture has 360,000 bytes before compression. The result
        // is declared outside so that it can be checked once the limit is lifted.
        const ScopedFileSizeLimit limit(4096);
        result = run.convert(source, destination, {{QStringLiteral("Format"), 7}});
    }
    EXPECT_EQ(result.exitCode, 1) << result.standardOutput.toStdString();
    // The cause is expected twice: as the short message of the error and within the longer
    // sentence about the file that could not be saved.
    EXPECT_TRUE(result.outputLines().contains(QStringLiteral("CE: File too large for destination volume.")))
        << result.standardOutput.toStdString();
    EXPECT_TRUE(result.standardOutput.contains(QStringLiteral("couldn’t be saved: File too large")))
        << result.standardOutput.toStdString();
    EXPECT_FALSE(result.standardOutput.contains(QStringLiteral("Unknown error")));
    EXPECT_FALSE(QFileInfo::exists(destination));
}
