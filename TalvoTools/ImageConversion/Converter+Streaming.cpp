/*
 * Takes a shortcut past the full conversion: one function decides whether settings and types leave
 * the pixels untouched, the other reads, encodes and writes such a source in one pass. A false
 * result leaves the destination unwritten, so that convert() can start over with the whole
 * picture.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/HelperOutput.h"

#include <QFileInfo>

bool Converter::_streamsSource() const
{
    const QString extension = QFileInfo(m_sourceURL.toLocalFile()).suffix().toLower();
    if (extension == QLatin1String("pdf") || extension == QLatin1String("svg") || extension == QLatin1String("sfw"))
        return false;
    if (m_bitsPerSample || m_crop || m_colorReplacement || m_scaling || !m_filters.isEmpty() || m_fileSizeRestriction
        || m_transform != GroupCustomizations::Transform::none)
        return false;
    return m_imageFileType == BitmapImageFileType::png || m_imageFileType == BitmapImageFileType::jpeg
           || m_imageFileType == BitmapImageFileType::tiff;
}

QCoro::Task<bool> Converter::_convertStreamed()
{
    std::optional<Picture> picture = Picture::readStreamed(m_sourceURL.toLocalFile());
    if (!picture)
        co_return false;
    // The metadata has to be in place before the check below: with m_sourceMetadata still unset,
    // _metadataLeftOut gives a reason and the picture would be encoded without it.
    auto readingMetadata = _readSourceMetadata();
    co_await readingMetadata;
    // The pixels are read once: the one encoding carries the metadata.
    std::optional<QByteArray> data;
    if (!_metadataLeftOut(m_imageFileType)) {
        auto reencoding = _reencodedWithMetadata(*picture, m_imageFileType);
        data = co_await reencoding;
    } else {
        data = picture->representation(m_imageFileType, m_properties);
    }
    if (!data) {
        HelperOutput::writeLine(QStringLiteral("Reading the whole picture before encoding it again."));
        co_return false;
    }
    fileWriter(m_destinationURL)(*data);
    co_return true;
}
