/*
 * Builds FFmpeg argument lists from the payload and runs them one after another as child tasks,
 * turning each task's progress into overall lines. encode() sets the stage, builds the pass's
 * arguments and hands them to runPass(), which makes the task, awaits it and returns its exit
 * status. The passes are linked by m_inputURL, which moves from the source to the intermediate
 * movie, and by the palette's path, fixed at construction. terminate() works from outside this
 * chain: it sets a flag that runPass() checks and cancels the task that is running.
 */
#include "TalvoTools/GIF/GIFEncodingManager.h"

#include "TalvoTools/CleanupHandlers.h"
#include "TalvoTools/FailureCause.h"
#include "TalvoTools/GIF/GIFConversionError.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Media/ImageSequenceVideoFile.h"
#include "TalvoKit/Values/LowPowerSetting.h"

#include "HVCore/Logging/HVLog.h"

#include "Spawnery/FFmpegTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <charconv>
#include <cmath>

namespace {

// Only makes up a path; nothing is created on disk. The random UUID keeps runs that share a
// temporary folder from writing to each other's files.
QString newFileName(const QUrl& folder, const QString& extension)
{
    return QDir(folder.toLocalFile())
        .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') + extension);
}

// The shortest text that reads back as the same number, with ".0" for a
// whole number ("0.0", "0.5", "1.0").
QString shortestText(double value)
{
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A number in exponent form is left alone: 1e22 stays "1e+22", while 1 becomes "1.0".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// The result is ignored, so a file that is already gone does no harm. The palette relies on this:
// encode() deletes it, and its cleanup handler may try again.
void removeFile(const QString& path)
{
    QFile::remove(path);
}

} // namespace

// The shares are rounded thirds, so a finished conversion gives (1/3 + 0.66) × 100 = 99.33, shown
// as 99; a fraction of 1 never reaches 100 %.
double GIFEncodingManager::offset(Stage stage)
{
    switch (stage) {
    case Stage::trimming:
        return 0;
    case Stage::paletteCreation:
        return 0.33;
    case Stage::conversion:
        return 0.66;
    }
    return 0;
}

// For example, half of the palette pass gives (0.5/3 + 0.33) × 100 = 49.67, hence 49. The fraction
// is not clamped to 0…1.
std::optional<int> GIFEncodingManager::overallPercentage(Stage stage, double fraction)
{
    if (!std::isfinite(fraction))
        return std::nullopt;
    const double percentage = (fraction / 3 + offset(stage)) * 100;
    // Converting a double that does not fit into an int is undefined behaviour; the limit of 1e9
    // keeps the cast below well inside the range.
    if (!std::isfinite(percentage) || std::abs(percentage) > 1e9)
        return std::nullopt;
    return int(std::trunc(percentage));
}

// The line carries both numbers, the overall percentage and the pass's own fraction: 0.5 in the
// palette pass gives "Progress: 49% - 0.5".
std::optional<QString> GIFEncodingManager::progressLine(Stage stage, double fraction)
{
    const std::optional<int> percentage = overallPercentage(stage, fraction);
    if (!percentage)
        return std::nullopt;
    return QStringLiteral("Progress: ") + QString::number(*percentage) + QStringLiteral("% - ") + shortestText(fraction);
}

QString GIFEncodingManager::description(const GIFEncoderArguments& arguments)
{
    const auto number = [](qint64 value) { return QString::number(value); };
    const auto real = [](double value) { return shortestText(value); };
    QString crop = QStringLiteral("nil");
    if (const std::optional<Crop>& value = arguments.crop())
        crop = QStringLiteral("Crop(x: ") + number(value->x) + QStringLiteral(", y: ") + number(value->y)
               + QStringLiteral(", width: ") + number(value->width) + QStringLiteral(", height: ")
               + number(value->height) + QLatin1Char(')');
    QString timeRange = QStringLiteral("nil");
    if (const std::optional<TimeRange>& value = arguments.timeRange())
        timeRange = QStringLiteral("TimeRange(start: ") + real(value->start()) + QStringLiteral(", duration: ")
                    + real(value->duration()) + QLatin1Char(')');
    const Resolution& original = arguments.originalFileResolution();
    return QStringLiteral("GIFEncoderArguments(trackIndex: ") + number(arguments.trackIndex())
           + QStringLiteral(", width: ") + number(arguments.width()) + QStringLiteral(", height: ")
           + number(arguments.height()) + QStringLiteral(", fps: ") + number(arguments.fps())
           + QStringLiteral(", loopCount: ") + number(arguments.loopCount())
           + QStringLiteral(", originalFileResolution: Resolution(width: ") + number(original.width())
           + QStringLiteral(", height: ") + number(original.height()) + QStringLiteral("), crop: ") + crop
           + QStringLiteral(", timeRange: ") + timeRange + QStringLiteral(", inputURL: ")
           + arguments.inputURL().toString() + QStringLiteral(", outputURL: ") + arguments.outputURL().toString()
           + QStringLiteral(", temporaryDirectoryURL: ") + arguments.temporaryDirectoryURL().toString()
           + QLatin1Char(')');
}

GIFEncodingManager::GIFEncodingManager(GIFEncoderArguments arguments, TaskMaker makeTask, QObject* parent)
    : QObject(parent),
      m_arguments(std::move(arguments)),
      m_inputURL(m_arguments.inputURL()),
      m_paletteFileURL(QUrl::fromLocalFile(newFileName(m_arguments.temporaryDirectoryURL(), QStringLiteral("png")))),
      m_makeTask(std::move(makeTask))
{
    // An empty maker means the real program. A maker that is passed in replaces FFmpeg for every
    // pass, as all tasks are made through m_makeTask.
    if (!m_makeTask) {
        m_makeTask = [](const QStringList& taskArguments) -> std::unique_ptr<Spawnery> {
            return std::make_unique<FFmpegTask>(taskArguments, Spawnery::OutputSet::error);
        };
    }
}

GIFEncodingManager::~GIFEncodingManager() = default;

namespace {

// The slot behind running() and setRunning(), created on first use. It shares ownership, so the
// last manager set stays alive, with its tasks, after its encoding has ended.
std::shared_ptr<GIFEncodingManager>& runningManager()
{
    static std::shared_ptr<GIFEncodingManager> manager;
    return manager;
}

} // namespace

std::shared_ptr<GIFEncodingManager> GIFEncodingManager::running()
{
    return runningManager();
}

void GIFEncodingManager::setRunning(std::shared_ptr<GIFEncodingManager> manager)
{
    runningManager() = std::move(manager);
}

// Decides whether the trimming pass runs, and with it whether the later passes must pick the track
// themselves. It looks at the payload and not at m_inputURL, so the answer stays the same
// throughout a run.
bool GIFEncodingManager::readsSourceDirectly() const
{
    return !m_arguments.crop() && !m_arguments.timeRange();
}

// "-y" makes FFmpeg overwrite an existing output instead of asking, which nobody could answer
// here. These options come first in every pass, so "-threads 1" stands before the first "-i" and
// applies to that input.
QStringList GIFEncodingManager::leadingArguments() const
{
    QStringList arguments{QStringLiteral("-y")};
    if (LowPowerSetting::isOn(LowPowerSetting::Store::kit))
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    return arguments;
}

// For track 0, 10 frames a second and 480 × 270 the direct form is "[0:0]
// fps=10,scale=480:270:flags=lanczos". After trimming the label is left out, because the
// intermediate movie holds just the chosen video.
QString GIFEncodingManager::filterChain() const
{
    QString chain;
    if (readsSourceDirectly())
        chain = QStringLiteral("[0:") + QString::number(m_arguments.trackIndex()) + QStringLiteral("] ");
    // A frame list's last frame is held for the rest of its own duration:
    // the rate filter would end the stream soon after it begins.
    if (readsSourceDirectly() && QFileInfo(m_inputURL.toLocalFile()).suffix() == QLatin1String("ffconcat")) {
        // The hold has to come before the rate filter in the chain, so that the rate filter
        // already sees the lengthened last frame.
        if (const auto hold = ImageSequenceVideoFile::lastFrameHoldFilter(m_inputURL.toLocalFile()))
            chain += *hold + QLatin1Char(',');
    }
    chain += QStringLiteral("fps=") + QString::number(m_arguments.fps()) + QStringLiteral(",scale=")
             + QString::number(m_arguments.width()) + QLatin1Char(':') + QString::number(m_arguments.height())
             + QStringLiteral(":flags=lanczos");
    return chain;
}

QStringList GIFEncodingManager::trimmingArguments(const QString& intermediatePath) const
{
    QStringList arguments = leadingArguments();
    arguments << QStringLiteral("-i") << m_inputURL.toLocalFile();
    // Standing after "-i", the range's arguments apply to the output and not to the opening of the
    // input.
    if (const std::optional<TimeRange> timeRange = m_arguments.timeRange())
        arguments << timeRange->formatted().arguments();
    if (const std::optional<Crop> crop = m_arguments.crop()) {
        const Resolution original = m_arguments.originalFileResolution();
        arguments << QStringLiteral("-filter_complex")
                  << QStringLiteral("[0:v:") + QString::number(m_arguments.trackIndex()) + QLatin1Char(']')
                         + crop->crop(original, original, 1);
    }
    // The pixel format keeps an alpha channel and full colour resolution, so transparency survives
    // into the palette and conversion passes. Sound and subtitles are dropped, as a GIF has
    // neither.
    arguments << QStringLiteral("-c:v") << QStringLiteral("magicyuv") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuva444p") << QStringLiteral("-an") << QStringLiteral("-sn") << intermediatePath;
    return arguments;
}

// Reads m_inputURL, so it must be called after a trimming pass has switched that to the
// intermediate movie; called earlier, it would name the untrimmed source.
QStringList GIFEncodingManager::paletteArguments() const
{
    QStringList arguments = leadingArguments();
    arguments << QStringLiteral("-i") << m_inputURL.toLocalFile();
    if (readsSourceDirectly())
        arguments << QStringLiteral("-map") << QStringLiteral("0:") + QString::number(m_arguments.trackIndex());
    // One palette entry is kept for transparency; paletteuse in the conversion pass needs it for
    // pixels below its alpha threshold.
    arguments << QStringLiteral("-vf") << filterChain() + QStringLiteral(",palettegen=reserve_transparent=1")
              << m_paletteFileURL.toLocalFile();
    return arguments;
}

QStringList GIFEncodingManager::conversionArguments() const
{
    QStringList arguments = leadingArguments();
    // An image input inside the work folder is read at the GIF's rate.
    const QString input = m_arguments.inputURL().toLocalFile();
    // "-framerate" is an input option, so it has to be added before the "-i" it belongs to.
    if (input.startsWith(m_arguments.temporaryDirectoryURL().toLocalFile())
        && QFileInfo(input).suffix() == QLatin1String("png"))
        arguments << QStringLiteral("-framerate") << QString::number(m_arguments.fps());
    // The order of the inputs matters: the video is input 0 and the palette input 1, which the
    // filter graph addresses as [1:v]. The scaled frames get the label [x] and are then mapped to
    // the palette; pixels with an alpha below 128 become transparent.
    arguments << QStringLiteral("-i") << m_inputURL.toLocalFile() << QStringLiteral("-i")
              << m_paletteFileURL.toLocalFile() << QStringLiteral("-loop") << QString::number(m_arguments.loopCount())
              << QStringLiteral("-lavfi") << filterChain() + QStringLiteral(" [x]; [x][1:v] paletteuse=alpha_threshold=128")
              << m_arguments.outputURL().toLocalFile();
    return arguments;
}

QCoro::Task<> GIFEncodingManager::encode()
{
    HelperOutput::writeLine(QStringLiteral("Starting GIF encoding with ") + description(m_arguments));
    const QString palettePath = m_paletteFileURL.toLocalFile();
    // Registered before any pass can create the file, so that an exit in the middle of the work is
    // covered too. The handler holds its own copy of the path and does not depend on this manager.
    CleanupHandlers::append([palettePath] { removeFile(palettePath); });
    // Keeps the failure until the palette has been deleted, so that success, a failed pass and a
    // cancellation share one way out; the caller then gets the same exception.
    std::exception_ptr failure;
    try {
        if (readsSourceDirectly()) {
            m_stage = Stage::paletteCreation;
        } else {
            m_stage = Stage::trimming;
            const QString intermediatePath = newFileName(m_arguments.temporaryDirectoryURL(), QStringLiteral("mov"));
            // Lossless with alpha, easily gigabytes: it goes with the helper.
            CleanupHandlers::append([intermediatePath] { removeFile(intermediatePath); });
            const QStringList arguments = trimmingArguments(intermediatePath);
            HelperOutput::writeLine(QStringLiteral("Launching trimming with arguments: ") + PrintedForms::list(arguments));
            // Must follow trimmingArguments(), which reads m_inputURL: switched earlier, the
            // trimming pass would take its own output as its input.
            m_inputURL = QUrl::fromLocalFile(intermediatePath);
            auto trimming = runPass(arguments);
            if (co_await trimming != 0)
                throw GIFConversionError(GIFConversionError::Kind::trimOrCropFailed);
            m_stage = Stage::paletteCreation;
        }

        const QStringList paletteArguments = this->paletteArguments();
        HelperOutput::writeLine(QStringLiteral("Launching pallette creation with arguments: ")
                                + PrintedForms::list(paletteArguments));
        auto palette = runPass(paletteArguments);
        if (co_await palette != 0)
            throw GIFConversionError(GIFConversionError::Kind::palletteCreationFailed);

        // The stage is set before the pass starts, because reportProgress() takes the offset from
        // m_stage; set later, early progress would count towards the palette's third.
        m_stage = Stage::conversion;
        const QStringList conversionArguments = this->conversionArguments();
        HelperOutput::writeLine(QStringLiteral("Created palette, running actual conversion with ")
                                + PrintedForms::list(conversionArguments) + QLatin1Char('.'));
        auto conversion = runPass(conversionArguments);
        if (co_await conversion != 0)
            throw GIFConversionError(GIFConversionError::Kind::conversionFailed);
    } catch (...) {
        failure = std::current_exception();
    }
    removeFile(palettePath);
    if (failure)
        std::rethrow_exception(failure);
}

// Returns the exit status and leaves its meaning to encode(), which picks the error that fits the
// pass. Errors of the task itself pass through as exceptions.
QCoro::Task<int> GIFEncodingManager::runPass(const QStringList& arguments)
{
    // A termination asked for between passes ends the encoding here.
    if (m_terminationRequested)
        throw Spawnery::CancellationError();
    setCurrentTask(m_makeTask(arguments));
    auto running = m_currentTask->run(Spawnery::OutputFormattingOptions::all);
    const Spawnery::TaskResult result = co_await running;
    // A pass that failed for a full or too small destination names it in
    // its output: that is the run's cause.
    if (result.terminationStatus != 0) {
        // Only a failed pass is searched, so a phrase in the output of a successful one cannot be
        // taken for the cause.
        for (const QString& line : result.output.split(QLatin1Char('\n')))
            FailureCause::noteLine(line);
    }
    co_return result.terminationStatus;
}

// Finished tasks stay in m_tasks until the manager is destroyed. That keeps the plain pointer
// m_currentTask valid after a pass has ended, when terminate() may still ask for its state.
void GIFEncodingManager::setCurrentTask(std::unique_ptr<Spawnery> task)
{
    m_currentTask = task.get();
    connect(task.get(), &Spawnery::progressChanged, this, &GIFEncodingManager::reportProgress);
    m_tasks.push_back(std::move(task));
}

void GIFEncodingManager::reportProgress(double fraction)
{
    if (const std::optional<QString> line = progressLine(m_stage, fraction))
        HelperOutput::writeLine(*line);
}

void GIFEncodingManager::terminate()
{
    HelperOutput::writeLine(PrintedForms::list(HVStacktraceString().split(QLatin1Char('\n'))));
    HelperOutput::writeLine(QStringLiteral("Terminating..."));
    // Set before the cancel, so that an encoding resumed by it already finds the request and
    // starts no further pass. Between passes, when the last task is finished, the flag alone stops
    // the work.
    m_terminationRequested = true;
    if (m_currentTask && m_currentTask->state() != Spawnery::State::finished
        && m_currentTask->state() != Spawnery::State::cancelled)
        m_currentTask->cancel();
}
