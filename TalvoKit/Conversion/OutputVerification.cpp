#include "TalvoKit/Conversion/OutputVerification.h"

#include "TalvoKit/Conversion/ContainerStructure.h"
#include "TalvoKit/Conversion/PictureStructure.h"
#include "TalvoKit/Platform/JPEGXLCodestream.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Recognition/MediaFile+Factory.h"
#include "TalvoKit/Recognition/ProbeOutputParser.h"
#include "TalvoKit/Values/BackgroundWork.h"
#include "TalvoKit/Values/ReadingTime.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/TaskOutput.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DiskSpaceChecker.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <variant>

namespace OutputVerification {

namespace {

// Below this much free space a volume that took a broken output counts as
// full: the writer ran out of room on the way.
constexpr quint64 fullVolumeFreeBytes = 1024 * 1024;
// The last bytes read of a file whose end is checked.
constexpr qint64 tailLength = 1024;

QString suffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

const QSet<QString>& pictureExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("jpe"),  QStringLiteral("png"),
        QStringLiteral("apng"), QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("avif"),
        QStringLiteral("bmp"),  QStringLiteral("jxl"),  QStringLiteral("ico"),  QStringLiteral("icns"),
        QStringLiteral("psd"),  QStringLiteral("tga"),  QStringLiteral("jp2"),  QStringLiteral("exr"),
        QStringLiteral("ppm"),  QStringLiteral("pgm"),  QStringLiteral("svg"),  QStringLiteral("dng"),
    };
    return extensions;
}

const QSet<QString>& documentAndTextExtensions()
{
    static const QSet<QString> extensions{
        QStringLiteral("pdf"), QStringLiteral("txt"),  QStringLiteral("srt"),  QStringLiteral("vtt"),
        QStringLiteral("ass"), QStringLiteral("ssa"),  QStringLiteral("sub"),  QStringLiteral("sbv"),
        QStringLiteral("lrc"), QStringLiteral("ttml"), QStringLiteral("json"), QStringLiteral("xml"),
        QStringLiteral("csv"), QStringLiteral("html"), QStringLiteral("md"),   QStringLiteral("rtf"),
    };
    return extensions;
}

// How a file of the extension begins and ends when it is whole; an empty
// test passes everything.
struct Shape final
{
    bool (*starts)(const QByteArray& head) = nullptr;
    bool (*ends)(const QByteArray& tail, qint64 size, const QByteArray& head) = nullptr;
};

std::optional<Shape> shapeOf(const QString& extension)
{
    if (extension == u"jpg" || extension == u"jpeg" || extension == u"jpe") {
        // Entropy-coded data never holds FF D9: only the end-of-image
        // marker (and at most some padding after it) does.
        return Shape{[](const QByteArray& head) { return head.startsWith("\xFF\xD8\xFF"); },
                     [](const QByteArray& tail, qint64, const QByteArray&) { return tail.contains("\xFF\xD9"); }};
    }
    if (extension == u"png" || extension == u"apng") {
        return Shape{[](const QByteArray& head) { return head.startsWith("\x89PNG\r\n\x1A\n"); },
                     [](const QByteArray& tail, qint64, const QByteArray&) {
                         return tail.endsWith(QByteArray("IEND\xAE\x42\x60\x82", 8));
                     }};
    }
    if (extension == u"webp") {
        // The RIFF header gives the length of all that follows it.
        return Shape{[](const QByteArray& head) { return head.startsWith("RIFF") && head.mid(8, 4) == "WEBP"; },
                     [](const QByteArray&, qint64 size, const QByteArray& head) {
                         quint32 length = 0;
                         std::memcpy(&length, head.constData() + 4, sizeof length);
                         return qint64(qFromLittleEndian(length)) + 8 <= size;
                     }};
    }
    if (extension == u"pdf") {
        return Shape{[](const QByteArray& head) { return head.startsWith("%PDF-"); },
                     [](const QByteArray& tail, qint64, const QByteArray&) { return tail.contains("%%EOF"); }};
    }
    return std::nullopt;
}

QString incomplete(const QString& name)
{
    return Localized(QStringLiteral("“%@” is incomplete: it cannot be opened."), {name}, HV::Bundle::talvoKit());
}

QString holdsNoStream(const QString& name)
{
    return Localized(QStringLiteral("“%@” is incomplete: it holds no audio or video."), {name}, HV::Bundle::talvoKit());
}

