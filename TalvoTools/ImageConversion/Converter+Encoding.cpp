/*
 * Turns a finished picture into the bytes of the output format. __imageData merges the properties
 * and picks the way by format: most formats are encoded in process through Picture, while JPEG XL,
 * WebP and AVIF pictures without alpha or profile go through a command line encoder. Those
 * encoders read a temporary PNG and write a file beside it, which is read back whole. For JPEG XL
 * and AVIF the two files are left to the cleanup handlers, whereas the WebP path deletes them
 * itself on its way out.
 */
#include "TalvoTools/ImageConversion/Converter.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/FailureCause.h"
#include "TalvoTools/ImageConversion/CJXLTask.h"
#include "TalvoTools/ImageConversion/EncoderMemory.h"
#include "TalvoTools/ImageConversion/ImageConversionError.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Values/ImagePayloadKeys.h"
#include "TalvoKit/Values/ValueConversions.h"

#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using TalvoKit::Internal::number;

namespace {

// The same key is read from the stored properties and set by the file size search, so both must
// spell it alike.
const QString compressionFactorKey = QStringLiteral("NSImageCompressionFactor");

void print(const QString& line)
{
    HelperOutput::writeLine(line);
}

// The same location with another extension.
QUrl withExtension(const QUrl& location, const QString& extension)
{
    // Only the last extension is exchanged and the folder stays: “a.b.png” with “jxl” becomes
    // “a.b.jxl” beside it.
    const QFileInfo info(location.toLocalFile());
    return QUrl::fromLocalFile(info.dir().filePath(info.completeBaseName() + QLatin1Char('.') + extension));
}

QByteArray readWhole(const QUrl& location)
{
    QFile file(location.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        throw HVError(QStringLiteral("The file “") + location.toLocalFile()
                      + QStringLiteral("” couldn’t be opened: ") + file.errorString());
    return file.readAll();
}

// A text entry of the payload; the fallback for a missing one or one of
// another type.
QString textEntry(const QVariantMap& payload, const QString& key, const QString& fallback)
{
    // A missing key gives an invalid QVariant, whose type is not QString either, so one test
    // covers both cases. A number is not turned into text but replaced by the fallback.
    const QVariant value = payload.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

} // namespace

// Makes the argument list readable for the log; the encoder itself gets the list, not this text.
// An argument it's is shown as 'it\'s'.
QString Converter::quotedArguments(const QStringList& arguments)
{
    QStringList quoted;
    // Each argument is taken by value because replace changes the string in place.
    for (QString argument : arguments)
        quoted.append(QLatin1Char('\'') + argument.replace(QLatin1Char('\''), QStringLiteral("\\'")) + QLatin1Char('\''));
    return quoted.join(QLatin1Char(' '));
}

void Converter::removeTemporaryFiles(const QUrl& first, const QUrl& second)
{
    // The results are ignored: removing a file that does not exist merely returns false, so this
    // may run before the encoder has written its output, or a second time.
    QFile::remove(first.toLocalFile());
    QFile::remove(second.toLocalFile());
}

// In-process encoding for the formats Picture writes itself, also used for the temporary PNG. A
// missing result becomes an error that names the format, so callers never see an empty optional.
QByteArray Converter::_encoded(const Picture& picture, BitmapImageFileType fileType, const QVariantMap& properties) const
{
    const std::optional<QByteArray> data = picture.representation(fileType, properties);
    if (!data) {
        print(QStringLiteral("Failed to create data from bitmap image rep."));
        throwConversionError(ImageConversionError::failedToObtainDataFromBitmapImageRepresentation(fileType));
    }
    return *data;
}

// The picture and the properties come by value since the coroutine may be suspended after the
// caller's own objects are gone. The overrides serve the file size search, which tries one factor
// after another without touching the stored properties.
QCoro::Task<QByteArray> Converter::__imageData(Picture picture, QVariantMap overridingProperties)
{
    QVariantMap properties = m_properties;
    // Inserting replaces an existing entry, so an override wins: a stored factor of 0.9 with an
    // override of 0.5 encodes at 0.5.
    for (auto entry = overridingProperties.cbegin(); entry != overridingProperties.cend(); ++entry)
        properties.insert(entry.key(), entry.value());

    switch (m_imageFileType) {
    case BitmapImageFileType::bmp:
    case BitmapImageFileType::gif:
    case BitmapImageFileType::jpeg:
    case BitmapImageFileType::jpeg2000:
    case BitmapImageFileType::png:
    case BitmapImageFileType::tiff:
        co_return _encoded(picture, m_imageFileType, properties);
    case BitmapImageFileType::heic: {
        // The highest quality is kept just below lossless.
        double quality = number(properties.value(compressionFactorKey)).value_or(0.95);
        // The search by compression starts from 1.0 when no factor is stored, so its first
        // encoding is made at 0.9999 here.
        if (quality == 1.0)
            quality = 0.9999;
        print(QStringLiteral("Options: ")
              + TalvoKit::Internal::describe(QVariantMap{{QStringLiteral("LossyCompressionQuality"), quality}}));
        const std::optional<ImageMetadata> metadata = _heicMetadata();
        // A null pointer means that no metadata is embedded; otherwise the pointer refers to the
        // local above, which outlives the call.
        const std::optional<QByteArray> data = picture.heicData(quality, metadata ? &*metadata : nullptr);
        if (!data) {
            print(QStringLiteral("Failed to create HEIC data from image. ") + picture.description());
            throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToObtainHEICData));
        }
        co_return *data;
    }
    case BitmapImageFileType::jpegXL: {
        // Distance and effort come from the payload as text and go to the encoder unchanged. The
        // compression factor plays no part here, so overriding it would not change the size of a
        // JPEG XL file.
        const QString distance = textEntry(m_payload, ImagePayloadKeys::jxlDistance, QStringLiteral("1.0"));
        const QString effort = textEntry(m_payload, ImagePayloadKeys::jxlEffort, QStringLiteral("7"));
        // In its container the codestream's box gives its length, so that
        // the kit reads the output back by its structure without decoding
        // it (a bare codestream gives none).
        auto encoding = _imageDataViaTask(CJXLTask::argumentsInitiable(), picture, QStringLiteral("JPEG XL"),
                                          QStringLiteral("jxl"), [distance, effort](const QUrl& input, const QUrl& output) {
                                              return QStringList{QStringLiteral("--container=1"), input.toLocalFile(),
                                                                 output.toLocalFile(), QStringLiteral("-d"), distance,
                                                                 QStringLiteral("-e"), effort};
                                          });
        co_return co_await encoding;
    }
    case BitmapImageFileType::avif: {
        // FFmpeg's AVIF output holds neither an alpha plane nor a profile:
        // a picture with either goes through libheif, which keeps both, its
        // colours as they are (taken to sRGB, those outside it would clip).
        if (picture.hasAlpha() || picture.hasProfile()) {
            print(QStringLiteral("Will be creating AVIF data with ")
                  + (picture.hasAlpha() ? QStringLiteral("alpha") : QStringLiteral("its colour profile"))
                  + QStringLiteral(" via libvips."));
            // Without a usable factor an empty optional is passed on, which leaves the quality to
            // avifData.
            const std::optional<QByteArray> data = picture.avifData(number(properties.value(compressionFactorKey)));
            if (!data)
                throwConversionError(ImageConversionError::failedToObtainDataFromBitmapImageRepresentation(m_imageFileType));
            co_return *data;
        }
        // This command line carries no quality, so the compression factor affects only the branch
        // above.
        auto encoding = _imageDataViaTask(ArgumentsInitiable::ffmpegTask(), picture, QStringLiteral("AVIF"),
                                          QStringLiteral("avif"), [](const QUrl& input, const QUrl& output) {
                                              return QStringList{QStringLiteral("-i"),
                                                                 input.toLocalFile(),
                                                                 QStringLiteral("-c:v"),
                                                                 QStringLiteral("libaom-av1"),
                                                                 QStringLiteral("-still-picture"),
                                                                 QStringLiteral("1"),
                                                                 QStringLiteral("-quality"),
                                                                 QStringLiteral("speed"),
                                                                 output.toLocalFile()};
                                          });
        co_return co_await encoding;
    }
    case BitmapImageFileType::webP: {
        auto encoding = _webPData(picture);
        co_return co_await encoding;
    }
    }
    // Reached only for a type without a case, since each case above returns or throws.
    co_return QByteArray();
}

