/*
 * Runs ExifTool commands on media files through a pool of workers and turns the JSON they write
 * into a Metadata model. A read goes from readArguments() through runExifTool() to parsedRead(),
 * which flattens the grouped tags. A read can also be asked for early: requestReadAhead() hands
 * out arguments and a callback, and a later readMetadata() of the same path waits for that answer
 * and takes it if the file is unchanged. The queue limit chooser and the base timeout are shared
 * by the whole process, while the pool and the reads ahead belong to one manager.
 */
#include "TalvoKit/Metadata/MetadataManager.h"

#include "TalvoKit/Values/ReadingTime.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Concurrency/Completion.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"
#include "HVCore/Text/CharacterExtensions.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace {

// Removes a file when the scope ends, whatever the outcome.
class RemoveOnExit final
{
public:
    explicit RemoveOnExit(QString path) : m_path(std::move(path)) {}
    ~RemoveOnExit() { QFile::remove(m_path); }
    // A copy would remove the same path a second time, and earlier than the scope that owns it
    // ends.
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    QString m_path;
};

} // namespace

MetadataManager::GenericMetadataError::GenericMetadataError()
    : HVError(Localized(QStringLiteral("An error occurred while reading or writing metadata."),
                        HV::Bundle::talvoKit()))
{
}

const QSet<QString>& MetadataManager::standardReadonlyExtensions()
{
    // Entries must be lower case: writesThroughFFmpeg() lowers a file's suffix before it looks it
    // up in the manager's set.
    static const QSet<QString> extensions{QStringLiteral("mkv"), QStringLiteral("mp3")};
    return extensions;
}

const MetadataManager& MetadataManager::shared()
{
    static const MetadataManager manager;
    return manager;
}

const SettingsManager::TypedKey<std::optional<QString>>& MetadataManager::customExifToolPathKey()
{
    static const SettingsManager::TypedKey<std::optional<QString>> key(QStringLiteral("HVCustomExifToolPath"),
                                                                       std::nullopt);
    return key;
}

std::optional<QString> MetadataManager::customExifToolPath()
{
    return SettingsManager::shared().value(customExifToolPathKey());
}

void MetadataManager::setCustomExifToolPath(const std::optional<QString>& path)
{
    SettingsManager::shared().setValue(customExifToolPathKey(), path);
}

namespace {

// Holds an empty function until setQueueLimitChooser() puts one in; queueLimit() tests for that.
MetadataManager::QueueLimitChooser& queueLimitChooser()
{
    static MetadataManager::QueueLimitChooser chooser;
    return chooser;
}

qint64 queueLimit()
{
    if (const MetadataManager::QueueLimitChooser& chooser = queueLimitChooser())
        return chooser();
    // Half the threads, but at least one: 8 threads give 4, while a single thread gives 1 / 2 = 0,
    // which is raised to 1.
    return std::max(1, QThread::idealThreadCount() / 2);
}

// In milliseconds, so two minutes until setBaseCommandTimeout() replaces it. commandTimeout()
// reads it anew at each call, so a change reaches the commands that start afterwards.
std::chrono::milliseconds& baseCommandTimeout()
{
    static std::chrono::milliseconds timeout(120000);
    return timeout;
}

} // namespace

MetadataManager::MetadataManager(QSet<QString> readonlyExtensions)
    : m_readonlyExtensions(std::move(readonlyExtensions)), m_workers(std::make_unique<ExifToolWorkerPool>(&queueLimit))
{
}

MetadataManager::~MetadataManager() = default;

// Gives back the chooser that was set before, so that a caller can restore it later. An empty
// chooser brings back the limit derived from the thread count.
MetadataManager::QueueLimitChooser MetadataManager::setQueueLimitChooser(QueueLimitChooser chooser)
{
    return std::exchange(queueLimitChooser(), std::move(chooser));
}

std::chrono::milliseconds MetadataManager::setBaseCommandTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(baseCommandTimeout(), timeout);
}

std::chrono::milliseconds MetadataManager::Internals::commandTimeout(const QString& filePath)
{
    // Writing copies the whole file: the time of reading it, from the
    // commands' own base.
    const QFileInfo information(filePath);
    // A path that is missing or is no regular file counts as 0 bytes.
    return ReadingTime::limitFor(information.isFile() ? information.size() : 0, baseCommandTimeout());
}

QCoro::Task<> MetadataManager::shutDown() const
{
    auto ending = m_workers->shutDown();
    co_await ending;
}

