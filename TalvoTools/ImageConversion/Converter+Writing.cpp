#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/ImageConversion/ImageMetadata.h"

#include "TalvoKit/Values/ValueConversions.h"

#include <QFileInfo>
#include <QSaveFile>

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
    QSaveFile file(location.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw HVError(QStringLiteral("The file “") + location.toLocalFile() + QStringLiteral("” couldn’t be saved: ")
                      + file.errorString());
}

Converter::Writer Converter::fileWriter(const QUrl& location)
{
    return [location](const QByteArray& data) {
        print(QStringLiteral("Writing ") + QString::number(data.size()) + QStringLiteral(" bytes to ")
              + location.toString() + QStringLiteral(":"));
        writeAtomically(location, data);
    };
}

std::optional<ImageMetadata> Converter::_sourceMetadata() const
{
    if (!m_copyMetadata || isPDF(m_sourceURL))
        return std::nullopt;
    const std::optional<ImageMetadata> source = ImageMetadata::read(m_sourceURL.toLocalFile());
    if (!source)
        return std::nullopt;
    return source->withoutOrientation();
}

bool Converter::_meetsFileSizeRestriction(qint64 size) const
{
    if (!m_fileSizeRestriction)
        return true;
    return size < *m_fileSizeRestriction || std::abs(size - *m_fileSizeRestriction) <= m_fileSizeRestrictionMargin;
}

std::optional<QByteArray> Converter::_reencodedWithMetadata(const Picture& picture, BitmapImageFileType fileType) const
{
    if (isPDF(m_sourceURL)) {
        print(QStringLiteral("Ignoring metadata copying for PDF export."));
        return std::nullopt;
    }
    if (!m_copyMetadata) {
        print(QStringLiteral("Ignoring metadata copying as the user does not wish to copy any metadata."));
        return std::nullopt;
    }
    const std::optional<ImageMetadata> metadata = _sourceMetadata();
    if (!metadata)
        return std::nullopt;
    if (fileType != BitmapImageFileType::jpeg && fileType != BitmapImageFileType::png
        && fileType != BitmapImageFileType::tiff)
        return std::nullopt;

    QVariantMap properties;
    if (const QVariant factor = m_properties.value(QStringLiteral("NSImageCompressionFactor"));
        TalvoKit::Internal::number(factor))
        properties.insert(QStringLiteral("NSImageCompressionFactor"), factor);
    if (const QVariant interlaced = m_properties.value(QStringLiteral("NSImageInterlaced"));
        interlaced.typeId() == QMetaType::Bool && interlaced.toBool()) {
        print(QStringLiteral("Writing pure data as the image should be interlaced."));
        return std::nullopt;
    }
    const std::optional<QByteArray> data = picture.representation(fileType, properties, &*metadata);
    if (!data) {
        print(QStringLiteral("Failed to finalize destination."));
        return std::nullopt;
    }
    print(QStringLiteral("Finalized destination in memory (") + mediaType(fileType) + QStringLiteral(", ")
          + QString::number(data->size()) + QStringLiteral(" bytes)"));
    return data;
}

void Converter::_writeImageData(const QByteArray& data, const Picture& picture, BitmapImageFileType fileType,
                                const Writer& writer) const
{
    const std::optional<QByteArray> reencoded = _reencodedWithMetadata(picture, fileType);
    if (!reencoded) {
        writer(data);
        return;
    }
    // The search found bytes that fit; metadata that would undo it is left
    // out.
    if (!_meetsFileSizeRestriction(reencoded->size())) {
        print(QStringLiteral("The output with metadata amounts to ") + QString::number(reencoded->size())
              + QStringLiteral(" bytes, more than the file size restriction ")
              + QString::number(*m_fileSizeRestriction) + QStringLiteral(" allows; writing it without metadata."));
        writer(data);
        return;
    }
    writer(*reencoded);
}
