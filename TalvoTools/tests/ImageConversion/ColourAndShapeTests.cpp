/*
 * Runs the helper on whole files and checks that alpha, colour profiles and damage reports come
 * through a conversion. The tests save a picture with libvips, convert it through HelperRun and
 * load the result to compare pixels, bands and the embedded profile. Profiled pictures hold
 * numbers that mean one colour through their profile and a clearly different one without it; an
 * assertion proves that gap first, so a lost profile cannot pass within the tolerance for lossy
 * formats.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using namespace ImageConversionTestSupport;

// libvips reports type 0 for a metadata field the picture does not have.
bool hasProfile(const VImage& picture)
{
    return vips_image_get_typeof(picture.get_image(), "icc-profile-data") != 0;
}

// Gives the profile's bytes, or an empty array where there is none. The presence check comes
// first, since asking libvips for a missing field puts a message into its error buffer.
QByteArray profile(const VImage& picture)
{
    const void* data = nullptr;
    size_t size = 0;
    if (!hasProfile(picture) || vips_image_get_blob(picture.get_image(), "icc-profile-data", &data, &size) != 0)
        return {};
    // The data still belongs to the picture; the QByteArray copies it, so the result may outlive
    // the picture.
    return QByteArray(static_cast<const char*>(data), qsizetype(size));
}

// One flat colour whose numbers are Display P3's (its profile embedded):
// read as sRGB, they are another colour.
VImage displayP3Picture(bool alpha, const std::vector<double>& numbers = {200, 100, 50})
{
    // Comes before the first libvips operation, as a test may call this function before it has
    // made another picture.
    VipsImaging::start();
    // Black is 0 in each band, so the linear step, 0 × 1 + 200 for the first, gives exactly the
    // wanted numbers.
    const VImage flat = VImage::black(64, 48, VImage::option()->set("bands", 3))
                            .linear({1, 1, 1}, numbers)
                            .cast(VIPS_FORMAT_UCHAR)
                            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // This conversion serves to obtain the P3 profile; its changed pixels are not used. The tagged
    // picture takes its pixels from flat, so the numbers stay as given and only their meaning
    // changes.
    const VImage converted = flat.icc_transform("p3", VImage::option()->set("input_profile", "srgb"));
    const void* profile = nullptr;
    size_t size = 0;
    vips_image_get_blob(converted.get_image(), "icc-profile-data", &profile, &size);
    VImage tagged = flat.copy();
    // Copies the bytes, because they belong to converted, which goes away at the end of the
    // function.
    vips_image_set_blob_copy(tagged.get_image(), "icc-profile-data", profile, size);
    return alpha ? tagged.bandjoin_const({255}) : tagged;
}

// The largest gap in one of the first three bands: {200, 100, 50} against {190, 103, 50} gives 10.
// A fourth band is ignored, so pictures with alpha compare with opaque ones; fewer than three
// bands make at() throw.
double largestDifference(const std::vector<double>& first, const std::vector<double>& second)
{
    double largest = 0;
    for (size_t index = 0; index < 3; ++index)
        largest = std::max(largest, std::abs(first.at(index) - second.at(index)));
    return largest;
}

} // namespace

// AVIF keeps the alpha band; AVIF and JPEG 2000 show a profiled picture's
// colours: the profile embedded where the writer holds one, else the
// colours taken to sRGB.
TEST(ColourAndShape, AlphaAndProfilesSurviveAVIFAndJPEG2000)
{
    HelperRun run;
    const QString translucent = save(coordinatePicture(64, 48, true), run.path(QStringLiteral("translucent.png")));
    const VImage opaqueP3 = displayP3Picture(false);
    const QString p3 = save(opaqueP3, run.path(QStringLiteral("p3.png")));
    const QString p3Alpha = save(displayP3Picture(true), run.path(QStringLiteral("p3-alpha.png")));
    const std::vector<double> seen =
        pixel(opaqueP3.icc_transform("srgb", VImage::option()->set("embedded", true)), 10, 10);
    // The gap has to exceed the 4.0 allowed below. An output that kept the numbers but lost the
    // profile would then be more than 8 away and fail.
    ASSERT_GT(largestDifference(seen, {200, 100, 50}), 8.0);

    const struct {
        QString source;
        int format;
        QString extension;
        int bands;
    } cases[] = {
        {translucent, 0, QStringLiteral("avif"), 4},
        {p3, 0, QStringLiteral("avif"), 3},
        {p3, 5, QStringLiteral("jp2"), 3},
        {p3Alpha, 0, QStringLiteral("avif"), 4},
    };
    // The entry must be a reference: its address less that of the array is the case's index, which
    // names the files out-0.avif, out-1.avif, out-2.jp2 and out-3.avif.
    for (const auto& entry : cases) {
        SCOPED_TRACE((QFileInfo(entry.source).fileName() + QStringLiteral(" → ") + entry.extension).toStdString());
        // A name of each case's own: libvips keeps what it read of a file.
        const QString destination = run.path(QStringLiteral("out-%1.").arg(&entry - cases) + entry.extension);
        const TalvoTestSupport::RunResult result = run.convert(entry.source, destination, {{QStringLiteral("Format"), entry.format}});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        const VImage written = load(destination);
        EXPECT_EQ(written.bands(), entry.bands);
        if (entry.source == translucent) {
            // The alpha may move by 3 through lossy coding. The colours of this picture are not
            // compared, since seen belongs to the P3 pictures.
            EXPECT_NEAR(pixel(written, 10, 10).at(3), 200, 3);
            continue;
        }
        // What a viewer shows: through the embedded profile, if any.
        const VImage shown = hasProfile(written)
                                 ? written.icc_transform("srgb", VImage::option()->set("embedded", true))
                                 : written;
        EXPECT_LE(largestDifference(pixel(shown, 10, 10), seen), 4.0)
            << pixel(shown, 10, 10).at(0) << ", " << pixel(shown, 10, 10).at(1) << ", " << pixel(shown, 10, 10).at(2);
    }
    EXPECT_EQ(run.leftovers(), QStringList());
}

// A red beyond sRGB keeps its numbers and its profile through AVIF, as
// through JPEG: no clipping into sRGB on the way.
TEST(ColourAndShape, AVIFKeepsAWideGamutPictureAsJPEGDoes)
{
    HelperRun run;
    const VImage source = displayP3Picture(false, {232, 51, 34});
    const QString p3 = save(source, run.path(QStringLiteral("p3-red.png")));
    // What the red becomes when it is squeezed into sRGB. It lies more than 20 away from the
    // original numbers, so an output clipped on the way could not stay within the 4.0 below.
    const std::vector<double> clipped =
        pixel(source.icc_transform("srgb", VImage::option()->set("embedded", true)), 10, 10);
    ASSERT_GT(largestDifference(clipped, {232, 51, 34}), 20.0);

    std::vector<std::vector<double>> written;
    for (const auto& [format, extension] : {std::pair{0, QStringLiteral("avif")}, std::pair{4, QStringLiteral("jpg")}}) {
        SCOPED_TRACE(extension.toStdString());
        const QString destination = run.path(QStringLiteral("p3-red.") + extension);
        const TalvoTestSupport::RunResult result = run.convert(p3, destination, {{QStringLiteral("Format"), format}});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        const VImage output = load(destination);
        // Compared byte for byte: a profile merely similar to the source's would not do.
        EXPECT_EQ(profile(output), profile(source));
        written.push_back(pixel(output, 10, 10));
        EXPECT_LE(largestDifference(written.back(), {232, 51, 34}), 4.0)
            << written.back().at(0) << ", " << written.back().at(1) << ", " << written.back().at(2);
    }
    ASSERT_EQ(written.size(), 2u);
    // Two results within 4 of the source can still be 8 apart, such as 228 and 236 around 232, so
    // the two formats are compared with each other as well.
    EXPECT_LE(largestDifference(written.at(0), written.at(1)), 4.0);
    EXPECT_EQ(run.leftovers(), QStringList());
}

// A JPEG cut short fails as damaged, with nothing written; libvips' words
// for the damage go to the log.
TEST(ColourAndShape, ATruncatedJPEGFailsWithTheDamageInTheLog)
{
    HelperRun run;
    const QString whole = save(coordinatePicture(320, 240), run.path(QStringLiteral("whole.jpg")));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile truncated(run.path(QStringLiteral("cut.jpg")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // A third of the file keeps the start of the JPEG, so it is still recognised as one, and the
    // picture data breaks off midway.
    truncated.write(source.read(source.size() / 3));
    // Closing flushes QFile's buffer; the helper is a process of its own and would otherwise find
    // less than was written.
    truncated.close();

    const QString destination = run.path(QStringLiteral("cut.png"));
    const TalvoTestSupport::RunResult result = run.convert(truncated.fileName(), destination, {{QStringLiteral("Format"), 7}});
    ASSERT_NE(result.exitCode, 0) << result.standardOutput.toStdString();
    EXPECT_FALSE(QFileInfo::exists(destination));
    const QStringList lines = result.outputLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("CE: The file “cut.jpg” is damaged: its picture data ends early or is broken.")))
        << result.standardOutput.toStdString();
    // The start of the line is the helper's and the rest comes from the libraries, so just a
    // telling part of their message is looked for.
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("libvips cannot decode the picture: "))
               && line.contains(QStringLiteral("Premature end of"));
    })) << result.standardOutput.toStdString();
}
