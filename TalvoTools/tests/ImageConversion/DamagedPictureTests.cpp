#include "TalvoTools/ImageConversion/PictureDataCheck.h"
#include "TalvoTools/tests/ImageConversion/ImageConversionTestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

using namespace ImageConversionTestSupport;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

void putBigEndian32(QByteArray& bytes, int at, quint32 value)
{
    qToBigEndian(value, reinterpret_cast<uchar*>(bytes.data()) + at);
}

// The CRC of a PNG chunk (its type and data).
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A whole PNG whose header then claims another size: its few bytes of
// pixels stay as they were.
QByteArray pngClaiming(QByteArray png, quint32 width, quint32 height)
{
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    putBigEndian32(png, 29, crc32(png.mid(12, 17)));
    return png;
}

// A whole JPEG whose frame header then claims another size.
QByteArray jpegClaiming(QByteArray jpeg, quint16 width, quint16 height)
{
    for (int at = 2; at + 9 < jpeg.size();) {
        const int type = uchar(jpeg.at(at + 1));
        if (type == 0xC0 || type == 0xC2) {
            qToBigEndian(height, reinterpret_cast<uchar*>(jpeg.data()) + at + 5);
            qToBigEndian(width, reinterpret_cast<uchar*>(jpeg.data()) + at + 7);
            return jpeg;
        }
        at += 2 + qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(jpeg.constData()) + at + 2);
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

std::optional<PictureDataCheck::Claim> claimOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PictureDataCheck::claimOf(file);
}

} // namespace

// A picture whose pixel data is missing (a header that claims far more than
// the file holds) or ends early fails, naming the file and the damage, and
// writes nothing; its source stays as it was.
TEST(DamagedPictures, FailInWordsAndWriteNothing)
{
    HelperRun run;
    const QString smallPNG = save(coordinatePicture(16, 16), run.path(QStringLiteral("small.png")));
    const QString smallJPEG = save(coordinatePicture(16, 16), run.path(QStringLiteral("small.jpg")));
    const QByteArray wholeJPEG = contents(save(coordinatePicture(320, 240), run.path(QStringLiteral("whole.jpg"))));
    const QByteArray wholePNG = contents(save(coordinatePicture(320, 240), run.path(QStringLiteral("whole.png"))));
    const QByteArray liarPNG = pngClaiming(contents(smallPNG), 100000, 100000);
    const QByteArray liarJPEG = jpegClaiming(contents(smallJPEG), 65000, 65000);
    const QString claims = QStringLiteral("its header claims %1, more than its %2 bytes can hold.");
    const QString endsEarly = QStringLiteral("its picture data ends early or is broken.");
    const struct {
        QString name;
        QByteArray bytes;
        QString damage;
    } cases[] = {
        {QStringLiteral("liar.png"), liarPNG, claims.arg(QStringLiteral("100000 × 100000 pixels")).arg(liarPNG.size())},
        {QStringLiteral("liar.jpg"), liarJPEG, claims.arg(QStringLiteral("65000 × 65000 pixels")).arg(liarJPEG.size())},
        // The same claims by a wrongly named file: the content tells.
        {QStringLiteral("liar-png.jpg"), liarPNG, claims.arg(QStringLiteral("100000 × 100000 pixels")).arg(liarPNG.size())},
        {QStringLiteral("cut.jpg"), wholeJPEG.left(wholeJPEG.size() / 3), endsEarly},
        {QStringLiteral("cut.png"), wholePNG.left(wholePNG.size() / 3), endsEarly},
        // Cut, then given back its end marker: the data still ends early.
        {QStringLiteral("cut-ended.jpg"), wholeJPEG.left(wholeJPEG.size() / 2) + "\xFF\xD9", endsEarly},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        const QString source = writeBytes(run.path(entry.name), entry.bytes);
        for (const auto& [format, extension] : {std::pair{7, QStringLiteral("png")}, std::pair{4, QStringLiteral("jpg")},
                                                std::pair{9, QStringLiteral("webp")}}) {
            const QString destination = run.path(QStringLiteral("out.") + extension);
            const TalvoTestSupport::RunResult result = run.convert(source, destination, {{QStringLiteral("Format"), format}});
            EXPECT_NE(result.exitCode, 0) << result.standardOutput.toStdString();
            EXPECT_TRUE(result.outputLines().contains(QStringLiteral("CE: The file “") + entry.name
                                                      + QStringLiteral("” is damaged: ") + entry.damage))
                << result.standardOutput.toStdString();
            EXPECT_FALSE(QFileInfo::exists(destination));
            EXPECT_EQ(contents(source), entry.bytes);
        }
    }
    EXPECT_EQ(run.leftovers(), QStringList());
}

