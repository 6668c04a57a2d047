/*
 * Fetches metadata with ExifTool where libvips gives no EXIF, and writes EXIF into a TIFF. Both
 * ways exchange data with the tool through temporary files, and the content of those files decides
 * what was made. In memory the EXIF block carries exifHeader() in front, while the files hold the
 * bare TIFF block, so the header is added after reading and cut off before writing. A tool that
 * cannot run costs only the metadata it would have given.
 */
#include "TalvoTools/ImageConversion/ImageMetadata.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Metadata/MetadataManager.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

// Temporary files of one exiftool run, removed whichever way the run ends.
struct TemporaryFiles final
{
    QStringList paths;
    TemporaryFiles() = default;
    // A copy would remove the same files when it ends, while the other object still needs them.
    TemporaryFiles(const TemporaryFiles&) = delete;
    TemporaryFiles& operator=(const TemporaryFiles&) = delete;
    ~TemporaryFiles()
    {
        // Some of these files may never have been made; QFile::remove() then just returns false.
        for (const QString& path : paths) {
            QFile::remove(path);
            // exiftool's own copy beside a file it rewrites.
            QFile::remove(path + QStringLiteral("_exiftool_tmp"));
        }
    }
    // A new path of the extension. exiftool reads "%" in an output name as a
    // format code, so a path with one is not used.
    std::optional<QString> add(const QString& extension)
    {
        const QString path = TemporaryDirectoryManager::temporaryFileURL(extension).toLocalFile();
        if (path.isEmpty() || path.contains(QLatin1Char('%')) || !QFileInfo(path).isAbsolute())
            return std::nullopt;
        // Only the path is noted, before anything is written to it, so a run that stops halfway is
        // cleaned up too.
        paths.append(path);
        return path;
    }
};

// Runs exiftool with the arguments: its result, none (after a line) when it
// could not run. Never an error of the conversion.
QCoro::Task<std::optional<Spawnery::TaskResult>> runExifTool(QStringList arguments)
{
    try {
        // The task is held in this frame until the awaited run has ended.
        const std::unique_ptr<Spawnery> task = MetadataManager::Internals::exifToolTask(arguments);
        auto running = task->run(Spawnery::OutputFormattingOptions{});
        const Spawnery::TaskResult result = co_await running;
        co_return result;
    } catch (...) {
        print(QStringLiteral("ExifTool could not run: ") + PrintedForms::error(std::current_exception()));
        co_return std::nullopt;
    }
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers treat a missing output like an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isTIFFBlock(const QByteArray& data)
{
    // The lengths are given because the marks contain a zero byte, at which a plain literal would
    // end: "MM\0*" would shrink to "MM". BigTIFF has another number in this place and does not
    // match.
    return data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4));
}

} // namespace