void MetadataManager::stopIdleWorkers(qsizetype kept) const
{
    m_workers->stopIdleWorkers(kept);
}

QList<qint64> MetadataManager::idleWorkerProcessIdentifiers() const
{
    return m_workers->idleWorkerProcessIdentifiers();
}

qsizetype MetadataManager::workerCount() const
{
    return m_workers->workerCount();
}

// Makes at most two attempts. A first crash leads to the log line, beforeRetry and a second
// attempt; a second crash, or an error of another kind, goes to the caller. A non-zero exit status
// is no exception here: it comes back in the result, and the caller has to check it.
QCoro::Task<Spawnery::TaskResult> MetadataManager::runExifTool(QStringList arguments, QString filePath,
                                                               std::function<void()> beforeRetry) const
{
    // Looked up once, before the loop, so both attempts use the same program, and a missing
    // ExifTool throws before a command is queued.
    const ExifToolProgram program = Internals::exifToolProgram();
    const std::chrono::milliseconds timeout = Internals::commandTimeout(filePath);
    for (int attempt = 1;; ++attempt) {
        std::optional<Spawnery::RunError> killed;
        try {
            auto running = m_workers->run(program, arguments, timeout, filePath);
            const Spawnery::TaskResult result = co_await running;
            co_return result;
        } catch (const Spawnery::RunError& error) {
            if (error.kind() != Spawnery::ExecutionError::crashed || attempt > 1)
                throw;
            // Copied out of the handler because the log line below still needs the error's text.
            killed = error;
        }
        HVLog([&] {
            return QStringLiteral("ExifTool was killed during its command on %1 (%2): running it once more.")
                .arg(filePath, killed->errorDescription());
        });
        // Runs after the killed attempt and before the next one, so that a write can clear away
        // its half-written work file first. Reads pass no function.
        if (beforeRetry)
            beforeRetry();
    }
}

void MetadataManager::stopCommandsOn(const QList<QUrl>& files) const
{
    // The same toLocalFile() form that readMetadata() and the writes give the pool with their
    // commands. A write names the real file there, not the second name it works on.
    QStringList paths;
    for (const QUrl& file : files)
        paths.append(file.toLocalFile());
    m_workers->stopCommandsOn(paths);
}

void MetadataManager::allowCommandsOn(const QList<QUrl>& files) const
{
    QStringList paths;
    for (const QUrl& file : files)
        paths.append(file.toLocalFile());
    m_workers->allowCommandsOn(paths);
}

// A dot and 25 random characters, 26 in all; the dot hides the file on Unix. Whether the name is
// already taken is not checked here.
QString MetadataManager::hiddenRandomFileName()
{
    QString name = QStringLiteral(".");
    for (int index = 0; index < 25; ++index)
        name += HV::Character::randomLetterOrNumberCharacter();
    return name;
}

ExifToolProgram MetadataManager::Internals::exifToolProgram()
{
    // A chosen path wins over the search below and is not checked for existence here, so a wrong
    // one shows only when the program is launched.
    if (const auto customPath = customExifToolPath())
        return {QUrl::fromLocalFile(*customPath), Spawnery::OutputSet::standard};
    const QString systemPath = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (systemPath.isEmpty()) {
        throw Spawnery::RunError(
            Spawnery::ExecutionError::failureToLaunch,
            Localized(QStringLiteral("ExifTool was not found. Install the package libimage-exiftool-perl, or choose "
                                     "ExifTool in the settings."),
                      HV::Bundle::talvoKit()));
    }
    return {QUrl::fromLocalFile(systemPath), Spawnery::OutputSet::all};
}

// Builds a task of its own for ExifTool, outside the worker pool and so without its queue, time
// limit or retry. Throws like exifToolProgram() when ExifTool is not found.
std::unique_ptr<Spawnery> MetadataManager::Internals::exifToolTask(const QStringList& arguments)
{
    const ExifToolProgram program = exifToolProgram();
    return std::make_unique<Spawnery>(program.url, arguments, program.collectedOutputs, std::nullopt);
}

QStringList MetadataManager::Internals::readArguments(const QString& filePath, const QString& jsonPath)
{
    // "-G1" puts the group before each tag name, which fileLevelTags() relies on, and "-n" gives
    // plain values instead of display text. The JSON goes to jsonPath, not to the task's output;
    // the "!" lets a second attempt overwrite what a killed one left there.
    return {filePath,
            QStringLiteral("-json"),
            QStringLiteral("-n"),
            QStringLiteral("-b"),
            QStringLiteral("-G1"),
            QStringLiteral("--File:all"),
            QStringLiteral("--System:all"),
            QStringLiteral("-W+!"),
            jsonPath};
}

