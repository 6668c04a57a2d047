#include "TalvoTools/ImageConversion/Picture.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/PictureDataCheck.h"
#include "TalvoTools/ImageConversion/PictureLimits.h"
#include "TalvoTools/Platform/HelperLibrary.h"
#include "TalvoTools/Platform/RAWDevelopmentEntry.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <memory>
#include <string_view>

using vips::VImage;

namespace {

// libvips' resolution when a file stores none: one pixel a millimetre.
constexpr double unstoredResolution = 1.0;
constexpr double millimetresPerInch = 25.4;

const QStringList& rawExtensions()
{
    static const QStringList extensions{QStringLiteral("dng"), QStringLiteral("nef"), QStringLiteral("arw"),
                                        QStringLiteral("cr2"), QStringLiteral("cr3"), QStringLiteral("orf")};
    return extensions;
}

// A loaded picture decoded into memory (a file whose pixels fail to decode
// fails here, not later) and upright.
std::optional<Picture> decoded(VImage image)
{
    image = image.autorot();
    image = image.copy_memory();
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    return Picture(image);
}

// The bytes libvips reads a picture from: its file, or a copy of the file in
// memory with an end it lacks.
class VipsSource final
{
public:
    explicit VipsSource(const QString& path) : m_file(QFile::encodeName(path)) {}
    VipsSource(const QString& path, const QByteArray& bytes) : VipsSource(path)
    {
        m_bytes = vips_blob_copy(bytes.constData(), size_t(bytes.size()));
    }
    ~VipsSource()
    {
        if (m_bytes)
            vips_area_unref(VIPS_AREA(m_bytes));
    }
    VipsSource(const VipsSource&) = delete;
    VipsSource& operator=(const VipsSource&) = delete;

