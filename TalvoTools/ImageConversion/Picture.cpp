#include "TalvoTools/ImageConversion/Picture.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/PictureLimits.h"
#include "TalvoTools/Platform/HelperLibrary.h"
#include "TalvoTools/Platform/RAWDevelopmentEntry.h"

#include "TalvoKit/Imaging/VipsImaging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <memory>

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

// The file through libvips: as it is, or, when its samples would pass the
// budget of one conversion, scaled down while it is read (libvips then never
// holds the whole). A file cut short or damaged gives what libvips reads of
// it, after a warning line with libvips' words for the damage.
std::optional<Picture> readThroughVips(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const VImage header = VImage::new_from_file(file.constData(), VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    const QSize fitted = PictureLimits::withinBudget(QStringLiteral("the picture"), header.width(), header.height(),
                                                     header.bands(), int(vips_format_sizeof(header.format())));
    if (fitted != QSize(header.width(), header.height())) {
        const int longest = std::max(fitted.width(), fitted.height());
        return decoded(VImage::thumbnail(file.constData(), longest,
                                         VImage::option()->set("height", longest)->set("size", VIPS_SIZE_DOWN)));
    }
    try {
        return decoded(header);
    } catch (const vips::VError& error) {
        const QString damage = VipsImaging::errorText(error).section(QLatin1Char('\n'), 0, 0).trimmed();
        vips_error_clear();
        std::optional<Picture> readable = decoded(
            VImage::new_from_file(file.constData(), VImage::option()->set("fail_on", VIPS_FAIL_ON_NONE)));
        if (readable)
            HelperOutput::writeLine(QStringLiteral("Warning: the file “") + QFileInfo(path).fileName()
                                    + QStringLiteral("” is damaged (") + damage
                                    + QStringLiteral("); what could be read is converted."));
        return readable;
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

std::optional<Picture> Picture::read(const QString& path, QString* failureReason)
{
    if (!VipsImaging::start())
        return std::nullopt;
    try {
        const QByteArray file = QFile::encodeName(path);
        // libvips chooses its loader by the file's content.
        if (vips_foreign_find_load(file.constData())) {
            if (std::optional<Picture> picture = readThroughVips(path))
                return picture;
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
        if (!vips_foreign_find_load(file.constData())) {
            vips_error_clear();
            return std::nullopt;
        }
        VImage image = VImage::new_from_file(
            file.constData(),
            VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED)->set("access", VIPS_ACCESS_SEQUENTIAL));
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