// Gives the command line encoders a file to read. The PNG is first written with the metadata, and
// if that fails in any way the bare PNG takes the same place, so the conversion goes on without
// metadata. An error of the second write reaches the caller. Deleting the file is up to the
// caller.
QCoro::Task<QUrl> Converter::_writeTemporaryPNG(Picture picture) const
{
    const QUrl location = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("png"));
    const QByteArray png = _encoded(picture, BitmapImageFileType::png, {});
    print(QStringLiteral("Created temporary PNG data."));
    try {
        auto writing = _writeImageData(png, picture, BitmapImageFileType::png, fileWriter(location));
        co_await writing;
        print(QStringLiteral("Successfully written temporary PNG data while preserving metadata."));
    } catch (...) {
        print(QStringLiteral(
            "Writing raw PNG data as we failed to create temporary PNG data with the metadata preserved."));
        // A handler cannot contain co_await, so the fallback has to be a plain synchronous write.
        writeAtomically(location, png);
    }
    co_return location;
}

// Runs an encoder that reads one file and writes another: temporary PNG, arguments from the
// builder, process, then the output's bytes. A crash and a non-zero status share one failure path,
// while other run errors pass through unchanged.
QCoro::Task<QByteArray> Converter::_imageDataViaTask(ArgumentsInitiable taskType, Picture picture, QString formatName,
                                                     QString pathExtension,
                                                     std::function<QStringList(const QUrl&, const QUrl&)> argumentsBuilder)
{
    auto writingInput = _writeTemporaryPNG(picture);
    const QUrl input = co_await writingInput;
    const QUrl output = withExtension(input, pathExtension);
    // Registered before the encoder starts, so that a failed run leaves its files to the handlers
    // too. The locations are captured by value because the handler can outlive this coroutine.
    CleanupHandlers::append([input, output] { removeTemporaryFiles(input, output); });
    const QStringList arguments = argumentsBuilder(input, output);
    print(QStringLiteral("Will be creating ") + formatName + QStringLiteral(" data via ") + taskType.typeName()
          + QStringLiteral(" with ") + quotedArguments(arguments) + QStringLiteral("."));
    // What has been printed so far is pushed out first, so that it does not wait for the encoder
    // to end.
    HelperOutput::flush();

    const std::unique_ptr<Spawnery> task = taskType.create(arguments);
    // The count has to be taken before the run: only a comparison with an earlier value can tie a
    // kill to this encoder.
    const std::optional<qint64> killsBefore = EncoderMemory::outOfMemoryKills();
    Spawnery::TaskResult result;
    bool crashed = false;
    try {
        auto running = task->run(Spawnery::OutputFormattingOptions::all);
        result = co_await running;
    } catch (const Spawnery::RunError& error) {
        if (error.kind() != Spawnery::ExecutionError::crashed)
            throw;
        print(QStringLiteral("The encoder ended unexpectedly: ") + error.errorDescription());
        // After a crash the result was never assigned, so the flag and not the status has to lead
        // into the failure branch.
        crashed = true;
    }
    if (crashed || result.terminationStatus != 0) {
        // This is the encoder's printed text; inside the block it hides the location of the same
        // name.
        const QString output = task->collectedOutput(Spawnery::OutputSet::all, Spawnery::OutputFormattingOptions::all);
        if (!crashed)
            print(QStringLiteral("ffmpeg failed with ") + QString::number(result.terminationStatus));
        print(output);
        // Killed for memory, or out of it in its own words.
        if ((task->terminatingSignal() && EncoderMemory::endedForMemory(*task->terminatingSignal(), killsBefore))
            || EncoderMemory::saysOutOfMemory(output))
            FailureCause::note(EncoderMemory::outOfMemoryMessage(formatName, m_sourceURL.toLocalFile()));
        // The note about memory has to come before this throw, as nothing after it runs.
        throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToObtainIntermediateImageViaFFmpeg));
    }
    co_return readWhole(output);
}