    VImage header(VipsFailOn failOn) const
    {
        vips::VOption* options = VImage::option()->set("fail_on", failOn);
        return m_bytes ? VImage::jpegload_buffer(m_bytes, options) : VImage::new_from_file(m_file.constData(), options);
    }
    VImage thumbnail(int longest, VipsFailOn failOn) const
    {
        vips::VOption* options =
            VImage::option()->set("height", longest)->set("size", VIPS_SIZE_DOWN)->set("fail_on", failOn);
        return m_bytes ? VImage::thumbnail_buffer(m_bytes, longest, options)
                       : VImage::thumbnail(m_file.constData(), longest, options);
    }

private:
    QByteArray m_file;
    VipsBlob* m_bytes = nullptr;
};

// The picture of the source: as it is, or, when its samples would pass the
// budget of one conversion, scaled down while it is read (libvips then never
// holds the whole). Throws where libvips fails on the damage of failOn.
std::optional<Picture> decodedWithinBudget(const VipsSource& source, VipsFailOn failOn)
{
    const VImage header = source.header(failOn);
    const QSize fitted = PictureLimits::withinBudget(QStringLiteral("the picture"), header.width(), header.height(),
                                                     header.bands(), int(vips_format_sizeof(header.format())));
    if (fitted != QSize(header.width(), header.height()))
        return decoded(source.thumbnail(std::max(fitted.width(), fitted.height()), failOn));
    return decoded(header);
}

bool isJPEG(const VImage& header)
{
    const char* loader = nullptr;
    return vips_image_get_string(header.get_image(), "vips-loader", &loader) == 0 && loader
           && std::string_view(loader).rfind("jpegload", 0) == 0;
}

// Whether libjpeg's or libvips' words say that the data ends before the
// picture does ("Premature end of JPEG file", "Corrupt JPEG data: premature
// end of data segment").
bool endsEarly(const vips::VError& error)
{
    return VipsImaging::errorText(error).contains(QLatin1String("premature end"), Qt::CaseInsensitive);
}

// A JPEG whose data is all there but that lacks its end marker: read with
// the marker put back, failing on any warning, since a JPEG cut short then
// warns that its data ends early. None for every other file.
std::optional<Picture> unterminatedJPEG(const QString& path, const VImage& header)
{
    if (!isJPEG(header))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.endsWith("\xFF\xD9"))
        return std::nullopt;
    bytes.append("\xFF\xD9", 2);
    try {
        return decodedWithinBudget(VipsSource(path, bytes), VIPS_FAIL_ON_WARNING);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

// The file through libvips. A file whose pixel data ends early or is broken
// gives none, with the damage in words; so does one that is smaller than its
// header's claim, which libvips never reads.
std::optional<Picture> readThroughVips(const QString& path, QString* damage)
{
    if (std::optional<QString> shortfall = PictureDataCheck::shortfall(path)) {
        HelperOutput::writeLine(QStringLiteral("The file “") + QFileInfo(path).fileName() + QStringLiteral("”: ")
                                + *shortfall + QLatin1Char('.'));
        if (damage)
            *damage = *shortfall;
        return std::nullopt;
    }
    const VipsSource source(path);
    // Fails here when the header cannot be read: no known picture.
    const VImage header = source.header(VIPS_FAIL_ON_TRUNCATED);
    try {
        // A JPEG whose data ends before its end marker only warns: read
        // failing on warnings first, then past the other warnings (stray
        // bytes before a marker) that many whole JPEGs give.
        if (isJPEG(header)) {
            try {
                return decodedWithinBudget(source, VIPS_FAIL_ON_WARNING);
            } catch (const vips::VError& warning) {
                if (endsEarly(warning))
                    throw;
                vips_error_clear();
            }
        }
        return decodedWithinBudget(source, VIPS_FAIL_ON_TRUNCATED);
    } catch (const vips::VError& error) {
        const QString reason = VipsImaging::errorText(error).section(QLatin1Char('\n'), 0, 0).trimmed();
        vips_error_clear();
        if (std::optional<Picture> whole = unterminatedJPEG(path, header)) {
            HelperOutput::writeLine(QStringLiteral("The file “") + QFileInfo(path).fileName()
                                    + QStringLiteral("” lacks its end marker; its picture is whole."));
            return whole;
        }
        HelperOutput::writeLine(QStringLiteral("libvips cannot decode the picture: ") + reason);
        if (damage)
            *damage = QStringLiteral("its picture data ends early or is broken");
        return std::nullopt;
    }
}

const RAWDevelopmentEntry::Functions* rawDevelopment()
{
    static HelperLibrary<RAWDevelopmentEntry::Functions> library(
        QStringLiteral(TALVOTOOLS_RAW_LIBRARY), RAWDevelopmentEntry::symbol, reinterpret_cast<const void*>(&rawDevelopment));
    return library.functions();
}

// LibRaw's development of a camera RAW file: 16-bit RGB in the camera's
// white balance, sRGB primaries. LibRaw is called in a library of the
// helper's own, loaded on the first RAW file; when it cannot be loaded, the
// reason names it.
std::optional<Picture> readRaw(const QString& path, QString* failureReason)
{
    const RAWDevelopmentEntry::Functions* functions = rawDevelopment();
    if (!functions) {
        if (failureReason)
            *failureReason = unavailableHelperLibraryMessage(QStringLiteral(TALVOTOOLS_RAW_LIBRARY));
        return std::nullopt;
    }
    VipsImage* developed = functions->develop(path);
    if (!developed)
        return std::nullopt;
    VImage image(developed);
    const bool sixteenBit = image.format() == VIPS_FORMAT_USHORT;
    const bool colour = image.bands() >= 3;
    image = image.copy(VImage::option()->set(
        "interpretation", sixteenBit ? (colour ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_GREY16)
                                     : (colour ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W)));
    return Picture(image);
}

} // namespace

Picture::Picture(VImage image) : m_image(std::move(image)) {}

std::optional<Picture> Picture::read(const QString& path, QString* failureReason, QString* damage)
{
    if (!VipsImaging::start())
        return std::nullopt;
    try {
        const QByteArray file = QFile::encodeName(path);
        // libvips chooses its loader by the file's content.
        if (vips_foreign_find_load(file.constData())) {
            QString found;
            if (std::optional<Picture> picture = readThroughVips(path, &found))
                return picture;
            if (!found.isEmpty()) {
                if (damage)
                    *damage = found;
                return std::nullopt;
            }
        }
    } catch (const std::exception& error) {
        const QString reason = VipsImaging::errorText(error);
        HelperOutput::writeLine(QStringLiteral("libvips cannot read the picture: ") + reason);
        if (failureReason)
            *failureReason = reason;
    }
    vips_error_clear();
    if (!rawExtensions().contains(QFileInfo(path).suffix().toLower()))
        return std::nullopt;
    try {
        std::optional<Picture> developed = readRaw(path, failureReason);
        if (developed && failureReason)
            failureReason->clear();
        return developed;
    } catch (const std::exception& error) {
        HelperOutput::writeLine(QStringLiteral("Cannot develop the RAW picture: ") + VipsImaging::errorText(error));
        return std::nullopt;
    }
}

std::optional<Picture> Picture::readStreamed(const QString& path)
{
    if (!VipsImaging::start())
        return std::nullopt;
    try {
        const QByteArray file = QFile::encodeName(path);
        if (!vips_foreign_find_load(file.constData()) || PictureDataCheck::shortfall(path)) {
            vips_error_clear();
            return std::nullopt;
        }
        VImage image = VImage::new_from_file(
            file.constData(),
            VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED)->set("access", VIPS_ACCESS_SEQUENTIAL));
        // A JPEG whose data ends before its end marker only warns (read()
        // tells that from the warnings that whole JPEGs give).
        if (isJPEG(image))
            image = VImage::new_from_file(
                file.constData(),
                VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING)->set("access", VIPS_ACCESS_SEQUENTIAL));
        if (image.width() < 1 || image.height() < 1)
            return std::nullopt;
        // Turning needs the whole picture; so does scaling it into the budget.
        int orientation = 1;
        if (vips_image_get_typeof(image.get_image(), VIPS_META_ORIENTATION) != 0
            && vips_image_get_int(image.get_image(), VIPS_META_ORIENTATION, &orientation) != 0)
            return std::nullopt;
        if (orientation > 1
            || PictureLimits::budgetScale(image.width(), image.height(), image.bands(),
                                          int(vips_format_sizeof(image.format())))
                   < 1.0)
            return std::nullopt;
        return Picture(image);
    } catch (const std::exception&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<Picture> Picture::fromData(const QByteArray& data)
{
    if (!VipsImaging::start() || data.isEmpty())
        return std::nullopt;
    try {
        return decoded(VImage::new_from_buffer(data.constData(), size_t(data.size()), "",
                                               VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED)));
    } catch (const std::exception& error) {
        HelperOutput::writeLine(QStringLiteral("libvips cannot read the bytes: ") + VipsImaging::errorText(error));
        return std::nullopt;
    }
}

