#include "HVCore/Settings/SettingsManager.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/Debugging.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/ReflectablePreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString identityKeyModifier(const QString& key)
{
    return key;
}

// Moves the file aside under a name of its own beside it, "<name>.unreadable"
// or, when that is taken (an earlier start kept one), "<name>.unreadable-2",
// "-3" and on: no kept file is ever replaced. The name it was kept as, or
// none when it could not be moved.
std::optional<QString> keepAside(const QString& filePath)
{
    const QString base = filePath + QStringLiteral(".unreadable");
    for (int number = 1; number < 10000; ++number) {
        const QString keptPath = number == 1 ? base : base + QLatin1Char('-') + QString::number(number);
        // A dangling link is a name taken too.
        if (QFileInfo::exists(keptPath) || QFileInfo(keptPath).isSymLink())
            continue;
        // The rename refuses a name that was taken meanwhile: the next one
        // is tried.
        if (QFile::rename(filePath, keptPath))
            return keptPath;
        if (!QFileInfo::exists(keptPath) && !QFileInfo(keptPath).isSymLink())
            return std::nullopt;
    }
    return std::nullopt;
}

// Opens the suite file; a file that is not a property list is kept aside
// under another name, so that the first write does not overwrite it, and the
// store starts empty.
std::unique_ptr<QSettings> openSuite(const QString& filePath, QString& problem)
{
    // What is no regular file, or too large for a store, is never read:
    // it is kept aside the same way.
    if (const std::optional<QString> refusal = HV::PropertyList::settingsFileRefusal(filePath)) {
        const std::optional<QString> keptPath = keepAside(filePath);
        problem = *refusal + QStringLiteral(" The settings store starts empty%1.")
                                 .arg(keptPath ? QStringLiteral(" and the file was kept as ") + *keptPath : QString());
        if (!keptPath)
            return std::make_unique<QSettings>(QString(), HV::PropertyList::settingsFormat());
        return std::make_unique<QSettings>(filePath, HV::PropertyList::settingsFormat());
    }
    auto settings = std::make_unique<QSettings>(filePath, HV::PropertyList::settingsFormat());
    if (settings->status() != QSettings::FormatError)
        return settings;
    settings.reset();
    const std::optional<QString> keptPath = keepAside(filePath);
    problem = QStringLiteral("The settings file %1 is not a property list; the store starts empty%2.")
                  .arg(filePath, keptPath ? QStringLiteral(" and the file was kept as ") + *keptPath : QString());
    settings = std::make_unique<QSettings>(filePath, HV::PropertyList::settingsFormat());
    return settings;
}

// Set while the shared store is being made: its own load problem is logged
// once it exists, since logging reads its setting from the shared store.
bool s_makingShared = false;

SettingsManager::LoadProblemReporter& loadProblemReporterSlot()
{
    static SettingsManager::LoadProblemReporter reporter;
    return reporter;
}

// Every problem reported this run, in order.
QStringList& reportedLoadProblemsList()
{
    static QStringList problems;
    return problems;
}

SettingsManager* s_shared = nullptr;
SettingsManager* s_talvoKit = nullptr;

void requireMainThread(const char* what)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
        HVFatalError(QStringLiteral("%1 must first be used on the main thread.").arg(QString::fromLatin1(what)));
}

} // namespace

SettingsManager& SettingsManager::shared()
{
    if (s_shared)
        return *s_shared;
    requireMainThread("SettingsManager::shared()");
    // Lives for the rest of the run.
    s_makingShared = true;
    s_shared = new SettingsManager(ApplicationSetup::mainBundleIdentifier());
    s_makingShared = false;
    s_shared->reportLoadProblem();
    if (std::shared_ptr<ReflectablePreferences> reflection = ReflectablePreferences::installedForSharedStore()) {
        QTimer::singleShot(250, Qt::PreciseTimer, s_shared, [reflection] { reflection->log(); });
    }
    return *s_shared;
}

SettingsManager& SettingsManager::talvoKit()
{
    if (s_talvoKit)
        return *s_talvoKit;
    requireMainThread("SettingsManager::talvoKit()");
    const QString prefix = QStringLiteral("--debug-settings-plist=");
    for (const QString& argument : Debugging::arguments()) {
        if (argument.startsWith(prefix)) {
            s_talvoKit = withFileBacking(argument.mid(prefix.size())).release();
            return *s_talvoKit;
        }
    }
    s_talvoKit = withGroupIdentifier(QStringLiteral("group.halvard.TalvoKit")).release();
    return *s_talvoKit;
}

QString SettingsManager::suiteFilePath(const QString& suiteName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/halvard/")
           + suiteName + QStringLiteral(".plist");
}

SettingsManager::SettingsManager(const QString& suiteName, KeyModifier keyModifier, QObject* parent)
    : QObject(parent), m_keyModifier(keyModifier ? std::move(keyModifier) : KeyModifier(identityKeyModifier)),
      m_filePath(suiteFilePath(suiteName))
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_settings = openSuite(m_filePath, m_loadProblem);
    if (!s_makingShared)
        reportLoadProblem();
}