// Turns "Group:Tag" keys into plain tag names and drops those of single tracks and chapters:
// "QuickTime:Duration" becomes "Duration", while "Track1:ImageWidth" is left out.
QVariantMap MetadataManager::Internals::fileLevelTags(const QVariantMap& groupedTags)
{
    // Without "-a" ExifTool gives each tag name once, from the group it
    // gives priority; "-G1" says which group that was.
    static const QRegularExpression streamGroup(QStringLiteral("^(Track|Chapter)\\d+$"));
    QVariantMap tags;
    for (auto entry = groupedTags.cbegin(); entry != groupedTags.cend(); ++entry) {
        const qsizetype colon = entry.key().lastIndexOf(u':');
        if (colon < 0) {
            // A key without a group, such as "SourceFile", wins over a grouped one of the same
            // name: insert() replaces a value already there, and the check below keeps later ones
            // out.
            tags.insert(entry.key(), entry.value());
            continue;
        }
        const QString group = entry.key().left(colon);
        // Just the last part of the group is tested, so "Main:Track2" counts as a track too.
        if (streamGroup.match(group.section(u':', -1)).hasMatch())
            continue;
        const QString name = entry.key().mid(colon + 1);
        // The map runs in key order, so when two groups share a tag name, the group that sorts
        // first keeps it.
        if (!tags.contains(name))
            tags.insert(name, entry.value());
    }
    return tags;
}

namespace MetadataManagerDetail {

// The error of an ExifTool run that ended with a non-zero status, with
// ExifTool's own error lines when it gave any.
Spawnery::RunError exifToolFailure(const Spawnery::TaskResult& result)
{
    QString description = Localized(QStringLiteral("ExifTool could not process the file (status %d)"),
                                    QVariantList{result.terminationStatus}, HV::Bundle::talvoKit());
    QStringList errors;
    for (const QString& line : result.output.split(u'\n')) {
        // Tested before trimming and with regard to case, so warnings and indented lines stay out.
        // With status 1 and one such line the text ends "(status 1): Error: ..."; with none it
        // ends in a full stop.
        if (line.startsWith(QLatin1String("Error")))
            errors.append(line.trimmed());
    }
    if (!errors.isEmpty())
        description += QStringLiteral(": ") + errors.join(u' ');
    else
        description += u'.';
    return Spawnery::RunError(Spawnery::ExecutionError::generic, description);
}

} // namespace MetadataManagerDetail