double Picture::dotsPerInch() const
{
    const double resolution = m_image.xres();
    if (!std::isfinite(resolution) || resolution <= 0 || std::abs(resolution - unstoredResolution) < 1e-9)
        return 72.0;
    return resolution * millimetresPerInch;
}

QSizeF Picture::pointSize() const
{
    const double scale = 72.0 / dotsPerInch();
    return {pixelWidth() * scale, pixelHeight() * scale};
}

int Picture::bitsPerSample() const
{
    switch (m_image.format()) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR:
        return 8;
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_SHORT:
        return 16;
    default:
        return 32;
    }
}

bool Picture::hasAlpha() const
{
    return vips_image_hasalpha(m_image.get_image());
}

bool Picture::hasProfile() const
{
    return vips_image_get_typeof(m_image.get_image(), "icc-profile-data") != 0;
}

vips::VImage Picture::srgbFromCMYK(const VImage& image, bool sixteenBits)
{
    VImage converted = image.icc_transform("srgb", VImage::option()
                                                       ->set("embedded", true)
                                                       ->set("input_profile", "cmyk")
                                                       ->set("depth", sixteenBits ? 16 : 8));
    return converted.copy(VImage::option()->set(
        "interpretation", sixteenBits ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB));
}

QString Picture::description() const
{
    const char* space = vips_enum_nick(VIPS_TYPE_INTERPRETATION, m_image.interpretation());
    return QStringLiteral("Picture(%1 × %2 pixels, %3 bands, %4 bits per sample, %5, %6 dpi)")
        .arg(pixelWidth())
        .arg(pixelHeight())
        .arg(m_image.bands())
        .arg(bitsPerSample())
        .arg(QString::fromUtf8(space ? space : "unknown"))
        .arg(dotsPerInch(), 0, 'g', 4);
}
