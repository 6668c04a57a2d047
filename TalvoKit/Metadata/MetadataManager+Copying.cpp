#include "TalvoKit/Metadata/MetadataManager.h"

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Metadata/EncodingTags.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

namespace {

// The extensions of text and subtitle outputs, which get no metadata.
const QSet<QString>& textExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("txt"), QStringLiteral("h"),    QStringLiteral("c"),   QStringLiteral("cpp"),
        QStringLiteral("m"),   QStringLiteral("mm"),   QStringLiteral("html"), QStringLiteral("htm"),
        QStringLiteral("php"), QStringLiteral("srt"),  QStringLiteral("sub")};
    return extensions;
}

QString errorText(const std::exception& error)
{
    if (const auto* hvError = dynamic_cast<const HVError*>(&error))
        return hvError->errorDescription();
    return QString::fromUtf8(error.what());
}

// Appends a value of `key` holding the bytes of `source` when the model has
// a value of `source` and none of `key`.
void mirrorImage(Metadata& metadata, const MetadataTagKey& source, const MetadataTagKey& key)
{
    const auto sourceValue = metadata.value(source);
    if (!sourceValue || metadata.value(key))
        return;
    if (const auto mirrored = MetadataValue::make(key, sourceValue->dataValue()))
        metadata.append(*mirrored);
}

QCoro::Task<std::optional<QImage>> thumbnailOf(std::shared_ptr<MediaFile> file)
{
    auto loading = file->loadThumbnail();
    const MediaFile::ThumbnailResult result = co_await loading;
    if (result.kind != MediaFile::ThumbnailResult::Kind::success)
        co_return std::nullopt;
    co_return result.image;
}

QCoro::Task<bool> videoStreamIsCopied(std::function<QCoro::Task<bool>(std::shared_ptr<MediaFile>)> question,
                                      std::shared_ptr<MediaFile> file)
{
    auto asking = question(std::move(file));
    co_return co_await asking;
}

} // namespace

std::shared_ptr<void> MetadataManager::prepareCopy(const QUrl& sourceURL, const QUrl& outputURL,
                                                   const MetadataCopyPreset& preset, bool readsSource) const
{
    const QString outputExtension = QFileInfo(outputURL.toLocalFile()).suffix();
    if (textExtensions().contains(outputExtension))
        return nullptr;
    if (!preset.copyMetadata && !preset.generateCoverImage.value_or(false))
        return nullptr;
    ExifToolProgram program;
    try {
        program = Internals::exifToolProgram();
    } catch (const std::exception&) {
        return nullptr; // the copy itself says why
    }
    // Copying the source's tags into a file that does not exist makes
    // ExifTool load every table a copy needs and then stop, writing nothing.
    const QString sourcePath = sourceURL.toLocalFile();
    const QStringList warmUp{QStringLiteral("-tagsFromFile"), sourcePath, QStringLiteral("-all:all"),
                             QStringLiteral("-overwrite_original"),
                             TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("none")).toLocalFile()};
    // The copy's read of the source goes first: it is what the copy waits
    // for when the encoder ends.
    ReadAheadRequest read;
    if (readsSource && preset.copyMetadata)
        read = requestReadAhead(sourcePath);
    ExifToolWorkerPool::Reservation reservation = m_workers->prepare(
        std::move(program), warmUp, Internals::commandTimeout(sourcePath), read.arguments, std::move(read.answered),
        sourcePath);
    if (!read.entry)
        return reservation;
    return std::make_shared<std::pair<ExifToolWorkerPool::Reservation, std::shared_ptr<ReadAhead>>>(
        std::move(reservation), std::move(read.entry));
}

QCoro::Task<> MetadataManager::copyMetadata(std::shared_ptr<MediaFile> file, QUrl outputURL,
                                            MetadataCopyPreset preset, std::optional<QUrl> readFrom) const
{
    MetadataCopySource source;
    source.url = readFrom.value_or(file->url());
    source.description = file->description();
    source.isVideo = file->mediaFileType() == MediaFile::FileType::video;
    source.loadThumbnail = [file] { return thumbnailOf(file); };
    if (preset.videoStreamIsCopied) {
        source.videoStreamIsCopied = [question = preset.videoStreamIsCopied, file] {
            return videoStreamIsCopied(question, file);
        };
    }
    auto copying = copyMetadata(std::move(source), std::move(outputURL), std::move(preset));
    co_await copying;
}

QCoro::Task<std::optional<MetadataValue>> MetadataManager::generateCoverImage(MetadataCopySource source) const
{
    std::optional<QImage> thumbnail;
    if (source.loadThumbnail)
        thumbnail = co_await source.loadThumbnail();
    if (thumbnail && !thumbnail->isNull()) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (thumbnail->convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG")) {
            if (auto value = MetadataValue::make(MetadataTagKey::coverArt(), jpeg))
                co_return value;
        }
    }
    HVLog("Instructed to generate ");
    co_return std::nullopt;
}