QString secondsText(double seconds)
{
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

// The output lasts as long as expected, or says nothing of how long (0).
std::optional<QString> problemOfLength(double seconds, const QString& fileName, std::optional<double> expectedSeconds)
{
    if (expectedSeconds && seconds > 0 && seconds < *expectedSeconds - allowedShortfall(*expectedSeconds)) {
        return Localized(QStringLiteral("“%@” is incomplete: it lasts %@ of %@."),
                         {fileName, secondsText(seconds), secondsText(*expectedSeconds)}, HV::Bundle::talvoKit());
    }
    return std::nullopt;
}

// Whether the file is whole by the structure of its kind; none for a kind
// of no structure read here. It is read by offset, a window at a time: only
// the parts its lengths point at, and a file that changes on the way
// (StructureBytes::changeWhileRead) is not whole, never a signal to the
// process as a mapping's would be.
std::optional<QString> problemOfChange(StructureBytes::Change change, const QString& name)
{
    switch (change) {
    case StructureBytes::Change::none:
    case StructureBytes::Change::unreadable:
        break;
    case StructureBytes::Change::gotShorter:
        return Localized(QStringLiteral("“%@” cannot be read back: it got shorter while it was read."), {name},
                         HV::Bundle::talvoKit());
    case StructureBytes::Change::grew:
        return Localized(QStringLiteral("“%@” cannot be read back: it grew while it was read."), {name},
                         HV::Bundle::talvoKit());
    case StructureBytes::Change::changed:
        return Localized(QStringLiteral("“%@” cannot be read back: it changed while it was read."), {name},
                         HV::Bundle::talvoKit());
    }
    return std::nullopt;
}

// The problem of a picture by the structure of its kind: none when it is
// whole or of a kind of no structure read here; a file changed on the way
// says how.
std::optional<QString> problemOfPictureStructure(const QString& path, const QString& extension, const QString& name)
{
    if (!PictureStructure::readsKind(extension))
        return std::nullopt;
    StructureBytes::FileSource file(path);
    if (!file.isOpen() || file.openedSize() <= 0)
        return incomplete(name);
    StructureBytes::Bytes bytes(file, file.openedSize());
    const std::optional<bool> whole = PictureStructure::isWhole(extension, bytes);
    const StructureBytes::Change change = StructureBytes::changeWhileRead(file, bytes).change;
    if (std::optional<QString> changed = problemOfChange(change, name))
        return changed;
    if (change != StructureBytes::Change::none || whole == false)
        return incomplete(name);
    return std::nullopt;
}

// Whether the file is a JPEG XL picture as a bare codestream, which only
// its decoder tells whole.
bool isBareJPEGXLCodestream(const QString& path)
{
    if (suffixOf(path) != u"jxl")
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayView("\xFF\x0A", 2);
}

// The problem of a bare JPEG XL codestream, decoded from its file;
// none when libjxl cannot be loaded (its failure is logged).
std::optional<QString> problemOfDecodedCodestream(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Localized(QStringLiteral("“%@” cannot be read back: %@."), {name, file.errorString()},
                         HV::Bundle::talvoKit());
    // Read, not mapped: a file cut on the way reads short, where a mapping
    // would signal the process.
    const std::optional<bool> whole = JPEGXLCodestream::isWhole(file.readAll());
    if (whole == false)
        return incomplete(name);
    if (!whole)
        HVLog([&] { return QStringLiteral("libjxl cannot be loaded: the bare JPEG XL codestream ") + path
                           + QStringLiteral(" is passed by its signature alone."); });
    return std::nullopt;
}

// The problem of the file as the user knows it (by `name`); a link at the
// path is no output, unless it is the process's own that leads to it.
std::optional<QString> problemOfFileNamed(const QString& path, const QString& name, bool throughOwnLink = false)
{
    const QFileInfo information(path);
    if (!information.exists() && !information.isSymLink())
        return Localized(QStringLiteral("“%@” was not written."), {name}, HV::Bundle::talvoKit());
    if ((information.isSymLink() && !throughOwnLink) || !information.isFile())
        return Localized(QStringLiteral("“%@” is not a regular file."), {name}, HV::Bundle::talvoKit());
    if (information.size() <= 0)
        return Localized(QStringLiteral("“%@” was written empty."), {name}, HV::Bundle::talvoKit());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Localized(QStringLiteral("“%@” cannot be read back: %@."), {name, file.errorString()},
                         HV::Bundle::talvoKit());
    const QString extension = suffixOf(path);
    const std::optional<Shape> shape = shapeOf(extension);
    const QByteArray head = file.read(16);
    if (head.isEmpty())
        return Localized(QStringLiteral("“%@” cannot be read back: %@."), {name, file.errorString()},
                         HV::Bundle::talvoKit());
    if (!shape) {
        return problemOfPictureStructure(path, extension, name);
    }
    const qint64 size = file.size();
    if (!file.seek(std::max<qint64>(0, size - tailLength)))
        return Localized(QStringLiteral("“%@” cannot be read back: %@."), {name, file.errorString()},
                         HV::Bundle::talvoKit());
    const QByteArray tail = file.read(tailLength);
    if (head.size() < 12 || !shape->starts(head) || !shape->ends(tail, size, head))
        return incomplete(name);
    return std::nullopt;
}

std::optional<QString> problemOfFolderNamed(const QString& path, const std::optional<QString>& playlist,
                                            const QString& name)
{
    const QFileInfo information(path);
    if (information.isSymLink() || !information.isDir())
        return Localized(QStringLiteral("The folder “%@” was not written."), {name}, HV::Bundle::talvoKit());
    bool anyFile = false;
    QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isDir() && !entry.isSymLink())
            continue;
        anyFile = true;
        if (std::optional<QString> problem = problemOfFileNamed(entry.filePath(), entry.fileName()))
            return Localized(QStringLiteral("In the folder “%@”: %@"), {name, *problem}, HV::Bundle::talvoKit());
    }
    if (!anyFile)
        return Localized(QStringLiteral("The folder “%@” was written empty."), {name}, HV::Bundle::talvoKit());
    if (playlist && !QFileInfo(information.absoluteFilePath() + u'/' + *playlist).isFile())
        return Localized(QStringLiteral("The folder “%@” lacks its playlist “%@”."), {name, *playlist},
                         HV::Bundle::talvoKit());
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> problemOfProbedFile(QString path, QString name, std::optional<double> expected,
                                                        QList<int> handed, std::stop_token stop)
{
    if (stop.stop_requested())
        throw Spawnery::CancellationError();
    if (ContainerStructure::readsKind(suffixOf(path))) {
        // Read by its structure, off the main thread: no FFmpeg to start.
        auto reading = runInBackground([path] { return ContainerStructure::readFile(path); });
        const std::optional<ContainerStructure::Reading> read = co_await reading;
        if (read)
            co_return problemOfStructure(*read, name, expected);
        // Another container under the extension: the probe reads it.
    }
    auto task = std::make_unique<FFmpegTask>(MediaFileFactory::probeArguments(QUrl::fromLocalFile(path)),
                                             Spawnery::OutputSet::error);
    task->setSuppressLogging(true);
    task->setHandedDescriptors(std::move(handed));
    task->setQueue(MediaFileFactory::probeQueue());
    task->setTimeLimit(ReadingTime::limitForFile(path));
    const std::stop_callback stopping(stop, [probe = task.get()] { probe->cancel(); });
    QString text;
    try {
        // Whatever the exit status (always 1 without an output), the text
        // tells.
        auto running = task->run(Spawnery::OutputFormattingOptions{});
        text = (co_await running).output;
    } catch (const Spawnery::CancellationError&) {
        throw;
    } catch (const HVError& error) {
        QString cause = error.errorDescription();
        if (cause.endsWith(u'.'))
            cause.chop(1);
        co_return Localized(QStringLiteral("“%@” cannot be read back: %@."), {name, cause}, HV::Bundle::talvoKit());
    }
    co_return problemOfProbe(text, name, expected);
}

} // namespace