namespace {

// What tells one state of a file from another: a write, a rename over it or
// a change of its attributes changes one of these.
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // The time of the last status change also moves when a program sets the modification time back
    // after a write.
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

std::optional<FileStamp> stampOf(const QString& path)
{
    // The word "struct" is needed, since the function stat() hides the type of the same name.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// The model of a read's answer; throws what readMetadata() throws for it.
Metadata parsedRead(const QUrl& url, const Spawnery::TaskResult& result, const QString& jsonPath, bool logs)
{
    // Checked before the JSON file is opened: a failed run throws even if it left some output
    // there.
    if (result.terminationStatus != 0)
        throw MetadataManagerDetail::exifToolFailure(result);

    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw MetadataManager::FileOperationError(QStringLiteral("The metadata of %1 could not be read: %2")
                                     .arg(url.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw MetadataManager::FileOperationError(QStringLiteral("The metadata of %1 could not be read: %2")
                                     .arg(url.fileName(), parseError.errorString()));

    const QVariant parsed = document.toVariant();
    // JSON that is not an array becomes an empty list, which the check below refuses.
    const QVariantList records = parsed.typeId() == QMetaType::QVariantList ? parsed.toList() : QVariantList();
    // At least one record is needed and each must be an object, though only the first is used, as
    // a read names one file.
    bool valid = !records.isEmpty();
    for (const QVariant& record : records)
        valid = valid && record.typeId() == QMetaType::QVariantMap;
    if (!valid) {
        if (logs)
            HVLog([output = result.output] { return QStringLiteral("Invalid output from exiftool: ") + output; });
        throw MetadataManager::GenericMetadataError();
    }
    const QVariantMap grouped = records.first().toMap();
    // The model gets both forms: the flat names here, and the full grouped map on the next line.
    Metadata metadata(url, MetadataManager::Internals::fileLevelTags(grouped));
    metadata.setGroupedTags(grouped);
    return metadata;
}

} // namespace

// The answer, once given, holds the model when the read succeeded; the
// stamp is the file's as the read began.
struct MetadataManager::ReadAhead
{
    FileStamp stamp;
    // The pool's count of warm-ups that got no answer, as the read was asked.
    quint64 unansweredWarmUps = 0;
    // Completed after metadata is set, so whoever has waited for it can read metadata.
    HV::Completion<bool> answered;
    // Stays empty when the read failed or got no answer.
    std::optional<Metadata> metadata;
};

// The manager keeps only a weak reference to the entry, so the read ahead lasts as long as the
// returned request, or another holder, keeps it. A file that cannot be examined gives an empty
// request.
MetadataManager::ReadAheadRequest MetadataManager::requestReadAhead(const QString& filePath) const
{
    const std::optional<FileStamp> stamp = stampOf(filePath);
    if (!stamp)
        return {};
    auto entry = std::make_shared<ReadAhead>();
    // Taken before ExifTool starts, so a change made during the read makes the stamps differ and
    // the answer is not used.
    entry->stamp = *stamp;
    entry->unansweredWarmUps = m_workers->unansweredWarmUps();
    // Entries that nobody holds any more are swept out here, which keeps the map from growing with
    // each path asked for.
    for (auto held = m_readsAhead.begin(); held != m_readsAhead.end();)
        held = held->expired() ? m_readsAhead.erase(held) : std::next(held);
    // A newer request for the same path replaces the older one in the map.
    m_readsAhead.insert(filePath, entry);

    const QString jsonPath = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("json")).toLocalFile();
    const QUrl url = QUrl::fromLocalFile(filePath);
    // The callback holds the entry weakly, so it does not keep an abandoned request alive. If the
    // entry is gone, the answer is dropped and just the JSON file is removed.
    auto answered = [weakEntry = std::weak_ptr<ReadAhead>(entry), jsonPath,
                     url](std::optional<Spawnery::TaskResult> result) {
        const RemoveOnExit removeJSON(jsonPath);
        const std::shared_ptr<ReadAhead> held = weakEntry.lock();
        if (!held)
            return;
        if (result) {
            try {
                held->metadata = parsedRead(url, *result, jsonPath, false);
            } catch (const std::exception&) {
                // The copy reads the file itself, and says what went wrong.
            }
        }
        // Reached after a failure as well: without it, a readMetadata() waiting on this entry
        // would never go on.
        held->answered.complete(true);
    };
    return {entry, Internals::readArguments(filePath, jsonPath), std::move(answered)};
}

std::shared_ptr<MetadataManager::ReadAhead> MetadataManager::readAhead(const QString& filePath) const
{
    // An unknown path gives an empty weak pointer, so both it and an expired entry come back as
    // null.
    return m_readsAhead.value(filePath).lock();
}

QCoro::Task<Metadata> MetadataManager::readMetadata(QUrl url) const
{
    const QString filePath = url.toLocalFile();
    // The shared pointer keeps the entry alive during the wait, even if the request is dropped
    // meanwhile.
    if (const std::shared_ptr<ReadAhead> ahead = readAhead(filePath)) {
        // The stamp is compared after the wait, so changes made meanwhile count. A changed or
        // deleted file, or an answer that could not be parsed, leads to the read further down.
        co_await ahead->answered;
        // A copy of its own: the answer stays for the next read. (A
        // co_return of a held value would move it away.)
        if (ahead->metadata && stampOf(filePath) == ahead->stamp)
            co_return Metadata(*ahead->metadata);
        // ExifTool had its time on the read and did not answer: a read of
        // its own would wait as long again.
        if (!ahead->metadata && m_workers->unansweredWarmUps() != ahead->unansweredWarmUps
            && m_workers->lastUnansweredWarmUp())
            std::rethrow_exception(m_workers->lastUnansweredWarmUp());
    }

    const QString jsonPath = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("json")).toLocalFile();
    // Set up before the command runs, so the JSON file also goes when the run or the parsing
    // throws.
    const RemoveOnExit removeJSON(jsonPath);

    const QStringList arguments = Internals::readArguments(filePath, jsonPath);
    auto running = runExifTool(arguments, filePath);
    const Spawnery::TaskResult result = co_await running;
    co_return parsedRead(url, result, jsonPath, true);
}
