#pragma once

#include "TalvoTools/tests/HelperTestSupport.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include <vips/vips8>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// Pictures made at test time with libvips, the payload's command-line form
// and runs of the built helper with a scratch folder of the test's own.
namespace ImageConversionTestSupport {

using vips::VImage;

// Red = x mod 256, green = y mod 256, blue 128; with an alpha band of 200
// when asked; 16-bit pictures scale each sample by 257.
inline VImage coordinatePicture(int width, int height, bool alpha = false, bool sixteenBit = false)
{
    VipsImaging::start();
    const VImage xy = VImage::xyz(width, height);
    VImage picture = (xy[0] % 256).bandjoin(xy[1] % 256).bandjoin_const({128});
    if (alpha)
        picture = picture.bandjoin_const({200});
    if (sixteenBit)
        return picture.linear(257.0, 0.0)
            .cast(VIPS_FORMAT_USHORT)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    return picture.cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The left half pure red, the right half pure green.
inline VImage redAndGreenPicture(int width, int height, bool sixteenBit = false)
{
    VipsImaging::start();
    const VImage left = (VImage::xyz(width, height)[0] < width / 2);
    VImage picture = left.ifthenelse(std::vector<double>{255, 0, 0}, std::vector<double>{0, 255, 0})
                         .cast(VIPS_FORMAT_UCHAR)
                         .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (sixteenBit)
        picture = picture.linear(257.0, 0.0)
                      .cast(VIPS_FORMAT_USHORT)
                      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    return picture;
}

inline QString save(const VImage& picture, const QString& path)
{
    picture.write_to_file(QFile::encodeName(path).constData());
    return path;
}

inline VImage load(const QString& path)
{
    VipsImaging::start();
    return VImage::new_from_file(QFile::encodeName(path).constData()).copy_memory();
}

inline std::vector<double> pixel(const VImage& picture, int x, int y)
{
    return const_cast<VImage&>(picture).getpoint(x, y);
}

// The pixels whose samples equal the values.
inline int countPixels(const VImage& picture, const std::vector<double>& values)
{
    return int((picture == values).bandand().avg() / 255.0 * picture.width() * picture.height() + 0.5);
}

// The payload as the application sends it: compact JSON in standard base64.
inline QString payloadWord(const QVariantMap& payload)
{
    return QString::fromLatin1(QJsonDocument(QJsonObject::fromVariantMap(payload)).toJson(QJsonDocument::Compact).toBase64());
}

// The payload as the action reads it back.
inline QVariantMap roundTripped(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// "WIDTHxHEIGHT" of what vipsheader reads, or its error.
inline QString vipsHeaderSize(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("vipsheader"),
                  {QStringLiteral("-f"), QStringLiteral("width"), path});
    process.waitForFinished(60000);
    const QString width = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    process.start(QStringLiteral("vipsheader"), {QStringLiteral("-f"), QStringLiteral("height"), path});
    process.waitForFinished(60000);
    const QString height = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    if (width.isEmpty() || height.isEmpty())
        return QStringLiteral("unreadable: ") + QString::fromUtf8(process.readAllStandardError());
    return width + QLatin1Char('x') + height;
}

// exiftool's reading of the tags the metadata tests look at, keyed by their
// names; empty when it fails.
inline QJsonObject exifTags(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("exiftool"),
                  {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-Orientation"),
                   QStringLiteral("-DateTimeOriginal"), QStringLiteral("-Make"), QStringLiteral("-ExifImageWidth"),
                   QStringLiteral("-ExifImageHeight"), QStringLiteral("-ImageWidth"), QStringLiteral("-XMP:Rating"), QStringLiteral("-XMP:Label"), path});
    process.waitForFinished(60000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array().at(0).toObject();
}

inline QString ffprobeSize(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                   QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"), QStringLiteral("-of"),
                   QStringLiteral("csv=s=x:p=0"), path});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).value(0);
}

// The size djxl decodes: the JPEG XL file decoded into a PNG, read by
// vipsheader.
inline QString djxlSize(const QString& path, const QString& scratch)
{
    const QString decoded = QDir(scratch).filePath(QStringLiteral("decoded-jxl.png"));
    QProcess process;
    process.start(QStringLiteral("djxl"), {path, decoded});
    process.waitForFinished(60000);
    if (process.exitCode() != 0)
        return QStringLiteral("djxl failed: ") + QString::fromUtf8(process.readAllStandardError());
    const QString size = vipsHeaderSize(decoded);
    QFile::remove(decoded);
    return size;
}

// A scratch folder for the helper's temporary files, so that a test sees
// what the helper leaves behind, and the source and output folder.
class HelperRun final
{
public:
    HelperRun()
    {
        EXPECT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString runtimeFolder() const { return m_folder.filePath(QStringLiteral("runtime")); }
    // Every file the helper left in its scratch folder.
    QStringList leftovers() const
    {
        QStringList found;
        const QDir runtime(runtimeFolder());
        for (const QString& folder : runtime.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            found += QDir(runtime.filePath(folder)).entryList(QDir::Files | QDir::NoDotAndDotDot);
        return found;
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        return environment;
    }

    TalvoTestSupport::RunResult convert(const QString& source, const QString& destination, const QVariantMap& payload,
                                        std::optional<QProcessEnvironment> environment = std::nullopt) const
    {
        return runHelper({QStringLiteral("imageConversion"), source, destination, payloadWord(payload)},
                         environment ? environment : this->environment());
    }

private:
    QTemporaryDir m_folder;
};

} // namespace ImageConversionTestSupport
