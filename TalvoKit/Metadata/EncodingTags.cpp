/*
 * Judges whether an image's metadata says anything beyond how the file is encoded. Doubt goes one
 * way throughout: an unlisted tag counts as information of its own, and a JPEG whose segments
 * cannot be followed counts as having a comment. The functions keep no state besides a constant
 * tag set.
 */
#include "TalvoKit/Metadata/EncodingTags.h"

#include <QFile>
#include <QSet>

namespace {

bool isJPEGExtension(const QString& extension)
{
    return extension.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
           || extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

const QSet<QString>& pngHeaderTags()
{
    static const QSet<QString> tags{QStringLiteral("ImageWidth"), QStringLiteral("ImageHeight"),
                                    QStringLiteral("BitDepth"),   QStringLiteral("ColorType"),
                                    QStringLiteral("Compression"), QStringLiteral("Filter"),
                                    QStringLiteral("Interlace")};
    return tags;
}

} // namespace

bool EncodingTags::takesJPEGComments(const QString& outputExtension)
{
    return isJPEGExtension(outputExtension);
}

bool EncodingTags::onlyDescribeEncoding(const QVariantMap& dictionary, const QString& outputExtension)
{
    // Pixels per metre is what libvips reads into the resolution and writes
    // back; another unit is the source's own.
    const QVariant units = dictionary.value(QStringLiteral("PNG-pHYs:PixelUnits"));
    // A missing unit counts as metric as well.
    const bool metricResolution = !units.isValid() || units.toString() == QLatin1String("1");
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        const QString& key = entry.key();
        if (key == QLatin1String("SourceFile"))
            continue;
        const QString group = key.section(QLatin1Char(':'), 0, 0);
        // Everything after the first colon; a key without one has an empty tag.
        const QString tag = key.section(QLatin1Char(':'), 1);
        if (group == QLatin1String("ExifTool") || group == QLatin1String("Composite"))
            continue;
        if (group == QLatin1String("PNG") && pngHeaderTags().contains(tag))
            continue;
        if (group == QLatin1String("PNG-pHYs") && metricResolution)
            continue;
        if (group == QLatin1String("JFIF") && !isJPEGExtension(outputExtension))
            continue;
        // One tag that no rule above covers settles the answer, while an empty dictionary passes.
        return false;
    }
    return true;
}

bool EncodingTags::jpegHasComment(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(2);
    // A file that does not begin with the JPEG start marker has no JPEG comment, so this is a
    // plain no.
    if (start != QByteArray("\xFF\xD8", 2))
        return false;
    // The segments up to the start of the scan: a marker, a length of two
    // bytes that counts itself, the contents. Whatever does not read so
    // may hide a comment.
    for (;;) {
        const QByteArray header = file.read(4);
        if (header.size() < 4 || quint8(header[0]) != 0xFF)
            return true;
        const quint8 marker = quint8(header[1]);
        if (marker == 0xFE)
            return true;
        // The compressed scan starts here, and the search ends without looking behind it.
        if (marker == 0xDA)
            return false;
        const int length = (quint8(header[2]) << 8) | quint8(header[3]);
        // The length includes its own two bytes: 00 10 means 16, so 14 bytes are skipped to reach
        // the next marker. A length below 2 would move the position backwards.
        if (marker == 0xFF || marker == 0xD9 || length < 2 || !file.seek(file.pos() + length - 2))
            return true;
    }
}