Expectation Expectation::folder(const OutputFolder::OwnEntry& entries, std::optional<double> seconds)
{
    Expectation expectation;
    expectation.isFolder = true;
    const QString master = QStringLiteral("master.m3u8");
    if (entries && entries(master, false)) {
        expectation.playlist = master;
        expectation.seconds = seconds;
    }
    return expectation;
}

double allowedShortfall(double expectedSeconds)
{
    return std::max(0.5, expectedSeconds * 0.02);
}

bool isProbed(const QString& path)
{
    const QString extension = suffixOf(path);
    return !pictureExtensions().contains(extension) && !documentAndTextExtensions().contains(extension);
}

std::optional<QString> problemOfFile(const QString& path)
{
    return problemOfFileNamed(path, QFileInfo(path).fileName());
}

std::optional<QString> problemOfProbe(const QString& probeText, const QString& fileName,
                                      std::optional<double> expectedSeconds)
{
    // A size of 0 leaves a duration of "N/A" at 0: not known.
    const ProbeOutputParser::Result probed = ProbeOutputParser::parse(probeText, 0);
    if (probed.formatNames.isEmpty())
        return incomplete(fileName);
    if (probed.streams.isEmpty())
        return holdsNoStream(fileName);
    return problemOfLength(probed.seconds, fileName, expectedSeconds);
}