void SettingsManager::setLoadProblemReporter(LoadProblemReporter reporter)
{
    loadProblemReporterSlot() = std::move(reporter);
}

const SettingsManager::LoadProblemReporter& SettingsManager::loadProblemReporter()
{
    return loadProblemReporterSlot();
}

const QStringList& SettingsManager::reportedLoadProblems()
{
    return reportedLoadProblemsList();
}

void SettingsManager::reportLoadProblem()
{
    if (m_loadProblem.isEmpty())
        return;
    const QString problem = std::exchange(m_loadProblem, QString());
    HVLog(problem);
    reportedLoadProblemsList().append(problem);
    if (const LoadProblemReporter& reporter = loadProblemReporterSlot())
        reporter(problem);
}

std::unique_ptr<SettingsManager> SettingsManager::withGroupIdentifier(const QString& groupIdentifier)
{
    HVAssert([&] { return !groupIdentifier.isEmpty() && !groupIdentifier.contains(QLatin1Char('/')); },
             QStringLiteral("A group identifier names one suite"));
    return std::make_unique<SettingsManager>(groupIdentifier);
}

std::unique_ptr<SettingsManager> SettingsManager::withFileBacking(const QString& filePath)
{
    const HVLogLocation location{QStringLiteral("SettingsManager::withFileBacking"), QString::fromUtf8(__FILE__), __LINE__};
    QString problem;
    std::optional<QVariantMap> contents = HV::PropertyList::dictionaryFromFile(filePath, &problem);
    if (!contents)
        HVFatalError(QStringLiteral("The settings file given with --debug-settings-plist= cannot be used: ") + problem,
                     location);
    return std::unique_ptr<SettingsManager>(new SettingsManager(FileBacking{}, QFileInfo(filePath).absoluteFilePath(), std::move(*contents)));
}

SettingsManager::SettingsManager(FileBacking, QString filePath, QVariantMap contents)
    : m_keyModifier(identityKeyModifier), m_fileBackingContents(std::move(contents)), m_filePath(std::move(filePath))
{
}

SettingsManager::~SettingsManager() = default;

QString SettingsManager::modifiedKey(const QString& key) const
{
    return m_keyModifier(key);
}

QVariant SettingsManager::storedObject(const QString& key) const
{
    const QString modified = modifiedKey(key);
    if (m_fileBackingContents)
        return m_fileBackingContents->value(modified);
    return m_settings->value(modified);
}

void SettingsManager::storeObject(const QVariant& object, const QString& key)
{
    if (m_fileBackingContents) {
        // Dropped: the store keeps what its file held when it was made.
        HVLog([&] {
            return QStringLiteral("Not writing \"%1\": the settings store over %2 is read-only.").arg(key, m_filePath);
        });
        return;
    }
    const QString modified = modifiedKey(key);
    if (object.isValid()) {
        if (!HV::PropertyList::isPropertyListValue(object)) {
            HVLog([&] {
                return QStringLiteral("Not writing \"%1\": a value of type %2 is not a property-list value.")
                    .arg(key, QString::fromLatin1(object.typeName()));
            });
            return;
        }
        m_settings->setValue(modified, object);
    } else {
        m_settings->remove(modified);
    }
    // Written at once, so that other processes over the same suite see it;
    // QSettings locks the file and merges what they wrote meanwhile.
    if (m_openWriteBatches > 0)
        m_writtenInBatch = true;
    else
        m_settings->sync();
    ++m_changeCounter;
    Q_EMIT changeCounterChanged(m_changeCounter);
}

SettingsManager::WriteBatch::WriteBatch(SettingsManager& store) : m_store(store)
{
    HVAssert([this] { return QThread::currentThread() == m_store.thread(); },
             QStringLiteral("A settings store's writes are batched on its own thread"));
    ++m_store.m_openWriteBatches;
}

SettingsManager::WriteBatch::~WriteBatch()
{
    if (--m_store.m_openWriteBatches > 0 || !m_store.m_writtenInBatch)
        return;
    m_store.m_writtenInBatch = false;
    m_store.m_settings->sync();
}

void SettingsManager::writeThrough(const QString& identity, const QString& key,
                                   const HV::SettingsValues::StoreInstruction& instruction)
{
    HVAssert([this] { return QThread::currentThread() == thread(); },
             QStringLiteral("A settings store is written on its own thread"));
    Q_EMIT willChange(identity);
    if (instruction.canStore) {
        storeObject(instruction.object, key);
    } else {
        HVLog([&] { return QStringLiteral("Not writing \"%1\": the value could not be encoded.").arg(key); });
    }
    Q_EMIT didChange(identity);
}

void SettingsManager::runOnStoreThread(const std::function<void()>& access)
{
    if (QThread::currentThread() == thread()) {
        access();
        return;
    }
    QMetaObject::invokeMethod(this, access, Qt::BlockingQueuedConnection);
}
