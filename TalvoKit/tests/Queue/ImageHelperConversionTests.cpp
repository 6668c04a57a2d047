#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConversionTestSupport;

namespace {

// "WIDTHxHEIGHT" as vipsheader reads the picture.
QString pictureSize(const QString& path)
{
    QStringList size;
    for (const QString& field : {QStringLiteral("width"), QStringLiteral("height")}) {
        QProcess header;
        header.start(QStringLiteral("vipsheader"), {QStringLiteral("-f"), field, path});
        header.waitForFinished(60000);
        size.append(QString::fromUtf8(header.readAllStandardOutput()).trimmed());
    }
    return size.join(QLatin1Char('x'));
}

// A test picture of the size made by ffmpeg.
void makePicture(const QString& path, const QString& size)
{
    QString errors;
    ASSERT_EQ(MediaFixtures::runFFmpeg({QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=") + size + QStringLiteral(":rate=1"),
                                        QStringLiteral("-frames:v"), QStringLiteral("1"), path},
                                       &errors),
              0)
        << errors.toStdString();
}

// The file converted with the preset into the output, to its end without
// an error.
void convert(const std::shared_ptr<MediaFile>& file, Preset& preset, const QString& output)
{
    auto made = awaitTask(Conversion::create(PresetConversionAdapter::make(preset), {file}, GroupCustomizations(),
                                             QUrl::fromLocalFile(output), false),
                          60000);
    ASSERT_TRUE(made.value);
    const std::shared_ptr<Conversion> conversion = *made.value;
    file->setConversion(conversion);
    ASSERT_TRUE(start(*conversion));
    ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
    EXPECT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
    EXPECT_EQ(conversion->progress().status, QStringLiteral("Completed."));
    file->setConversion(nullptr);
}

} // namespace

// The built-in JPEG and PNG presets convert a picture through the real
// helper in <build>/libexec.
TEST(ImageHelperConversionTests, TheBuiltInPresetsConvertAPictureThroughTheHelper)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("picture.png"));
    makePicture(source, QStringLiteral("333x222"));
    const std::shared_ptr<MediaFile> file = recognise(source);
    ASSERT_TRUE(file);

    const std::unique_ptr<Preset> presets[] = {PresetClass::of<JPEGPreset>().make(), PresetClass::of<PNGPreset>().make()};
    const QString outputs[] = {folder.filePath(QStringLiteral("out.jpg")), folder.filePath(QStringLiteral("out.png"))};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(outputs[index].toStdString());
        convert(file, *presets[index], outputs[index]);
        EXPECT_EQ(pictureSize(outputs[index]), QStringLiteral("333x222"));
    }
}

// The PNG data-URI preset writes a text file holding a PNG of the source's
// size through the real helper.
TEST(ImageHelperConversionTests, ThePNGDataURIPresetWritesADataURI)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("photo.jpg"));
    makePicture(source, QStringLiteral("123x45"));
    const std::shared_ptr<MediaFile> file = recognise(source);
    ASSERT_TRUE(file);
    const std::unique_ptr<Preset> preset = PresetClass::of<PNGDataURIPreset>().make();
    const QString output = folder.filePath(QStringLiteral("photo.txt"));
    convert(file, *preset, output);

    QFile text(output);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray uri = text.readAll();
    ASSERT_TRUE(uri.startsWith("data:image/png;base64,"));
    const QString png = folder.filePath(QStringLiteral("decoded.png"));
    QFile decoded(png);
    ASSERT_TRUE(decoded.open(QIODevice::WriteOnly));
    decoded.write(QByteArray::fromBase64(uri.mid(22)));
    decoded.close();
    EXPECT_EQ(pictureSize(png), QStringLiteral("123x45"));
}
