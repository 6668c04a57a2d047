#include "TalvoKit/Metadata/MetadataManager.h"
#include "TalvoKit/Metadata/MetadataWorkFolder.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include "Spawnery/FFmpegTask.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>


namespace MetadataManagerDetail {
Spawnery::RunError exifToolFailure(const Spawnery::TaskResult& result);
}

namespace {

// Removes a file when the scope ends unless told to keep it.
class FileRemoval final
{
public:
    explicit FileRemoval(QString path) : m_path(std::move(path)) {}
    ~FileRemoval()
    {
        if (m_armed)
            QFile::remove(m_path);
    }
    FileRemoval(const FileRemoval&) = delete;
    FileRemoval& operator=(const FileRemoval&) = delete;
    void disarm() { m_armed = false; }

private:
    QString m_path;
    bool m_armed = true;
};

// Names that make ExifTool rename, move, link, re-permission or re-date the
// file, read outside files, or that belong to its File and System groups
// (lower case: ExifTool matches tag names without regard to case). Names
// that real tags share ("Comment", "ImageWidth"...) are kept unless they
// carry the File or System group.
const QSet<QString>& fileOperationTagNames()
{
    static const QSet<QString> names{
        QStringLiteral("basename"),          QStringLiteral("directory"),
        QStringLiteral("fileaccessdate"),    QStringLiteral("fileattributes"),
        QStringLiteral("fileblockcount"),    QStringLiteral("fileblocksize"),
        QStringLiteral("filecreatedate"),    QStringLiteral("filedeviceid"),
        QStringLiteral("filedevicenumber"),  QStringLiteral("filegroupid"),
        QStringLiteral("filehardlinks"),     QStringLiteral("fileinodechangedate"),
        QStringLiteral("fileinodenumber"),   QStringLiteral("filemodifydate"),
        QStringLiteral("filename"),          QStringLiteral("filepath"),
        QStringLiteral("filepermissions"),   QStringLiteral("filesize"),
        QStringLiteral("fileuserid"),        QStringLiteral("resourceforksize"),
        QStringLiteral("zoneidentifier"),    QStringLiteral("hardlink"),
        QStringLiteral("symlink"),           QStringLiteral("testname"),
        QStringLiteral("filetype"),          QStringLiteral("filetypeextension"),
        QStringLiteral("mimetype"),          QStringLiteral("exifbyteorder"),
        QStringLiteral("exifunicodebyteorder"), QStringLiteral("currentiptcdigest"),
        QStringLiteral("geosync"),           QStringLiteral("geotag"),
        QStringLiteral("geotime"),           QStringLiteral("forcewrite"),
        QStringLiteral("trailer"),           QStringLiteral("filesequence"),
    };
    return names;
}

bool isFileOperationTag(const QString& entryName)
{
    // "Group:Tag", "Group:Group:Tag", "Tag#" and "Tag-lang" forms.
    QStringList parts = entryName.split(u':');
    QString tag = parts.takeLast().toLower();
    if (tag.endsWith(u'#'))
        tag.chop(1);
    if (const auto dash = tag.indexOf(u'-'); dash > 0)
        tag.truncate(dash);
    if (fileOperationTagNames().contains(tag) || tag.startsWith(QLatin1String("mditem"))
        || tag.startsWith(QLatin1String("xattr")))
        return true;
    for (const QString& group : std::as_const(parts)) {
        const QString lowerGroup = group.toLower();
        if ((lowerGroup == QLatin1String("file") && tag != QLatin1String("comment"))
            || lowerGroup == QLatin1String("system"))
            return true;
    }
    return false;
}

bool isQuickTimeFamily(const QString& extension)
{
    const QString lower = extension.toLower();
    return lower == QLatin1String("mp4") || lower == QLatin1String("mov") || lower == QLatin1String("m4v");
}

// Audio files of the QuickTime family.
bool isQuickTimeAudio(const QString& filePath)
{
    const QString lower = QFileInfo(filePath).suffix().toLower();
    return lower == QLatin1String("m4a") || lower == QLatin1String("m4r") || lower == QLatin1String("m4b");
}

QString taskResultText(const Spawnery::TaskResult& result)
{
    return QStringLiteral("TaskResult(terminationStatus: %1, output: %2)").arg(result.terminationStatus).arg(result.output);
}

QString errorText(const std::exception& error)
{
    if (const auto* hvError = dynamic_cast<const HVError*>(&error))
        return hvError->errorDescription();
    return QString::fromUtf8(error.what());
}

// What an FFmpeg run of the metadata step that has not ended within its
// time fails with.
Spawnery::RunError ffmpegOvertime(std::chrono::milliseconds timeout)
{
    return Spawnery::RunError(Spawnery::ExecutionError::generic,
                              Localized(QStringLiteral("FFmpeg did not finish within %d s."),
                                        {qint64((timeout.count() + 999) / 1000)}, HV::Bundle::talvoKit()));
}

// The number of video streams FFmpeg's probe shows for the file; the probe
// holds a slot of the metadata queue, runs as a command on the file and
// within the time an ExifTool command on it has.
QCoro::Task<int> videoStreamCount(ExifToolWorkerPool& queue, QString filePath)
{
    auto entering = queue.enter();
    const ExifToolWorkerPool::Slot slot = co_await entering;
    FFmpegTask probe(QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-i"), filePath});
    probe.setSuppressLogging(true);
    probe.setQueue(nullptr);
    const std::chrono::milliseconds timeout = MetadataManager::Internals::commandTimeout(filePath);
    auto running = queue.runChild(probe, timeout, filePath, ffmpegOvertime(timeout));
    const Spawnery::TaskResult result = co_await running;
    static const QRegularExpression videoStream(QStringLiteral("^\\s*Stream #0:\\d+.*: Video: "));
    int count = 0;
    for (const QString& line : result.output.split(u'\n')) {
        if (videoStream.match(line).hasMatch())
            ++count;
    }
    co_return count;
}

} // namespace

bool MetadataManager::Internals::needsHiddenCopy(const QString& filePath)
{
    const QFileInfo file(filePath);
    const QString extension = file.suffix();
    QString baseName = file.fileName();
    if (!extension.isEmpty())
        baseName.chop(extension.size() + 1);
    // ExifTool writes "<name>_exiftool_tmp" beside the file first.
    static constexpr qsizetype exifToolTemporarySuffix = 13;
    static constexpr qsizetype fileNameLimit = 255;
    return baseName.toUtf8().size() > nameLengthLimit
           || file.fileName().toUtf8().size() + exifToolTemporarySuffix > fileNameLimit;
}

QString MetadataManager::Internals::hiddenSiblingPath(const QString& filePath)
{
    const QFileInfo file(filePath);
    QString name = hiddenRandomFileName();
    if (!file.suffix().isEmpty())
        name += u'.' + file.suffix();
    return file.dir().filePath(name);
}

QVariantMap MetadataManager::Internals::droppingFileOperationTags(const QVariantMap& dictionary)
{
    QVariantMap result;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        if (!isFileOperationTag(entry.key()))
            result.insert(entry.key(), entry.value());
    }
    return result;
}

