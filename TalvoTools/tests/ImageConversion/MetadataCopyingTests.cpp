/*
 * Checks which metadata an output takes over from its source when CopyMetadata is on, and that
 * none of the checked tags come along when it is off. The fixture saves a small JPEG and has
 * exiftool tag it with a date, a make and orientation 6, then the tests convert it and read the
 * outputs back with exifTags. Orientation 6 is the key to the sizes: the source stores 64x48, the
 * helper turns the pixels upright, and outputs are 48x64. The tags must agree with the turned
 * pixels, or a viewer would turn the picture twice. exiftool must be on the path for the fixture
 * to work.
 */
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"
#include "TalvoTools/tests/PDF/PDFTestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace ImageConversionTestSupport;

// Gives an empty array when the file can't be opened. Two missing files would therefore compare as
// equal, so callers check for content first.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own tagged source, so one test may add tags to it, as the pixel dimension
// test does, without changing what the others see.
class MetadataCopyingTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The picture must be saved before exiftool runs, since the tags are written into that
        // existing file.
        m_source = save(coordinatePicture(64, 48), m_run.path(QStringLiteral("tagged.jpg")));
        QProcess process;
        // The # after Orientation makes exiftool take 6 as the raw number and not as a
        // description. -overwrite_original keeps it from leaving a backup copy beside the source.
        process.start(QStringLiteral("exiftool"),
                      {QStringLiteral("-q"), QStringLiteral("-overwrite_original"), QStringLiteral("-Orientation#=6"),
                       QStringLiteral("-DateTimeOriginal=2021:03:04 05:06:07"), QStringLiteral("-Make=Talvo Camera"),
                       m_source});
        // Waits up to 60 seconds, because the exit code and the tags mean nothing until exiftool
        // has ended.
        process.waitForFinished(60000);
        ASSERT_EQ(process.exitCode(), 0);
        // Reads the tag back before any test starts. With an untagged source, the checks that
        // outputs have no orientation would pass without showing anything.
        ASSERT_EQ(exifTags(m_source).value(QStringLiteral("Orientation")).toInt(), 6);
    }

    // Always sets CopyMetadata, so no test depends on what the helper does when the key is absent.
    QVariantMap payload(int format, bool copyMetadata) const
    {
        return {{QStringLiteral("Format"), format}, {QStringLiteral("CopyMetadata"), copyMetadata}};
    }

    HelperRun m_run;
    QString m_source;
};

} // namespace

// JPEG, PNG, TIFF and HEIC carry the date and the make without the
// orientation (the pixels are upright: 48 × 64; HEIC keeps libvips'
// upright one); HEIC's pixel dimensions are its own; with copying off,
// neither tag and the line saying so.
TEST_F(MetadataCopyingTests, OutputsCarryTheSourceTagsWithoutOrientation)
{
    // HEIC stands apart from the other three: it is checked in its own branch below and has no
    // finalizing line to compare.
    const struct
    {
        int format;
        const char* extension;
    } outputs[] = {{4, "jpg"}, {7, "png"}, {8, "tif"}, {3, "heic"}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.extension);
        // Both runs of a type write to this name, so the second also shows that an existing output
        // with tags is replaced by one without them.
        const QString destination = m_run.path(QStringLiteral("out.") + QLatin1String(output.extension));
        const TalvoTestSupport::RunResult copied = m_run.convert(m_source, destination, payload(output.format, true));
        ASSERT_EQ(copied.exitCode, 0) << copied.standardOutput.toStdString();
        // The stored 64x48 has become 48x64, which proves that the turn was applied to the pixels
        // themselves.
        EXPECT_EQ(vipsHeaderSize(destination), QStringLiteral("48x64"));
        const QJsonObject tags = exifTags(destination);
        EXPECT_EQ(tags.value(QStringLiteral("DateTimeOriginal")).toString(), QStringLiteral("2021:03:04 05:06:07"));
        EXPECT_EQ(tags.value(QStringLiteral("Make")).toString(), QStringLiteral("Talvo Camera"));
        // The default of 1 in toInt lets a missing orientation pass as upright as well; only a
        // value that would turn the picture again fails.
        if (output.format == 3) {
            // libvips writes the orientation as a required tag: upright.
            EXPECT_EQ(tags.value(QStringLiteral("Orientation")).toInt(1), 1) << QJsonDocument(tags).toJson().toStdString();
            EXPECT_EQ(tags.value(QStringLiteral("ExifImageWidth")).toInt(), 48);
        } else {
            // For these types the tag must be absent altogether, not merely set to 1.
            EXPECT_FALSE(tags.contains(QStringLiteral("Orientation"))) << QJsonDocument(tags).toJson().toStdString();
            const QString type = output.format == 4 ? QStringLiteral("jpeg")
                                 : output.format == 7 ? QStringLiteral("png")
                                                      : QStringLiteral("tiff");
            // The line states the number of bytes, which must equal the file's size on disk. It is
            // checked before the second run, which replaces the file and would change that size.
            EXPECT_TRUE(copied.outputLines().contains(QStringLiteral("Finalized destination in memory (image/") + type
                                                      + QStringLiteral(", ")
                                                      + QString::number(QFileInfo(destination).size())
                                                      + QStringLiteral(" bytes)")))
                << copied.standardOutput.toStdString();
        }

        // The same source and type with copying off, so a missing date and make can only come from
        // the switch.
        const TalvoTestSupport::RunResult plain = m_run.convert(m_source, destination, payload(output.format, false));
        ASSERT_EQ(plain.exitCode, 0);
        const QJsonObject plainTags = exifTags(destination);
        EXPECT_FALSE(plainTags.contains(QStringLiteral("DateTimeOriginal")));
        EXPECT_FALSE(plainTags.contains(QStringLiteral("Make")));
        // The line about ignored metadata is expected for JPEG, PNG and TIFF; for HEIC only the
        // missing tags are checked.
        if (output.format != 3) {
            EXPECT_TRUE(plain.outputLines().contains(
                QStringLiteral("Ignoring metadata copying as the user does not wish to copy any metadata.")));
        }
    }
    EXPECT_EQ(m_run.leftovers(), QStringList());
}