// Builds the options that depend on settings and size; _webPData adds the input and output. The
// factor is a fraction, so 0.75 becomes -q 75, a missing or infinite one -q 90, and exactly 100
// asks for lossless.
QStringList Converter::webPArguments(const Picture& picture) const
{
    QStringList arguments{QStringLiteral("-metadata"), m_copyMetadata ? QStringLiteral("all") : QStringLiteral("none")};
    const std::optional<double> factor = number(m_properties.value(compressionFactorKey));
    if (factor && *factor == 100.0) {
        arguments.append(QStringLiteral("-lossless"));
    } else {
        const double quality = factor && std::isfinite(*factor) ? std::trunc(*factor * 100.0) : 90.0;
        // The clamp keeps a huge factor within the range of qint64, as the cast would otherwise be
        // undefined.
        arguments << QStringLiteral("-q") << QString::number(qint64(std::clamp(quality, -1e15, 1e15)));
    }
    arguments << QStringLiteral("-sharp_yuv") << QStringLiteral("-resize") << QString::number(picture.pixelWidth())
              << QString::number(picture.pixelHeight());
    return arguments;
}

// Encodes through cwebp. From the moment the PNG exists, each way out removes both files: a failed
// run, a bad status, a failed read and success.
QCoro::Task<QByteArray> Converter::_webPData(Picture picture)
{
    print(QStringLiteral("Will be creating WebP data."));
    QStringList arguments = webPArguments(picture);
    auto writingInput = _writeTemporaryPNG(picture);
    const QUrl input = co_await writingInput;
    const QUrl output = withExtension(input, QStringLiteral("webp"));
    arguments << input.toLocalFile() << QStringLiteral("-o") << output.toLocalFile();
    Spawnery task(QStringLiteral("cwebp"), Spawnery::BinaryLocation::systemPath, QCoreApplication::applicationDirPath(),
                  arguments, Spawnery::OutputSet::standard, std::nullopt);
    print(QStringLiteral("Launching webp compression with ") + PrintedForms::list(arguments));

    Spawnery::TaskResult result;
    try {
        auto running = task.run(Spawnery::OutputFormattingOptions::all);
        result = co_await running;
    } catch (...) {
        // Removal comes before the rethrow, which then passes the original exception on unchanged.
        removeTemporaryFiles(input, output);
        throw;
    }
    if (result.terminationStatus != 0) {
        print(QStringLiteral("cwebp failed with ") + QString::number(result.terminationStatus));
        removeTemporaryFiles(input, output);
        throwConversionError(ImageConversionError(ImageConversionError::Kind::failedToObtainWebPImage));
    }
    // Declared outside the try block so that the bytes are in memory before the files are removed
    // and can still be returned after it.
    QByteArray data;
    try {
        data = readWhole(output);
    } catch (...) {
        removeTemporaryFiles(input, output);
        throw;
    }
    removeTemporaryFiles(input, output);
    co_return data;
}
