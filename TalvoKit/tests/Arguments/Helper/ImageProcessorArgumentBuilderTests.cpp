/*
 * Builds image conversions through the presets' own builders and checks the JSON payload in the
 * fourth word, and the memory need a builder gives. picture() writes a PNG that has a head but no
 * usable pixels, so sources of hundreds of megapixels cost a few bytes. build() runs a builder to
 * its argument list, and decodedPayload() turns the fourth word back into an object. Size limits
 * and memory needs are checked by tables, with one preset object serving several rows; the other
 * tests look at single keys, or at the whole object where no extra key may appear. The memory test
 * asks the builder directly and never builds arguments.
 */
#include "TalvoKit/Arguments/Helper/ImageProcessorArgumentBuilder.h"
#include "TalvoKit/Arguments/Helper/PictureMemoryNeed.h"
#include "TalvoKit/Arguments/ImageFilters/BlurImageFilters.h"
#include "TalvoKit/Arguments/ImageFilters/ColorEffectImageFilters.h"
#include "TalvoKit/Formats/Image/JPEGXLFormat.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Presets/ImagePresets.h"

#include "HVCore/tests/AwaitTask.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The CRC-32 of PNG chunks.
quint32 crc32Of(const QByteArray& bytes)
{
    // The sum starts from all ones and is inverted at the end, as PNG prescribes; readers that
    // check the sum would refuse the chunk without either step.
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // char may be signed: without the cast a byte from 0x80 up would be extended with ones and
        // disturb the upper 24 bits.
        crc ^= quint8(byte);
        // The mask is all ones when the lowest bit is set and zero otherwise, so the polynomial is
        // mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The head of a PNG file of any size: enough for the picture's measurement,
// without the pixels.
void writePNGHead(const QString& path, quint32 width, quint32 height)
{
    // A chunk is the length, the type, the data and the checksum. The length counts the data
    // alone, while the checksum covers type and data: IHDR states 13 and takes 25 bytes in all.
    const auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray bytes(4, '\0');
        qToBigEndian(quint32(data.size()), bytes.data());
        const QByteArray body = QByteArray(type, 4) + data;
        QByteArray crc(4, '\0');
        qToBigEndian(crc32Of(body), crc.data());
        return bytes + body + crc;
    };
    // Width and height take four bytes each, most significant first, so 70000 is stored as 00 01
    // 11 70. Five single bytes follow, of which the last three stay zero: the standard compression
    // and filter methods, and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;  // bits
    header[9] = 2;  // RGB
    QFile file(path);
    // A fatal assertion leaves only this function. The caller goes on, and the resolution check in
    // picture() then fails as well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(4, '\0'))
               + chunk("IEND", {}));
}