// The cases written as the encoder made them: an interlaced PNG, a source
// named as a PDF, GIF and BMP outputs (byte for byte the bytes without
// copying).
TEST_F(MetadataCopyingTests, SomeOutputsAreWrittenAsEncoded)
{
    // Copying is on, yet the interlaced PNG must come out without the make: the encoder's bytes
    // are written as they are, and the log has to say so.
    QVariantMap interlaced = payload(7, true);
    interlaced.insert(QStringLiteral("AdditionalProperties"), QVariantMap{{QStringLiteral("NSImageInterlaced"), true}});
    const QString png = m_run.path(QStringLiteral("interlaced.png"));
    const TalvoTestSupport::RunResult interlacedRun = m_run.convert(m_source, png, interlaced);
    ASSERT_EQ(interlacedRun.exitCode, 0);
    EXPECT_TRUE(interlacedRun.outputLines().contains(QStringLiteral("Writing pure data as the image should be interlaced.")));
    EXPECT_FALSE(exifTags(png).contains(QStringLiteral("Make")));

    // The extension is in capitals, so the check for a PDF source must not depend on case. The
    // file is a real PDF with one page of 200 by 100.
    const QString pdfNamed = PDFTestSupport::makePDF(m_run.path(QStringLiteral("X.PDF")), {{200, 100}});
    QVariantMap pdfPayload = payload(4, true);
    pdfPayload.insert(QStringLiteral("PDFPage"), 0);
    const TalvoTestSupport::RunResult pdfRun = m_run.convert(pdfNamed, m_run.path(QStringLiteral("pdf.jpg")), pdfPayload);
    // Only the log line is checked here, with the output attached, so a failed run shows its own
    // reason.
    EXPECT_TRUE(pdfRun.outputLines().contains(QStringLiteral("Ignoring metadata copying for PDF export.")))
        << pdfRun.standardOutput.toStdString();

    // Two files of each type from one source, with copying on and off, under different names so
    // that both exist for the comparison.
    for (const auto& [format, extension] : {std::pair{2, "gif"}, std::pair{1, "bmp"}}) {
        SCOPED_TRACE(extension);
        const QString withCopying = m_run.path(QStringLiteral("copied.") + QLatin1String(extension));
        const QString without = m_run.path(QStringLiteral("plain.") + QLatin1String(extension));
        ASSERT_EQ(m_run.convert(m_source, withCopying, payload(format, true)).exitCode, 0);
        ASSERT_EQ(m_run.convert(m_source, without, payload(format, false)).exitCode, 0);
        // Needed before the comparison, since readAll gives the same empty result for two files
        // that can't be read.
        EXPECT_FALSE(readAll(withCopying).isEmpty());
        EXPECT_EQ(readAll(withCopying), readAll(without));
    }
}

// A camera's EXIF pixel dimensions (64 × 48, turned by its orientation) are
// written as the output's upright 48 × 64, in every type whose EXIF the
// helper writes.
TEST_F(MetadataCopyingTests, PixelDimensionsAreTheOutputsAfterTheTurn)
{
    // Adds the dimensions as a camera writes them, before the turn: 64 wide and 48 high, matching
    // the stored pixels. The orientation 6 from SetUp stays in the file.
    QProcess process;
    process.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                                QStringLiteral("-ExifImageWidth=64"), QStringLiteral("-ExifImageHeight=48"),
                                                m_source});
    process.waitForFinished(60000);
    // Makes sure the source really holds the old width, so that 48 in the output can only be a new
    // value.
    ASSERT_EQ(exifTags(m_source).value(QStringLiteral("ExifImageWidth")).toInt(), 64);
    const struct {
        int format;
        const char* extension;
    } outputs[] = {{4, "jpg"}, {3, "heic"}, {7, "png"}};
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.extension);
        const QString destination = m_run.path(QStringLiteral("turned.") + QLatin1String(output.extension));
        const TalvoTestSupport::RunResult result = m_run.convert(m_source, destination, payload(output.format, true));
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(vipsHeaderSize(destination), QStringLiteral("48x64"));
        const QJsonObject tags = exifTags(destination);
        // Shows that the source's tags were copied at all; otherwise right dimensions could come
        // from the encoder alone.
        EXPECT_EQ(tags.value(QStringLiteral("Make")).toString(), QStringLiteral("Talvo Camera"));
        // Tags copied unchanged would read 64 and 48 here. The width and height have to change
        // places together with the pixels.
        EXPECT_EQ(tags.value(QStringLiteral("ExifImageWidth")).toInt(), 48) << QJsonDocument(tags).toJson().toStdString();
        EXPECT_EQ(tags.value(QStringLiteral("ExifImageHeight")).toInt(), 64) << QJsonDocument(tags).toJson().toStdString();
    }
}