// Whole pictures of every layout keep converting: a progressive JPEG, an
// interlaced PNG, 16-bit and grey pictures, a JPEG whose data is whole but
// that lacks its end marker (some writers leave it out) and one with stray
// bytes before its scan.
TEST(DamagedPictures, WholePicturesOfEveryLayoutConvert)
{
    HelperRun run;
    const VImage picture = coordinatePicture(320, 240);
    const QByteArray plainJPEG = contents(save(picture, run.path(QStringLiteral("plain.jpg"))));
    ASSERT_TRUE(plainJPEG.endsWith("\xFF\xD9"));
    const struct {
        QString name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {QStringLiteral("progressive.jpg"),
         [&](const QString& path) { picture.jpegsave(path.toUtf8().constData(), VImage::option()->set("interlace", true)); }},
        {QStringLiteral("interlaced.png"),
         [&](const QString& path) { picture.pngsave(path.toUtf8().constData(), VImage::option()->set("interlace", true)); }},
        {QStringLiteral("deep.png"), [&](const QString& path) { save(coordinatePicture(320, 240, true, true), path); }},
        {QStringLiteral("grey.jpg"), [&](const QString& path) { save(picture.colourspace(VIPS_INTERPRETATION_B_W), path); }},
        {QStringLiteral("unended.jpg"), [&](const QString& path) { writeBytes(path, plainJPEG.chopped(2)); }},
        // Stray bytes before the scan: libjpeg warns, the picture is whole.
        {QStringLiteral("stray.jpg"),
         [&](const QString& path) {
             const qsizetype scan = plainJPEG.indexOf("\xFF\xDA");
             writeBytes(path, plainJPEG.left(scan) + QByteArray(2, '\0') + plainJPEG.mid(scan));
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name.toStdString());
        const QString source = run.path(entry.name);
        entry.make(source);
        const QString destination = run.path(QStringLiteral("out.png"));
        const TalvoTestSupport::RunResult result = run.convert(source, destination, {{QStringLiteral("Format"), 7}});
        ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
        EXPECT_EQ(vipsHeaderSize(destination), QStringLiteral("320x240"));
        QFile::remove(destination);
    }
}

// The claim check judges no whole file damaged, also where a picture packs
// as tight as its format allows (one flat colour, one bit a pixel), and
// judges neither other kinds nor JPEGs it cannot bound.
TEST(DamagedPictures, TheClaimOfAWholeFileIsAlwaysHeld)
{
    HelperRun run;
    VipsImaging::start();
    const VImage flat = VImage::black(12000, 12000).cast(VIPS_FORMAT_UCHAR);
    const QString bilevel = run.path(QStringLiteral("bilevel.png"));
    flat.pngsave(bilevel.toUtf8().constData(), VImage::option()->set("bitdepth", 1)->set("compression", 9));
    const QString flatJPEG = run.path(QStringLiteral("flat.jpg"));
    flat.jpegsave(flatJPEG.toUtf8().constData(), VImage::option()->set("Q", 1));
    const QString progressive = run.path(QStringLiteral("flat-progressive.jpg"));
    flat.jpegsave(progressive.toUtf8().constData(), VImage::option()->set("Q", 1)->set("interlace", true));
    for (const QString& path : {bilevel, flatJPEG, progressive}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<PictureDataCheck::Claim> claim = claimOfFile(path);
        ASSERT_TRUE(claim);
        EXPECT_EQ(claim->width, 12000);
        EXPECT_EQ(claim->height, 12000);
        EXPECT_GT(claim->leastBytes, 0);
        EXPECT_LE(claim->leastBytes, QFileInfo(path).size());
        EXPECT_EQ(PictureDataCheck::shortfall(path), std::nullopt);
    }

    // An arithmetic-coded frame is not bounded; a GIF is not judged.
    QByteArray arithmetic = contents(save(coordinatePicture(16, 16), run.path(QStringLiteral("arithmetic.jpg"))));
    arithmetic = jpegClaiming(arithmetic, 65000, 65000);
    const int frame = arithmetic.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    arithmetic[frame + 1] = char(0xC9);
    QBuffer arithmeticBuffer(&arithmetic);
    arithmeticBuffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(PictureDataCheck::claimOf(arithmeticBuffer), std::nullopt);
    EXPECT_EQ(claimOfFile(save(coordinatePicture(16, 16), run.path(QStringLiteral("small.gif")))), std::nullopt);
}
