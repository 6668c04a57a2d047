/*
 * Converts one generated picture to JPEG and then to PNG with the built-in presets and the real
 * helper, and checks that each result keeps the size of the source. Both runs share a single media
 * file, whose conversion is detached before the next one is made. The test needs ffmpeg and
 * vipsheader on the PATH.
 */
#include "TalvoKit/Presets/ImagePresets.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConversionTestSupport;

namespace {

// "WIDTHxHEIGHT" as vipsheader reads the picture.
QString pictureSize(const QString& path)
{
    // Each field takes a run of its own, and trimming drops the line break after the number: "333"
    // and "222" become "333x222". A run that fails adds an empty string, so the comparison fails
    // instead of passing by chance.
    QStringList size;
    for (const QString& field : {QStringLiteral("width"), QStringLiteral("height")}) {
        QProcess header;
        header.start(QStringLiteral("vipsheader"), {QStringLiteral("-f"), field, path});
        header.waitForFinished(60000);
        size.append(QString::fromUtf8(header.readAllStandardOutput()).trimmed());
    }
    return size.join(QLatin1Char('x'));
}

} // namespace

// The built-in JPEG and PNG presets convert a picture through the real
// helper in <build>/libexec.
TEST(ImageHelperConversionTests, TheBuiltInPresetsConvertAPictureThroughTheHelper)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString source = folder.filePath(QStringLiteral("picture.png"));
    QString errors;
    // A single frame is written. The width of 333 is odd, so a step that rounds to even sizes
    // would be noticed in the results.
    ASSERT_EQ(MediaFixtures::runFFmpeg({QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=333x222:rate=1"), QStringLiteral("-frames:v"),
                                        QStringLiteral("1"), source},
                                       &errors),
              0)
        << errors.toStdString();
    const std::shared_ptr<MediaFile> file = recognise(source);
    ASSERT_TRUE(file);

    // Presets and outputs belong together by index, and the extension of each output must fit its
    // preset.
    const std::unique_ptr<Preset> presets[] = {PresetClass::of<JPEGPreset>().make(), PresetClass::of<PNGPreset>().make()};
    const QString outputs[] = {folder.filePath(QStringLiteral("out.jpg")), folder.filePath(QStringLiteral("out.png"))};
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(outputs[index].toStdString());
        auto made = awaitTask(Conversion::create(PresetConversionAdapter::make(*presets[index]), {file},
                                                 GroupCustomizations(), QUrl::fromLocalFile(outputs[index]), false),
                              60000);
        ASSERT_TRUE(made.value);
        const std::shared_ptr<Conversion> conversion = *made.value;
        file->setConversion(conversion);
        ASSERT_TRUE(start(*conversion));
        ASSERT_TRUE(waitUntilFinished(*conversion, 120000));
        EXPECT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
        EXPECT_EQ(conversion->progress().status, QStringLiteral("Completed."));
        EXPECT_EQ(pictureSize(outputs[index]), QStringLiteral("333x222"));
        // Detached before the next round, so that the file does not enter the second conversion
        // while still tied to the first.
        file->setConversion(nullptr);
    }
}