namespace {

// What every write ends with: the JSON file's values, the additional
// arguments, the deletions of the removed keys, the file.
QStringList writeTail(const QString& jsonPath, const QStringList& additionalArguments,
                      const QSet<MetadataTagKey>& removedKeys, const QString& targetPath)
{
    QStringList arguments{QStringLiteral("-json=") + jsonPath};
    arguments += additionalArguments;
    for (const MetadataTagKey& key : removedKeys)
        arguments.append(u'-' + key.key() + u'=');
    arguments.append(QStringLiteral("-overwrite_original"));
    arguments.append(targetPath);
    return arguments;
}

} // namespace

QStringList MetadataManager::Internals::exifToolWriteArguments(const QString& jsonPath,
                                                               const QStringList& additionalArguments,
                                                               const QSet<MetadataTagKey>& removedKeys,
                                                               const QString& targetPath)
{
    return QStringList{QStringLiteral("--verbose")} + writeTail(jsonPath, additionalArguments, removedKeys, targetPath);
}

QStringList MetadataManager::Internals::exifToolCopyArguments(const QString& sourcePath, const QString& jsonPath,
                                                              const QStringList& additionalArguments,
                                                              const QSet<MetadataTagKey>& removedKeys,
                                                              const QString& targetPath)
{
    // "-all:all" writes each tag into the group it was read from, where the
    // output can hold it; what ExifTool does not write safely (track
    // matrices, file-system tags) it leaves out by itself. The EXIF pixel
    // dimensions are the output's own (a picture turned upright or resized
    // has others).
    QStringList arguments{QStringLiteral("-tagsFromFile"), sourcePath, QStringLiteral("-all:all")};
    for (const char* excluded :
         {"Encoder", "MajorBrand", "MinorVersion", "CompatibleBrands", "ExifImageWidth", "ExifImageHeight"})
        arguments.append(QStringLiteral("--") + QString::fromLatin1(excluded));
    return arguments + writeTail(jsonPath, additionalArguments, removedKeys, targetPath);
}

