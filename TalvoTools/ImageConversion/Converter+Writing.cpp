/*
 * Decides whether encoded bytes go out as they are or are encoded again with the source's
 * metadata, and saves the result. _readSourceMetadata has to run first, since _metadataLeftOut and
 * _reencodedWithMetadata work from the m_sourceMetadata it fills. _writeImageData then tries the
 * re-encoding, checks its size and hands one of the two byte arrays to the writer. The writer is
 * passed in as a function, so the same path serves different targets.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageMetadata.h"
#include "TalvoTools/ImageConversion/RAWMetadataProcessor.h"

#include "TalvoKit/Values/ValueConversions.h"

#include "HVCore/Foundation/FileSaving.h"

#include <QFileInfo>

#include <cstdlib>

namespace {

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

QString mediaType(BitmapImageFileType fileType)
{
    switch (fileType) {
    case BitmapImageFileType::jpeg:
        return QStringLiteral("image/jpeg");
    case BitmapImageFileType::png:
        return QStringLiteral("image/png");
    default:
        return QStringLiteral("image/tiff");
    }
}

bool isPDF(const QUrl& location)
{
    return QFileInfo(location.toLocalFile()).suffix().toLower() == QLatin1String("pdf");
}

} // namespace

void Converter::writeAtomically(const QUrl& location, const QByteArray& data)
{
    // saveAtomically reports a failure as a returned text; it becomes an exception here, so
    // callers need no result to check.
    if (const std::optional<QString> cause = HV::FileSaving::saveAtomically(location.toLocalFile(), data))
        throw HVError(QStringLiteral("The file “") + location.toLocalFile() + QStringLiteral("” couldn’t be saved: ")
                      + *cause);
}

Converter::Writer Converter::fileWriter(const QUrl& location)
{
    // The location is captured by value because the writer is kept and called later, when the
    // reference given to fileWriter may no longer be valid.
    return [location](const QByteArray& data) {
        print(QStringLiteral("Writing ") + QString::number(data.size()) + QStringLiteral(" bytes to ")
              + location.toString() + QStringLiteral(":"));
        writeAtomically(location, data);
    };
}

QCoro::Task<> Converter::_readSourceMetadata()
{
    // Clearing first means that an early return or a failed read leaves no metadata from a
    // previous call behind.
    m_sourceMetadata.reset();
    if (!m_copyMetadata || isPDF(m_sourceURL) || m_imageFileType == BitmapImageFileType::gif
        || m_imageFileType == BitmapImageFileType::bmp || m_imageFileType == BitmapImageFileType::jpeg2000)
        co_return;
    auto reading = ImageMetadata::read(m_sourceURL.toLocalFile());
    const std::optional<ImageMetadata> source = co_await reading;
    if (source)
        m_sourceMetadata = source->withoutOrientation();
}

std::optional<ImageMetadata> Converter::_heicMetadata() const
{
    std::optional<ImageMetadata> metadata = m_sourceMetadata;
    if (!m_copyMetadata || isPDF(m_sourceURL)
        || QFileInfo(m_sourceURL.toLocalFile()).suffix().toLower() != QLatin1String("nef"))
        return metadata;
    print(QStringLiteral("Checking external metadata file."));
    // A sidecar's properties are carried even when the original itself
    // gave no metadata.
    ImageMetadata merged = metadata.value_or(ImageMetadata{});
    // The processor works on merged in place. When neither the original nor the sidecar gave
    // anything, merged stays empty and the result is none rather than an empty set.
    RAWMetadataProcessor(merged, m_sourceURL).processExternalMetadata();
    if (merged.isEmpty())
        return std::nullopt;
    return merged;
}

bool Converter::_meetsFileSizeRestriction(qint64 size) const
{
    if (!m_fileSizeRestriction)
        return true;
    // The margin matters only above the limit, as smaller sizes already pass the first test. With
    // a limit of 1000000 and a margin of 50000, 1050000 bytes pass and 1050001 do not.
    return size < *m_fileSizeRestriction || std::abs(size - *m_fileSizeRestriction) <= m_fileSizeRestrictionMargin;
}

std::optional<QString> Converter::_metadataLeftOut(BitmapImageFileType fileType) const
{
    if (isPDF(m_sourceURL))
        return QStringLiteral("Ignoring metadata copying for PDF export.");
    if (!m_copyMetadata)
        return QStringLiteral("Ignoring metadata copying as the user does not wish to copy any metadata.");
    // An empty text is still a reason, so callers must test the optional and not the string. This
    // check also guarantees that a result of none means m_sourceMetadata is set, which
    // _reencodedWithMetadata relies on when it dereferences it.
    if (!m_sourceMetadata
        || (fileType != BitmapImageFileType::jpeg && fileType != BitmapImageFileType::png
            && fileType != BitmapImageFileType::tiff))
        return QString();
    // Only a real Boolean counts; a number such as 1 stored under this key does not leave the
    // metadata out.
    if (const QVariant interlaced = m_properties.value(QStringLiteral("NSImageInterlaced"));
        interlaced.typeId() == QMetaType::Bool && interlaced.toBool())
        return QStringLiteral("Writing pure data as the image should be interlaced.");
    return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> Converter::_reencodedWithMetadata(Picture picture,
                                                                       BitmapImageFileType fileType) const
{
    if (const std::optional<QString> reason = _metadataLeftOut(fileType)) {
        if (!reason->isEmpty())
            print(*reason);
        co_return std::nullopt;
    }
    const std::optional<ImageMetadata> metadata = m_sourceMetadata;
    QVariantMap properties;
    // Of the writer properties only a numeric compression factor is carried into this encoding;
    // the other entries of m_properties have no effect on it.
    if (const QVariant factor = m_properties.value(QStringLiteral("NSImageCompressionFactor"));
        TalvoKit::Internal::number(factor))
        properties.insert(QStringLiteral("NSImageCompressionFactor"), factor);
    std::optional<QByteArray> data = picture.representation(fileType, properties, &*metadata);
    if (!data) {
        print(QStringLiteral("Failed to finalize destination."));
        co_return std::nullopt;
    }
    if (fileType == BitmapImageFileType::tiff) {
        // libvips' TIFF saver writes XMP and ICC only; without exiftool the
        // TIFF goes out without the EXIF.
        auto writing = metadata->writtenIntoTIFF(*data);
        // A failure here keeps the bytes already encoded, so a TIFF is still returned, only
        // without its EXIF.
        if (std::optional<QByteArray> withEXIF = co_await writing)
            data = std::move(withEXIF);
        else
            print(QStringLiteral("Could not write the EXIF metadata into the TIFF data; it goes without it."));
    }
    print(QStringLiteral("Finalized destination in memory (") + mediaType(fileType) + QStringLiteral(", ")
          + QString::number(data->size()) + QStringLiteral(" bytes)"));
    co_return data;
}

QCoro::Task<> Converter::_writeImageData(QByteArray data, Picture picture, BitmapImageFileType fileType,
                                         Writer writer) const
{
    auto reencoding = _reencodedWithMetadata(picture, fileType);
    const std::optional<QByteArray> reencoded = co_await reencoding;
    // None covers both a deliberate omission and a failed encoding; either way the finished bytes
    // are written unchanged.
    if (!reencoded) {
        writer(data);
        co_return;
    }
    // The search found bytes that fit; metadata that would undo it is left
    // out.
    if (!_meetsFileSizeRestriction(reencoded->size())) {
        print(QStringLiteral("The output with metadata amounts to ") + QString::number(reencoded->size())
              + QStringLiteral(" bytes, more than the file size restriction ")
              + QString::number(*m_fileSizeRestriction) + QStringLiteral(" allows; writing it without metadata."));
        writer(data);
        co_return;
    }
    writer(*reencoded);
}
