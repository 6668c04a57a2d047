/*
 * Turns a time into the path of a PNG and makes sure that one render at a time works on that path.
 * A request joins a pending render, takes a file already in the folder, or starts a render itself.
 * HEIF pictures are tried with the imaging library first; other input, and HEIF that does not
 * decode, goes to FFmpeg. Both ways write to a hidden temporary file that is renamed at the end,
 * and the waiting callers are released only after that. Callers receive the URL in either case and
 * learn of a failure from the absent file.
 */
#include "Talvo_4/FileTools/PreviewGenerator.h"

#include "TalvoKit/Platform/VipsPictureFiles.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCoreUI/Images/ImageEncoding.h"
#include "HVCoreUI/Images/ImageExtensions.h"

#include "HVCore/Foundation/FileManagerAdditions.h"
#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>

#include <cstdio>
#include <memory>

namespace {

// A render under way: the callers that ask for its file meanwhile wait for
// `finished` instead of starting a second run.
class PendingRender final : public QObject
{
    Q_OBJECT

public:
    // Set before `finished` is emitted, so a caller holding the render does not wait for a signal
    // already sent.
    bool done = false;

Q_SIGNALS:
    void finished();
};

// Renders under way, by the path of their preview, over every generator (two
// generators may share a folder). Main thread only.
QHash<QString, std::shared_ptr<PendingRender>>& pendingRenders()
{
    static QHash<QString, std::shared_ptr<PendingRender>> renders;
    return renders;
}

void finish(const QString& path, const std::shared_ptr<PendingRender>& render)
{
    // Removed before the signal goes out, so a caller that it resumes and that asks for the path
    // again checks the folder instead of joining a finished run.
    pendingRenders().remove(path);
    render->done = true;
    Q_EMIT render->finished();
}

// Beside the preview, hidden, ending in ".png": FFmpeg picks its image
// writer by the extension.
QString temporaryPath(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".rendering-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                               + QStringLiteral("-") + info.fileName());
}

bool readsAsImage(const QString& path)
{
    // Decodes the picture itself, since a file that merely exists may still be damaged.
    QImageReader reader(path);
    return !reader.read().isNull();
}

void logFailure(const QString& reason)
{
    HVLog([&] { return QStringLiteral("Failed to generate preview image: ") + reason; });
}

// Moves a finished render into place, replacing what is there.
bool moveIntoPlace(const QString& temporary, const QString& path)
{
    // Both paths lie in one folder, so the rename stays on one file system, and on POSIX systems
    // it replaces an old preview in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(temporary);
    return false;
}

bool isHEIFPicture(const QUrl& url)
{
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    return extension == QLatin1String("heic") || extension == QLatin1String("heif");
}

} // namespace