QCoro::Task<> MetadataManager::copyMetadata(MetadataCopySource source, QUrl outputURL, MetadataCopyPreset preset) const
{
    // A folder output (frames, an HLS package) has no tags of its own, and
    // ExifTool would write into every file inside it.
    if (QFileInfo(outputURL.toLocalFile()).isDir()) {
        HVLog(QStringLiteral("No metadata is copied into the folder ") + outputURL.toString());
        co_return;
    }
    const QString outputExtension = QFileInfo(outputURL.toLocalFile()).suffix();
    if (textExtensions().contains(outputExtension))
        co_return;

    const bool cover = preset.generateCoverImage.value_or(false);
    if (!preset.copyMetadata && !cover) {
        HVLog(QStringLiteral("Preset '%1' has metadata copying disabled.").arg(preset.name));
        co_return;
    }
    HVLog([&] { return QStringLiteral("Copying metadata from %1 to %2").arg(source.description, outputURL.toString()); });

    const QString sourceName = source.url.fileName();
    const QString outputName = outputURL.fileName();
    std::optional<Metadata> read;
    if (preset.copyMetadata) {
        try {
            read = co_await readMetadata(source.url);
        } catch (const std::exception& error) {
            HVLog(QStringLiteral("Failed to read metadata from %1 - %2").arg(sourceName, errorText(error)));
            throw;
        }
        HVLog(QStringLiteral("Read metadata from ") + sourceName);
        if (cover) {
            if (const auto coverValue = co_await generateCoverImage(source))
                read->insert(*coverValue);
        }
    } else {
        read.emplace(source.url, QVariantMap());
        const auto coverValue = co_await generateCoverImage(source);
        if (!coverValue) {
            HVLog("Instructed to generate cover image, but failed to do so, ignoring.");
            co_return;
        }
        read->insert(*coverValue);
    }
    Metadata metadata = std::move(*read);

    mirrorImage(metadata, MetadataTagKey::coverArt(), MetadataTagKey::picture());
    mirrorImage(metadata, MetadataTagKey::picture(), MetadataTagKey::coverArt());

    // The rotation tag stays only when the chosen video stream was copied.
    if (const auto rotation = metadata.value(MetadataTagKey::rotation())) {
        bool copied = false;
        if (source.isVideo && preset.isVideoPreset && source.videoStreamIsCopied)
            copied = co_await source.videoStreamIsCopied();
        if (!copied)
            metadata.remove(*rotation);
    }

    // A picture whose source holds no tag beyond those of its own encoding
    // would get nothing from the copy but an orientation block saying
    // "normal": it stays as the helper wrote it.
    if (preset.producesPicture && preset.copyMetadata && !cover && metadata.removedKeys().isEmpty()
        && !metadata.groupedTags().isEmpty() && EncodingTags::onlyDescribeEncoding(metadata.groupedTags(), outputExtension)
        && !(EncodingTags::takesJPEGComments(outputExtension) && EncodingTags::jpegHasComment(source.url.toLocalFile()))) {
        HVLog(QStringLiteral("%1 holds no metadata to copy.").arg(sourceName));
        co_return;
    }

    QStringList additionalArguments;
    if (preset.producesPicture)
        additionalArguments = {QStringLiteral("-Orientation=1"), QStringLiteral("-n")};
    // ExifTool checks the CRC of every chunk of a PNG it rewrites, in Perl:
    // seconds for a photo's pixels, which the helper has only just written.
    // Its fast mode leaves that check out (and nothing else when writing).
    if (outputExtension.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        additionalArguments.append(QStringLiteral("-fast"));

    if (outputExtension == QLatin1String("m4a")) {
        const auto trackTotal = metadata.value(MetadataTagKey::trackTotal());
        const auto trackNumber = metadata.value(MetadataTagKey::trackNumber());
        if (trackTotal && !trackTotal->isEmptyNumber() && trackNumber) {
            const QString text = trackNumber->stringValue() + QStringLiteral(" of ")
                                 + QString::number(trackTotal->integerValue());
            if (const auto value = MetadataValue::make(MetadataTagKey::trackNumber(), text))
                metadata.append(*value);
        }
    }

    try {
        // mkv and mp3 are remuxed with the model's values; every other
        // output takes the source's tags through ExifTool's own copy, also
        // with a location, which the copy keeps in its own group. A cover
        // alone is written as it is.
        if (preset.copyMetadata && !m_readonlyExtensions.contains(outputExtension.toLower()))
            co_await writeViaExifTool(std::move(metadata), additionalArguments, outputURL, source.url);
        else
            co_await writeMetadata(std::move(metadata), additionalArguments, outputURL);
    } catch (const std::exception& error) {
        HVLog(QStringLiteral("Failed to write metadata to %1 - %2").arg(outputName, errorText(error)));
        throw;
    }
    HVLog(QStringLiteral("Wrote metadata to ") + outputName);
}