// With the abort flag a malformed word decodes to nothing and gives an empty object; by default Qt
// would skip the stray characters. The newline check holds the JSON to its compact form.
QJsonObject decodedPayload(const QString& argument)
{
    const QByteArray json = QByteArray::fromBase64(argument.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_FALSE(json.contains('\n'));
    return QJsonDocument::fromJson(json).object();
}

// Waits for the asynchronous build to end. A build that fails is reported and gives an empty list,
// for which value(n) answers an empty string, while [n] needs the element to be there.
QStringList build(Preset& preset, const Preset::MediaFiles& files, const GroupCustomizations& customizations = {})
{
    std::unique_ptr<ArgumentBuilder> builder =
        preset.createArgumentBuilder(files, customizations, QUrl::fromLocalFile(QStringLiteral("/out/result.jpg")));
    EXPECT_EQ(builder->conversionType().typeName(), QStringLiteral("TalvoToolsConversion"));
    const TaskOutcome<QStringList> outcome = awaitTask(builder->buildArguments());
    EXPECT_FALSE(outcome.error);
    return outcome.value.value_or(QStringList());
}

// The expected frame goes through the kit's own encoding, so the tests check which rule was chosen
// and with what numbers, not how a frame is spelled in JSON.
QJsonObject frame(qint64 width, qint64 height)
{
    return QJsonObject::fromVariantMap(
        Scaling::resolution(ResolutionScaling(width, height, ResolutionScaling::ScaleOptions::scaleDownToFit))
            .dictionaryRepresentation());
}

class ImagePayloadTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes into a folder that
    // was not made.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // The file is named after its size, so asking twice for one size writes the same file again.
    // The resolution check proves that the handmade head is readable before a test relies on it.
    std::shared_ptr<PictureFile> picture(quint32 width, quint32 height)
    {
        const QString path = m_folder.filePath(QStringLiteral("p%1x%2.png").arg(width).arg(height));
        writePNGHead(path, width, height);
        auto file = std::make_shared<PictureFile>(QUrl::fromLocalFile(path), true);
        EXPECT_EQ(file->resolution(), Resolution(width, height));
        return file;
    }

    // Each test has its own fixture and so its own folder, which is removed with its pictures when
    // the test ends.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(ImagePayloadTest, SizeRules)
{
    const auto jpeg = PresetClass::of<JPEGPreset>().make();
    const auto webp = PresetClass::of<WebPPreset>().make();
    const auto png = PresetClass::of<PNGPreset>().make();
    struct Case
    {
        const char* label;
        // Borrowed from the objects made above, which own the presets and outlive the table.
        Preset* preset;
        std::optional<Scaling> groupScaling;
        quint32 width;
        quint32 height;
        // Empty means that the payload must not have the key at all.
        std::optional<QJsonObject> expected;
    };
    const QJsonObject fifty{{QStringLiteral("ZQPercentage"), 50}};
    // A result that passes the format's largest side is replaced by a square frame of that side,
    // to be scaled down into. WebP's is 16383: half of 40000 by 20000 is 20000 by 10000, too wide,
    // so the frame replaces the percentage; half of 20000 by 10000 is 10000 by 5000, so the 50
    // percent stays. An unscaled JPEG gets its frame already at exactly 65000. The large WebP
    // frame for an 800 by 600 picture is kept, since fitting down never enlarges.
    const QList<Case> cases{
        {"JPEG, no scaling, one side over the maximum", jpeg.get(), std::nullopt, 70000, 100, frame(65000, 65000)},
        {"JPEG, no scaling, small", jpeg.get(), std::nullopt, 4000, 3000, std::nullopt},
        {"JPEG, no scaling, exactly the maximum", jpeg.get(), std::nullopt, 65000, 10, frame(65000, 65000)},
        {"WebP, half of a huge picture", webp.get(), Scaling::percentual(50), 40000, 20000, frame(16383, 16383)},
        {"WebP, half of a large picture", webp.get(), Scaling::percentual(50), 20000, 10000, fifty},
        {"WebP, a fixed frame over the maximum", webp.get(),
         Scaling::resolution(ResolutionScaling(20000, 100, ResolutionScaling::ScaleOptions::fixed)), 100, 100,
         frame(16383, 16383)},
        {"WebP, fitted down into a large frame", webp.get(),
         Scaling::resolution(ResolutionScaling(20000, 20000, ResolutionScaling::ScaleOptions::scaleDownToFit)), 800, 600,
         frame(20000, 20000)},
        {"PNG, no maximum", png.get(), Scaling::percentual(50), 40000, 20000, fifty},
        {"PNG, nothing", png.get(), std::nullopt, 40000, 20000, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        GroupCustomizations customizations;
        customizations.scaling = testCase.groupScaling;
        const QStringList arguments = build(*testCase.preset, {picture(testCase.width, testCase.height)}, customizations);
        // Action, source, output and payload; the payload is read by its index below, so a shorter
        // list must stop the test here.
        ASSERT_EQ(arguments.size(), 4);
        const QJsonObject payload = decodedPayload(arguments[3]);
        if (testCase.expected)
            EXPECT_EQ(payload.value(QStringLiteral("SizeRestriction")).toObject(), *testCase.expected);
        else
            EXPECT_FALSE(payload.contains(QStringLiteral("SizeRestriction")));
    }
    // The format's own scaling stands in when the group has none.
    dynamic_cast<ImagePreset&>(*png).imageFormat().setScaling(Scaling::percentual(25));
    // This change to the shared preset has to follow the loop: made earlier, the row "PNG,
    // nothing" would get 25 percent.
    EXPECT_EQ(decodedPayload(build(*png, {picture(100, 100)})[3]).value(QStringLiteral("SizeRestriction")).toObject(),
              (QJsonObject{{QStringLiteral("ZQPercentage"), 25}}));
}

TEST_F(ImagePayloadTest, AJPEGOfAPictureWithCropAndColourReplacement)
{
    auto made = PresetClass::of<JPEGPreset>().make();
    auto& preset = dynamic_cast<ImagePreset&>(*made);
    preset.setCopyMetadata(false);
    preset.imageFormat().setFileSizeRestrictionMargin(20);
    // The group's 500 set below takes the place of this 900. Both limit and margin count in
    // thousands of bytes: 500 becomes 500000 and the margin of 20 becomes 20000.
    preset.imageFormat().setFileSizeRestriction(900);
    // The chain goes in its order, each filter in its dictionary form.
    auto blur = std::make_shared<GaussianBlurImageFilter>();
    blur->setRadius(3.5);
    auto sepia = std::make_shared<SepiaToneImageFilter>();
    // The blur was made first but comes second here, so the payload shows the order of this list.
    preset.setFilters({sepia, blur});
    const auto source = picture(400, 300);
    source->setCrop(Crop(10, 20, 200, 100));
    source->setColorReplacement(ImageColorReplacement{QColor(0, 255, 0), QColor(0, 0, 0), 20});
    GroupCustomizations customizations;
    customizations.transform = GroupCustomizations::Transform::hundredAndEightyDegress;
    customizations.fileSizeRestriction = 500;
    // Two files go in, yet the words name only the first, and the crop and the colours are the
    // first one's too.
    const QStringList arguments = build(preset, {source, picture(10, 10)}, customizations);
    ASSERT_EQ(arguments.size(), 4);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("imageConversion"), source->url().toLocalFile(),
                                                QStringLiteral("/out/result.jpg")}));
    const QJsonObject payload = decodedPayload(arguments[3]);
    // Colours are written as red, green, blue and then alpha: opaque green is 00FF00FF, where Qt's
    // own form with alpha would put the alpha first. The whole object is compared, so a key too
    // many fails like a wrong value.
    const QJsonObject expected{
        {QStringLiteral("Format"), 4},
        {QStringLiteral("CopyMetadata"), false},
        {QStringLiteral("Filters"), QJsonArray{QJsonObject::fromVariantMap(sepia->dictionaryRepresentation()),
                                               QJsonObject::fromVariantMap(blur->dictionaryRepresentation())}},
        {QStringLiteral("Crop"), QJsonObject::fromVariantMap(Crop(10, 20, 200, 100).dictionaryRepresentation())},
        {QStringLiteral("ColorReplacementSource"), QStringLiteral("00FF00FF")},
        {QStringLiteral("ColorReplacementTarget"), QStringLiteral("000000FF")},
        {QStringLiteral("ColorReplacementTolerance"), 20},
        {QStringLiteral("FileSizeRestriction"), 500000},
        {QStringLiteral("FileSizeRestrictionUsesCompression"), false},
        {QStringLiteral("FileSizeRestrictionMargin"), 20000},
        {QStringLiteral("AdditionalProperties"), QJsonObject{{QStringLiteral("NSImageCompressionFactor"), 0.95}}},
        {QStringLiteral("Transform"), 5},
    };
    EXPECT_EQ(payload, expected);
}