std::optional<QString> problemOfStructure(const ContainerStructure::Reading& reading, const QString& fileName,
                                          std::optional<double> expectedSeconds)
{
    if (reading.unreadable)
        return Localized(QStringLiteral("“%@” cannot be read back: %@."), {fileName, *reading.unreadable},
                         HV::Bundle::talvoKit());
    if (std::optional<QString> changed = problemOfChange(reading.changeWhileRead, fileName))
        return changed;
    if (!reading.isWhole)
        return incomplete(fileName);
    if (reading.trackCount == 0 || !reading.holdsFrames)
        return holdsNoStream(fileName);
    // Its frames end well before the time it says it lasts: the rest was
    // never written.
    if (reading.seconds && reading.reachedSeconds
        && *reading.reachedSeconds < *reading.seconds - allowedShortfall(*reading.seconds))
        return problemOfLength(*reading.reachedSeconds, fileName, reading.seconds);
    return problemOfLength(reading.seconds.value_or(0), fileName, expectedSeconds);
}

std::optional<QString> problemOfFolder(const QString& path, const std::optional<QString>& playlist)
{
    return problemOfFolderNamed(path, playlist, QFileInfo(path).fileName());
}

std::optional<QString> problemAtName(const QString& path, const Expectation& expectation)
{
    const QString name = expectation.name.value_or(QFileInfo(path).fileName());
    if (!expectation.isFolder)
        return problemOfFileNamed(path, name);
    const QFileInfo information(path);
    if (information.isSymLink() || !information.isDir())
        return Localized(QStringLiteral("The folder “%@” was not written."), {name}, HV::Bundle::talvoKit());
    if (expectation.playlist && !QFileInfo(information.absoluteFilePath() + u'/' + *expectation.playlist).isFile())
        return Localized(QStringLiteral("The folder “%@” lacks its playlist “%@”."), {name, *expectation.playlist},
                         HV::Bundle::talvoKit());
    return std::nullopt;
}

QString inWordsOfTheVolume(const QString& problem, const QString& path)
{
    // The nearest folder that is still there.
    QFileInfo folder(QFileInfo(path).absolutePath());
    while (!folder.isDir() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    const DiskSpaceChecker::VolumeQuery query = DiskSpaceChecker::queryFileSystem(folder.absoluteFilePath());
    const auto* attributes = std::get_if<DiskSpaceChecker::VolumeAttributes>(&query);
    if (attributes && attributes->freeSize && *attributes->freeSize < fullVolumeFreeBytes) {
        if (const std::optional<QString> full = TaskOutput::customErrorMessage(QStringLiteral("No space left on device")))
            return *full;
    }
    return problem;
}

QString fullVolumeText(const QString& folder)
{
    return Localized(QStringLiteral("No free disk space in %@."), {folder}, HV::Bundle::talvoKit());
}

QCoro::Task<std::optional<QString>> problem(QString path, Expectation expectation)
{
    const QString name = expectation.name.value_or(QFileInfo(path).fileName());
    std::optional<QString> found;
    if (expectation.isFolder) {
        // A folder of frames may hold thousands: walked off the main thread.
        auto walking = runInBackground([path, playlist = expectation.playlist, name] {
            return problemOfFolderNamed(path, playlist, name);
        });
        found = co_await walking;
        if (!found && expectation.playlist) {
            auto probing = problemOfProbedFile(expectation.probedPath.value_or(path) + u'/' + *expectation.playlist,
                                               *expectation.playlist, expectation.seconds,
                                               expectation.handedDescriptors, expectation.stop);
            found = co_await probing;
        }
    } else {
        found = problemOfFileNamed(path, name, expectation.throughOwnLink);
        if (!found && isBareJPEGXLCodestream(path)) {
            // Decoded, so off the main thread.
            auto decoding = runInBackground([path, name] { return problemOfDecodedCodestream(path, name); });
            found = co_await decoding;
        }
        if (!found && isProbed(path)) {
            auto probing = problemOfProbedFile(expectation.probedPath.value_or(path), name, expectation.seconds,
                                               expectation.handedDescriptors, expectation.stop);
            found = co_await probing;
        }
    }
    if (!found)
        co_return std::nullopt;
    HVLog([&] { return QStringLiteral("The output ") + path + QStringLiteral(" is not whole: ") + *found; });
    co_return inWordsOfTheVolume(*found, path);
}

} // namespace OutputVerification