bool MetadataManager::Internals::writesThroughFFmpeg(const QSet<QString>& readonlyExtensions,
                                                     const Metadata& metadata, const QString& filePath)
{
    const QString extension = QFileInfo(filePath).suffix().toLower();
    if (readonlyExtensions.contains(extension))
        return true;
    return isQuickTimeFamily(extension) && metadata.iso6709Location().has_value();
}

QStringList MetadataManager::Internals::ffmpegWriteArguments(const Metadata& metadata, bool allowQuickTimeMetadata,
                                                             const QString& filePath,
                                                             const std::optional<QString>& coverPath,
                                                             int videoStreamCount, const QString& outputPath)
{
    const QString extension = QFileInfo(filePath).suffix();
    QStringList arguments{QStringLiteral("-i"), filePath};
    // Every stream of the file is kept (data streams, which the containers
    // of this route cannot take, aside), and its chapters with them.
    if (coverPath) {
        arguments += {QStringLiteral("-y"), QStringLiteral("-i"), *coverPath, QStringLiteral("-map"),
                      QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1")};
        if (extension == QLatin1String("mp3")) {
            arguments += {QStringLiteral("-id3v2_version"), QStringLiteral("3"), QStringLiteral("-metadata:s:v"),
                          QStringLiteral("title=Album cover"), QStringLiteral("-metadata:s:v"),
                          QStringLiteral("comment=Cover (front)")};
        }
        if (isQuickTimeFamily(extension)) {
            arguments += {QStringLiteral("-disposition:v:%1").arg(videoStreamCount),
                          QStringLiteral("attached_pic")};
        }
    } else {
        arguments += {QStringLiteral("-map"), QStringLiteral("0")};
    }
    arguments += {QStringLiteral("-map"), QStringLiteral("-0:d"), QStringLiteral("-map_chapters"),
                  QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("copy")};
    for (const QString& entry : metadata.ffmpegMetadataEntries(allowQuickTimeMetadata))
        arguments += {QStringLiteral("-metadata"), entry};
    arguments.append(outputPath);
    return arguments;
}

std::optional<QByteArray> MetadataManager::Internals::jpegData(const QByteArray& imageData)
{
    const QImage image = QImage::fromData(imageData);
    if (image.isNull())
        return std::nullopt;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG"))
        return std::nullopt;
    return jpeg;
}

QCoro::Task<> MetadataManager::writeMetadata(Metadata metadata, QStringList additionalArguments, QUrl url) const
{
    if (QFileInfo(url.toLocalFile()).isDir()) {
        HVLog(QStringLiteral("No metadata is written into the folder ") + url.toString());
        co_return;
    }
    if (Internals::writesThroughFFmpeg(m_readonlyExtensions, metadata, url.toLocalFile()))
        co_await writeViaFFmpeg(std::move(metadata), true, std::move(url));
    else
        co_await writeViaExifTool(std::move(metadata), std::move(additionalArguments), std::move(url));
}

QCoro::Task<> MetadataManager::writeViaExifTool(Metadata metadata, QStringList additionalArguments, QUrl url,
                                                std::optional<QUrl> copiedFrom) const
{
    const QString filePath = url.toLocalFile();
    const QString jsonPath = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("json")).toLocalFile();
    // ExifTool writes its own work file beside the file it rewrites: it
    // rewrites the file's second name in a folder of this process's own.
    const bool longName = Internals::needsHiddenCopy(filePath);
    if (longName)
        HVLog("Using tempURL as the file name UTF8 count is above 256.");
    const MetadataWorkFolder work(filePath);
    work.takeFile();
    const QString targetPath = work.workPath();

    QVariantMap dictionary;
    if (copiedFrom) {
        // The source's tags come with ExifTool's copy; the JSON file holds
        // only the model's own values. In the QuickTime family they go to
        // the QuickTime tags (the item list), not to XMP beside them.
        const QString group = isQuickTimeFamily(QFileInfo(filePath).suffix()) || isQuickTimeAudio(filePath)
                                  ? QStringLiteral("QuickTime:")
                                  : QString();
        for (const QList<MetadataValue>& values : metadata.sortedValues()) {
            for (const MetadataValue& value : values) {
                const QVariant written = value.writableValue();
                if (!written.isValid())
                    continue;
                const QString name = value.key().isPrivate() ? value.key().key() : group + value.key().key();
                dictionary.insert(name, written);
            }
        }
    } else {
        metadata.applyValuesToDictionary();
        dictionary = metadata.dictionary();
    }
    dictionary = Internals::droppingFileOperationTags(dictionary);
    // The values are for the one file the command writes, by whichever
    // path it reaches it (a program handed the file gets a path of its own).
    dictionary.insert(QStringLiteral("SourceFile"), QStringLiteral("*"));
    const QByteArray json =
        QJsonDocument(QJsonArray{QJsonObject::fromVariantMap(dictionary)}).toJson(QJsonDocument::Indented);

    const FileRemoval jsonRemoval(jsonPath);
    QFile jsonFile(jsonPath);
    if (!jsonFile.open(QIODevice::WriteOnly) || jsonFile.write(json) != json.size() || !jsonFile.flush())
        throw FileOperationError(QStringLiteral("The metadata could not be prepared: %1").arg(jsonFile.errorString()));
    jsonFile.close();

    const QStringList arguments =
        copiedFrom ? Internals::exifToolCopyArguments(copiedFrom->toLocalFile(), jsonPath, additionalArguments,
                                                      metadata.removedKeys(), targetPath)
                   : Internals::exifToolWriteArguments(jsonPath, additionalArguments, metadata.removedKeys(), targetPath);
    // A worker that was killed while it wrote leaves its work file: it goes,
    // and a fresh worker writes once more.
    auto running = runExifTool(arguments, filePath, [&work] { work.removeLeftovers(); });
    Spawnery::TaskResult result = co_await running;
    if (result.terminationStatus != 0) {
        // What ExifTool says names the file, not its second name.
        result.output.replace(targetPath, filePath);
        throw MetadataManagerDetail::exifToolFailure(result);
    }

    work.moveBack();
    if (longName) {
        HVLog(QStringLiteral("Removed original file '%1'.").arg(QFileInfo(filePath).fileName()));
        HVLog(QStringLiteral("Moved temp file '%1' to the original.").arg(QFileInfo(targetPath).fileName()));
    }
}