TEST_F(ImagePayloadTest, APDFPageGetsItsOwnEntriesAndNoPictureOnes)
{
    auto made = PresetClass::of<JPEGXLPreset>().make();
    auto& preset = dynamic_cast<ImagePreset&>(*made);
    preset.imageFormat().setBitsPerSample(16);
    auto page = std::make_shared<PDFFile>(QUrl::fromLocalFile(QStringLiteral("/in/doc.pdf")), nullptr);
    page->additionalPayloadData.insert(QStringLiteral("PDFPage"), 2);
    page->additionalPayloadData.insert(QStringLiteral("PDFMagnification"), 1.5);
    GroupCustomizations customizations;
    // A picture would get a SizeRestriction from this; its absence below shows that a page does
    // not take the group's scaling.
    customizations.scaling = Scaling::percentual(50);
    const QJsonObject payload = decodedPayload(build(preset, {page}, customizations)[3]);
    EXPECT_EQ(payload.value(QStringLiteral("Format")).toInt(), 6);
    EXPECT_EQ(payload.value(QStringLiteral("PDFPage")).toInt(), 2);
    EXPECT_EQ(payload.value(QStringLiteral("PDFMagnification")).toDouble(), 1.5);
    EXPECT_EQ(payload.value(QStringLiteral("BitsPerSample")).toInt(), 16);
    // Distance and effort are texts in the payload, so they are compared as strings; toInt() on
    // such a value would give 0.
    EXPECT_EQ(payload.value(QStringLiteral("JXLDistance")), QStringLiteral("1.0"));
    EXPECT_EQ(payload.value(QStringLiteral("JXLEffort")), QStringLiteral("7"));
    // The key is written even when no transform is set, with 0 as its value.
    EXPECT_EQ(payload.value(QStringLiteral("Transform")).toInt(), 0);
    for (const char* key : {"SizeRestriction", "Crop", "ColorReplacementSource", "FileSizeRestriction", "AdditionalProperties"})
        EXPECT_FALSE(payload.contains(QString::fromLatin1(key))) << key;
    // No filters are set, yet the key must hold an array; a missing key would fail this check.
    EXPECT_TRUE(payload.value(QStringLiteral("Filters")).isArray());

    // A format without bits per sample leaves the key out entirely.
    preset.imageFormat().setBitsPerSample(std::nullopt);
    // contains() tells a missing key from one that holds null, which reading the value with
    // toInt() would not.
    EXPECT_FALSE(decodedPayload(build(preset, {page})[3]).contains(QStringLiteral("BitsPerSample")));
}