PreviewGenerator::PreviewGenerator(QUrl inputURL, GeneratorType type, std::optional<QUrl> folderURL,
                                   std::optional<Resolution> maximumResolution, QObject* parent)
    : QObject(parent),
      m_folderURL(folderURL ? *folderURL
                            : QUrl::fromLocalFile(
                                  QDir(HV::FileManager::Directories::temporaryDirectory().toLocalFile())
                                      .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()))),
      m_generatorType(type),
      m_inputURL(std::move(inputURL)),
      m_maximumResolution(std::move(maximumResolution))
{
    if (folderURL)
        return;
    const QString folder = m_folderURL.toLocalFile();
    const QFileInfo info(folder);
    // The parent is made first, on its own, so the owner-only permissions apply to the new folder
    // alone.
    if (!info.dir().mkpath(QStringLiteral("."))
        || !QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        HVLog([&] { return QStringLiteral("The folder of preview images could not be made: ") + folder; });
}

PreviewGenerator::~PreviewGenerator() = default;

QString PreviewGenerator::timeText(int seconds, int hundredths)
{
    // 3723 seconds give 3723 / 3600 = 1 hour, 123 / 60 = 2 minutes and 3 seconds.
    const int hours = seconds / 3600;
    const int minutes = seconds % 3600 / 60;
    const int rest = seconds % 60;
    if (hours == 0)
        return QString::asprintf("%02d:%02d.%02d", minutes, rest, hundredths);
    return QString::asprintf("%02d:%02d:%02d.%02d", hours, minutes, rest, hundredths);
}

QString PreviewGenerator::fileName(int seconds, int hundredths)
{
    // The name holds the time but neither the input nor the size, so generators sharing a folder
    // must render the same input at the same size.
    return QString::asprintf("preview_%05d.%02d.png", seconds, hundredths);
}

// A video at 75 seconds and 50 hundredths, limited to 640 × 360, gives: -y -ss 01:15.50 -i input
// -frames:v 1 -s 640x360 output.
QStringList PreviewGenerator::arguments(GeneratorType type, const QString& inputPath, int seconds, int hundredths,
                                        const std::optional<Resolution>& maximumResolution,
                                        const QString& outputPath)
{
    QStringList arguments{QStringLiteral("-y")};
    // The order matters, as FFmpeg applies options to the next file named. Before -i, -ss seeks in
    // the input; after it, FFmpeg would decode and discard everything up to the time.
    if (type == GeneratorType::video)
        arguments << QStringLiteral("-ss") << timeText(seconds, hundredths);
    arguments << QStringLiteral("-i") << inputPath;
    // One picture covers the whole recording, so the time changes the file's name but not the
    // waveform.
    if (type == GeneratorType::audio)
        arguments << QStringLiteral("-filter_complex") << QStringLiteral("showwavespic=s=1920x1080");
    arguments << QStringLiteral("-frames:v") << QStringLiteral("1");
    if (type == GeneratorType::video && maximumResolution)
        arguments << QStringLiteral("-s")
                  << QStringLiteral("%1x%2").arg(maximumResolution->width()).arg(maximumResolution->height());
    arguments << outputPath;
    return arguments;
}

void PreviewGenerator::setGeneratingImage(bool generating)
{
    if (generating == m_isGeneratingImage)
        return;
    m_isGeneratingImage = generating;
    Q_EMIT isGeneratingImageChanged(generating);
}

// A HEIC or HEIF picture decoded by the kit's imaging library into
// `temporaryPath`, fitted into the largest size when there is one. False
// when the picture does not decode (FFmpeg then gets it); a PNG that cannot
// be written leaves no file.
bool PreviewGenerator::writeDecodedPicture(const QString& temporaryPath) const
{
    const VipsPictureFiles::Outcome outcome = VipsPictureFiles::convertToPNG(m_inputURL.toLocalFile(), temporaryPath);
    if (outcome == VipsPictureFiles::Outcome::unreadable) {
        QFile::remove(temporaryPath);
        return false;
    }
    // True means that the picture was decoded, not that a file exists. After a failed write the
    // caller finds no temporary file and does not turn to FFmpeg.
    if (outcome == VipsPictureFiles::Outcome::writeFailed || !m_maximumResolution) {
        if (outcome != VipsPictureFiles::Outcome::written)
            QFile::remove(temporaryPath);
        return true;
    }
    const QImage decoded(temporaryPath);
    const std::optional<QImage> fitted = HV::Image::withSingleRepresentation(
        decoded, QSizeF(qreal(m_maximumResolution->width()), qreal(m_maximumResolution->height())));
    const std::optional<QByteArray> png = HV::Image::pngRepresentation(fitted ? *fitted : decoded);
    // QSaveFile replaces the full-size PNG only on commit. If any step fails, that PNG is removed
    // as well, so no picture above the largest size is passed on.
    QSaveFile file(temporaryPath);
    if (!png || !file.open(QIODevice::WriteOnly) || file.write(*png) != png->size() || !file.commit())
        QFile::remove(temporaryPath);
    return true;
}

QCoro::Task<QUrl> PreviewGenerator::loadImage(int seconds, int hundredths)
{
    setGeneratingImage(true);
    const QString path = QDir(m_folderURL.toLocalFile()).filePath(fileName(seconds, hundredths));
    const QUrl url = QUrl::fromLocalFile(path);
    // The generator may be destroyed during a co_await below; the path and URL are kept as locals
    // for the same reason.
    const QPointer<PreviewGenerator> self(this);

    // No suspension lies between this look-up and the insertion below, so two callers cannot both
    // start a render of one path.
    std::shared_ptr<PendingRender> render = pendingRenders().value(path);
    if (!render) {
        if (QFileInfo::exists(path)) {
            setGeneratingImage(false);
            co_return url;
        }
        render = std::make_shared<PendingRender>();
        pendingRenders().insert(path, render);
        const QString temporary = temporaryPath(path);
        // This branch does not suspend: the calling thread is busy until the picture is decoded
        // and written.
        if (isHEIFPicture(m_inputURL) && writeDecodedPicture(temporary)) {
            if (QFileInfo::exists(temporary))
                moveIntoPlace(temporary, path);
        } else {
            // Nothing of the generator is touched from here on: it may go
            // while FFmpeg runs.
            FFmpegTask task(arguments(m_generatorType, m_inputURL.toLocalFile(), seconds, hundredths,
                                      m_maximumResolution, temporary),
                            Spawnery::OutputSet::error);
            task.setSuppressLogging(true);
            // Stays empty while the run is good. The exceptions caught below become a text instead
            // of leaving the coroutine, because finish() must still run; otherwise the path would
            // stay pending and later callers would wait for it without end.
            std::optional<QString> failure;
            try {
                auto running = task.run(Spawnery::OutputFormattingOptions::all);
                const int status = (co_await running).terminationStatus;
                if (status != 0)
                    failure = QString::number(status);
                // FFmpeg ends well without writing anything when the time lies
                // past the end.
                else if (!QFileInfo::exists(temporary))
                    failure = QStringLiteral("FFmpeg wrote no image");
                else if (!readsAsImage(temporary))
                    failure = QStringLiteral("the image FFmpeg wrote does not read");
            } catch (const HVError& error) {
                failure = error.errorDescription();
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
            }
            if (failure) {
                logFailure(*failure);
                QFile::remove(temporary);
            } else if (!moveIntoPlace(temporary, path)) {
                logFailure(QStringLiteral("the image could not be moved to ") + path);
            }
        }
        // Comes after the rename, so released callers find the file if there is one. After a
        // failure neither file nor entry remains, and the next request renders again.
        finish(path, render);
    } else if (!render->done) {
        // This coroutine's own shared pointer keeps the render alive after finish() has dropped it
        // from the table.
        co_await qCoro(render.get(), &PendingRender::finished);
    }
    if (self)
        self->setGeneratingImage(false);
    co_return url;
}

namespace {

// Takes its parameters by value, so they live in the coroutine's frame across the suspension. Each
// URL is appended when its own render ends, which gives the list its order of finishing.
QCoro::Task<> collect(QPointer<PreviewGenerator> generator, int seconds, std::shared_ptr<QList<QUrl>> results)
{
    if (!generator)
        co_return;
    results->append(co_await generator->loadImage(seconds, 0));
}

} // namespace

QCoro::Task<QList<QUrl>> PreviewGenerator::generateImages(int every, int upTo)
{
    auto results = std::make_shared<QList<QUrl>>();
    // A step of 0 would never reach the end of the loop below.
    if (every == 0)
        co_return *results;
    std::vector<QCoro::Task<>> children;
    // A step of 10 up to 25 asks for 0, 10 and 20; upTo itself is left out. A negative step counts
    // down while the time is above upTo.
    for (int seconds = 0; every > 0 ? seconds < upTo : seconds > upTo; seconds += every)
        children.push_back(collect(QPointer<PreviewGenerator>(this), seconds, results));
    // QCoro tasks start when they are called, so the renders are already under way; awaiting them
    // in turn only waits for the last and does not run them one by one.
    for (QCoro::Task<>& child : children)
        co_await child;
    co_return *results;
}

#include "PreviewGenerator.moc"