QCoro::Task<> MetadataManager::writeViaFFmpeg(Metadata metadata, bool allowQuickTimeMetadata, QUrl url) const
{
    const QString filePath = url.toLocalFile();
    const QString extension = QFileInfo(filePath).suffix();

    std::optional<QString> coverPath;
    // The cover's JPEG goes with the write, however it ends.
    std::optional<FileRemoval> coverRemoval;
    int videoStreams = 0;
    if (extension != QLatin1String("mkv")) {
        auto cover = metadata.effectiveValue(MetadataTagKey::coverArt());
        if (!cover)
            cover = metadata.effectiveValue(MetadataTagKey::picture());
        if (cover) {
            if (const auto jpeg = Internals::jpegData(cover->dataValue())) {
                const QString path = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("jpg")).toLocalFile();
                coverRemoval.emplace(path);
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size() || !file.flush())
                    throw FileOperationError(QStringLiteral("The cover could not be written: %1").arg(file.errorString()));
                coverPath = path;
                if (isQuickTimeFamily(extension)) {
                    auto counting = videoStreamCount(*m_workers, filePath);
                    videoStreams = co_await counting;
                }
            } else {
                HVLog("Failed to convert cover art to JPEG for FFmpeg.");
            }
        }
    }

    // FFmpeg writes the new file in a folder of this process's own.
    const MetadataWorkFolder work(filePath);
    const QString outputPath = work.workPath();
    const QStringList arguments = Internals::ffmpegWriteArguments(metadata, allowQuickTimeMetadata, filePath,
                                                                  coverPath, videoStreams, outputPath);
    try {
        auto entering = m_workers->enter();
        const ExifToolWorkerPool::Slot slot = co_await entering;
        // A command on the file like ExifTool's: stopped with the commands
        // on it, and given as long as one of them.
        FFmpegTask task(arguments, Spawnery::OutputSet::error);
        task.setQueue(nullptr);
        const std::chrono::milliseconds timeout = Internals::commandTimeout(filePath);
        auto running = m_workers->runChild(task, timeout, filePath, ffmpegOvertime(timeout),
                                           Spawnery::OutputFormattingOptions::all);
        const Spawnery::TaskResult result = co_await running;
        if (result.terminationStatus != 0) {
            HVLog([&] {
                return QStringLiteral("Failed to update metadata for %1 - %2").arg(extension, taskResultText(result));
            });
            throw GenericMetadataError();
        }
        try {
            work.moveBack();
        } catch (const HVError& error) {
            HVLog(QStringLiteral("Failed output file movements, aborting: ") + error.errorDescription());
            throw;
        }
    } catch (const std::exception& error) {
        HVLog(QStringLiteral("Failed to update metadata for %1 - %2").arg(extension, errorText(error)));
        throw;
    }
}