QCoro::Task<std::optional<ImageMetadata>> ImageMetadata::read(QString path)
{
    QByteArray loader;
    std::optional<ImageMetadata> metadata = readWithLibvips(path, &loader);
    // For a file opened by a loader other than a TIFF one, missing EXIF is taken as final. A TIFF
    // loader or no loader at all leads on to ExifTool.
    const bool libvipsReadsEXIF = !loader.isEmpty() && !loader.startsWith("tiffload");
    if ((metadata && !metadata->exif.isEmpty()) || libvipsReadsEXIF)
        co_return metadata;

    const QString source = QFileInfo(path).absoluteFilePath();
    // XMP that libvips has already found is kept and not asked for again.
    const bool wantsXMP = !metadata || metadata->xmp.isEmpty();
    TemporaryFiles files;
    const std::optional<QString> exifPath = files.add(QStringLiteral("exif"));
    const std::optional<QString> xmpPath = wantsXMP ? files.add(QStringLiteral("xmp")) : std::nullopt;
    // xmpPath is also empty when no XMP is wanted, so it counts as a failure only together with
    // wantsXMP.
    if (!exifPath || (wantsXMP && !xmpPath))
        co_return metadata;
    // The source is the file operand (an absolute path, never an option);
    // each block becomes a file of its own.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-o"), *exifPath, QStringLiteral("-exif:all"), source};
    // "-execute" starts a second command in the same process. Options before it do not carry over,
    // so "-q" is repeated.
    if (wantsXMP)
        arguments << QStringLiteral("-execute") << QStringLiteral("-q") << QStringLiteral("-o") << *xmpPath
                  << QStringLiteral("-xmp") << source;
    print(QStringLiteral("Reading the metadata of ") + QFileInfo(path).fileName() + QStringLiteral(" with ExifTool."));
    auto running = runExifTool(arguments);
    const std::optional<Spawnery::TaskResult> result = co_await running;
    // A source without XMP fails the second command only: the files say
    // what was made.
    ImageMetadata found = metadata.value_or(ImageMetadata{});
    // The mark is checked so that an empty or foreign output is not stored as EXIF. If the tool
    // did not run, runExifTool() has already printed why, and no second line follows.
    if (const QByteArray exif = contents(*exifPath); isTIFFBlock(exif))
        found.exif = exifHeader() + exif;
    else if (result)
        print(QStringLiteral("ExifTool found no EXIF metadata (status ") + QString::number(result->terminationStatus)
              + QStringLiteral(")."));
    if (wantsXMP) {
        // Output of white space alone counts as no XMP; other output is stored untrimmed.
        if (const QByteArray xmp = contents(*xmpPath); !xmp.trimmed().isEmpty())
            found.xmp = xmp;
    }
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found;
}

QCoro::Task<std::optional<QByteArray>> ImageMetadata::writtenIntoTIFF(QByteArray tiff) const
{
    TemporaryFiles files;
    const std::optional<QString> tiffPath = files.add(QStringLiteral("tif"));
    // Bytes no longer than the header hold no block to copy; the run then only clears the
    // orientation.
    const std::optional<QString> exifPath =
        exif.size() > exifHeader().size() ? files.add(QStringLiteral("exif")) : std::nullopt;
    if (!tiffPath)
        co_return std::nullopt;
    {
        // The inner scope closes the file, and so flushes it, before ExifTool opens it by its
        // path.
        QFile file(*tiffPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(tiff) != tiff.size())
            co_return std::nullopt;
    }
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-overwrite_original")};
    // In the arguments below, a tag with two dashes is left out of the copy that "-exif:all" asks
    // for.
    if (exifPath) {
        QFile file(*exifPath);
        const QByteArray block = exif.startsWith(exifHeader()) ? exif.mid(exifHeader().size()) : exif;
        if (!file.open(QIODevice::WriteOnly) || file.write(block) != block.size())
            co_return std::nullopt;
        file.close();
        // The file's own resolution, size and pages stay.
        arguments << QStringLiteral("-tagsFromFile") << *exifPath << QStringLiteral("-exif:all")
                  << QStringLiteral("--IFD0:XResolution") << QStringLiteral("--IFD0:YResolution")
                  << QStringLiteral("--IFD0:ResolutionUnit") << QStringLiteral("--ExifIFD:ExifImageWidth")
                  << QStringLiteral("--ExifIFD:ExifImageHeight") << QStringLiteral("--IFD1:all");
    }
    // An empty value deletes the tag. It comes after the copy, so an orientation brought in from
    // the EXIF file goes as well.
    arguments << QStringLiteral("-IFD0:Orientation=") << *tiffPath;
    auto running = runExifTool(arguments);
    const std::optional<Spawnery::TaskResult> result = co_await running;
    if (!result)
        co_return std::nullopt;
    if (result->terminationStatus != 0) {
        print(QStringLiteral("ExifTool ended with status ") + QString::number(result->terminationStatus)
              + QStringLiteral(": ") + result->output.trimmed());
        co_return std::nullopt;
    }
    // "-overwrite_original" puts the result at the same path, so it is read back from there. The
    // check that follows keeps an empty or unreadable file from replacing the caller's TIFF.
    const QByteArray written = contents(*tiffPath);
    if (!isTIFFBlock(written))
        co_return std::nullopt;
    co_return written;
}
