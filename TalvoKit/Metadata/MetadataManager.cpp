#include "TalvoKit/Metadata/MetadataManager.h"

#include "TalvoKit/Bundle+TalvoKit.h"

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
#include <utility>

namespace {

// Removes a file when the scope ends, whatever the outcome.
class RemoveOnExit final
{
public:
    explicit RemoveOnExit(QString path) : m_path(std::move(path)) {}
    ~RemoveOnExit() { QFile::remove(m_path); }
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

MetadataManager::QueueLimitChooser& queueLimitChooser()
{
    static MetadataManager::QueueLimitChooser chooser;
    return chooser;
}

qint64 queueLimit()
{
    if (const MetadataManager::QueueLimitChooser& chooser = queueLimitChooser())
        return chooser();
    return std::max(1, QThread::idealThreadCount() / 2);
}

std::chrono::milliseconds& baseCommandTimeout()
{
    static std::chrono::milliseconds timeout(60000);
    return timeout;
}

} // namespace

MetadataManager::MetadataManager(QSet<QString> readonlyExtensions)
    : m_readonlyExtensions(std::move(readonlyExtensions)), m_workers(std::make_unique<ExifToolWorkerPool>(&queueLimit))
{
}

MetadataManager::~MetadataManager() = default;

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
    // Writing copies the whole file; even a slow disk moves 10 MB a second.
    const qint64 megabytes = QFileInfo(filePath).size() / 1'000'000;
    return baseCommandTimeout() + std::chrono::milliseconds(megabytes * 100);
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

QCoro::Task<Spawnery::TaskResult> MetadataManager::runExifTool(QStringList arguments, QString filePath) const
{
    const ExifToolProgram program = Internals::exifToolProgram();
    auto running = m_workers->run(program, std::move(arguments), Internals::commandTimeout(filePath));
    const Spawnery::TaskResult result = co_await running;
    co_return result;
}

QString MetadataManager::hiddenRandomFileName()
{
    QString name = QStringLiteral(".");
    for (int index = 0; index < 25; ++index)
        name += HV::Character::randomLetterOrNumberCharacter();
    return name;
}

ExifToolProgram MetadataManager::Internals::exifToolProgram()
{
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

std::unique_ptr<Spawnery> MetadataManager::Internals::exifToolTask(const QStringList& arguments)
{
    const ExifToolProgram program = exifToolProgram();
    return std::make_unique<Spawnery>(program.url, arguments, program.collectedOutputs, std::nullopt);
}

QStringList MetadataManager::Internals::readArguments(const QString& filePath, const QString& jsonPath)
{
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

QVariantMap MetadataManager::Internals::fileLevelTags(const QVariantMap& groupedTags)
{
    // Without "-a" ExifTool gives each tag name once, from the group it
    // gives priority; "-G1" says which group that was.
    static const QRegularExpression streamGroup(QStringLiteral("^(Track|Chapter)\\d+$"));
    QVariantMap tags;
    for (auto entry = groupedTags.cbegin(); entry != groupedTags.cend(); ++entry) {
        const qsizetype colon = entry.key().lastIndexOf(u':');
        if (colon < 0) {
            tags.insert(entry.key(), entry.value());
            continue;
        }
        const QString group = entry.key().left(colon);
        if (streamGroup.match(group.section(u':', -1)).hasMatch())
            continue;
        const QString name = entry.key().mid(colon + 1);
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

QCoro::Task<Metadata> MetadataManager::readMetadata(QUrl url) const
{
    const QString jsonPath = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("json")).toLocalFile();
    const RemoveOnExit removeJSON(jsonPath);

    const QStringList arguments = Internals::readArguments(url.toLocalFile(), jsonPath);
    auto running = runExifTool(arguments, url.toLocalFile());
    const Spawnery::TaskResult result = co_await running;
    if (result.terminationStatus != 0)
        throw MetadataManagerDetail::exifToolFailure(result);

    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOperationError(QStringLiteral("The metadata of %1 could not be read: %2")
                                     .arg(url.fileName(), file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw FileOperationError(QStringLiteral("The metadata of %1 could not be read: %2")
                                     .arg(url.fileName(), parseError.errorString()));

    const QVariant parsed = document.toVariant();
    const QVariantList records = parsed.typeId() == QMetaType::QVariantList ? parsed.toList() : QVariantList();
    bool valid = !records.isEmpty();
    for (const QVariant& record : records)
        valid = valid && record.typeId() == QMetaType::QVariantMap;
    if (!valid) {
        HVLog([output = result.output] { return QStringLiteral("Invalid output from exiftool: ") + output; });
        throw GenericMetadataError();
    }
    co_return Metadata(url, Internals::fileLevelTags(records.first().toMap()));
}