// The image presets build through the builder the kit installs; the PNG
// data-URI preset runs its own action.
TEST_F(ImagePayloadTest, ImagePresetsBuildThroughTheInstalledBuilder)
{
    const auto source = picture(64, 48);
    auto png = PresetClass::of<PNGPreset>().make();
    auto dataURI = PresetClass::of<PNGDataURIPreset>().make();
    EXPECT_EQ(build(*png, {source}).value(0), QStringLiteral("imageConversion"));
    const QStringList uri = build(*dataURI, {source});
    EXPECT_EQ(uri.value(0), QStringLiteral("pngDataURI"));
    // The data-URI action keeps the layout of the four words, so its payload is also read from the
    // fourth.
    EXPECT_EQ(decodedPayload(uri.value(3)).value(QStringLiteral("Format")).toInt(), 7);
    EXPECT_EQ(decodedPayload(uri.value(3)).value(QStringLiteral("AdditionalProperties")).toObject(),
              (QJsonObject{{QStringLiteral("NSImageInterlaced"), false}}));
}

// A conversion's memory need follows the picture its encoder is handed: the
// source as the helper decodes it, after the preset's or the group's
// scaling and the format's size limit, not the source's pixels.
TEST_F(ImagePayloadTest, TheMemoryNeedFollowsTheSizeTheScalingGives)
{
    const auto jxl = PresetClass::of<JPEGXLPreset>().make();
    const auto avif = PresetClass::of<AVIFPreset>().make();
    const auto jpeg = PresetClass::of<JPEGPreset>().make();
    const auto webp = PresetClass::of<WebPPreset>().make();
    const auto fit = [](qint64 width, qint64 height) {
        return Scaling::resolution(ResolutionScaling(width, height, ResolutionScaling::ScaleOptions::scaleDownToFit));
    };
    struct Case
    {
        const char* label;
        Preset* preset;
        // Repeated beside the preset because the expected need is worked out here without asking
        // the preset for its format.
        BitmapImageFileType type;
        std::optional<Scaling> scaling;
        quint32 width;
        quint32 height;
        // What the preset's scaling makes of the decoded picture.
        Resolution scaled;
    };
    // A quarter of 12000 by 9000 is 3000 by 2250; fitting it into 2000 by 2000 divides both sides
    // by six, to 2000 by 1500. The helper's limit comes before the scaling: 20000 by 20000 is
    // decoded as 10565 by 10565, and half of that gives 5282 and not 10000. Zero percent leaves
    // the size as it is.
    const QList<Case> cases{
        {"JPEG XL, as it is", jxl.get(), BitmapImageFileType::jpegXL, std::nullopt, 12000, 9000, {12000, 9000}},
        {"JPEG XL, a quarter", jxl.get(), BitmapImageFileType::jpegXL, Scaling::percentual(25), 12000, 9000, {3000, 2250}},
        {"JPEG XL, fitted into 2000 × 2000", jxl.get(), BitmapImageFileType::jpegXL, fit(2000, 2000), 12000, 9000,
         {2000, 1500}},
        {"JPEG XL, past the helper's limit", jxl.get(), BitmapImageFileType::jpegXL, std::nullopt, 20000, 20000,
         {10565, 10565}},
        {"JPEG XL, half of what the helper decodes", jxl.get(), BitmapImageFileType::jpegXL, Scaling::percentual(50),
         20000, 20000, {5282, 5282}},
        {"AVIF, a quarter", avif.get(), BitmapImageFileType::avif, Scaling::percentual(25), 12000, 9000, {3000, 2250}},
        {"JPEG, twice", jpeg.get(), BitmapImageFileType::jpeg, Scaling::percentual(200), 12000, 9000, {24000, 18000}},
        {"WebP, half, under its maximum", webp.get(), BitmapImageFileType::webP, Scaling::percentual(50), 12000, 9000,
         {6000, 4500}},
        {"JPEG XL, a percentage the helper does not take", jxl.get(), BitmapImageFileType::jpegXL,
         Scaling::percentual(0), 12000, 9000, {12000, 9000}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        GroupCustomizations customizations;
        customizations.scaling = testCase.scaling;
        const std::shared_ptr<PictureFile> source = picture(testCase.width, testCase.height);
        std::unique_ptr<ArgumentBuilder> builder = testCase.preset->createArgumentBuilder(
            {source}, customizations, QUrl::fromLocalFile(QStringLiteral("/out/x")));
        const std::optional<qint64> need = builder->memoryNeed();
        // The need is optional, so it is asserted before it is dereferenced.
        ASSERT_TRUE(need);
        const std::optional<PictureMemoryNeed::Samples> samples =
            PictureMemoryNeed::samplesOfFile(source->url().toLocalFile());
        ASSERT_TRUE(samples);
        // The samples keep the source's own size, 20000 even where the helper decodes to 10565;
        // the limit enters only through the scaled size.
        EXPECT_EQ(samples->width, testCase.width);
        // The expected number comes from the same formula, so a row checks the size and type the
        // builder feeds into it, not the formula itself.
        EXPECT_EQ(*need, PictureMemoryNeed::bytes(*samples, testCase.scaled, testCase.type));
    }
    // A 108-megapixel picture that the JPEG XL preset takes to a quarter
    // needs a fraction of what it needs whole.
    GroupCustomizations quarter;
    quarter.scaling = Scaling::percentual(25);
    const auto source = picture(12000, 9000);
    // The builder lives only until the end of this statement; the number is copied out before it
    // goes.
    const qint64 whole = *jxl->createArgumentBuilder({source}, {}, QUrl::fromLocalFile(QStringLiteral("/out/x")))->memoryNeed();
    const qint64 scaled =
        *jxl->createArgumentBuilder({source}, quarter, QUrl::fromLocalFile(QStringLiteral("/out/x")))->memoryNeed();
    // A quarter of each side leaves a sixteenth of the pixels, 6.75 million of 108 million. The
    // bound asks only for less than a fourth, as the estimate also takes in the source's samples,
    // which the scaling does not change.
    EXPECT_LT(scaled * 4, whole);
}
