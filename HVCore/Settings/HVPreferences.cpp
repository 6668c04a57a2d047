/*
 * Stores preferences either in a settings file through QSettings or in a read-only map loaded from
 * a given file. Reads pass through storedObject, which applies the key modifier and picks the
 * backing; writes pass through setPrimitiveObject, which also queues the willChange signal.
 * m_mutex guards the QSettings object for both. The shared store is created on first use.
 */
#include "HVCore/Settings/HVPreferences.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/ReflectablePreferences.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>
#include <QSettings>
#include <QTimer>

namespace {

// Set by the first call of shared(). Nothing here deletes the store or resets the pointer, so
// references handed out stay valid.
HVPreferences* s_shared = nullptr;

QString identityKeyModifier(const QString& key)
{
    return key;
}

} // namespace

HVPreferences& HVPreferences::shared()
{
    if (s_shared)
        return *s_shared;
    s_shared = new HVPreferences(ApplicationSetup::mainBundleIdentifier());
    // s_shared is already set at this point, so a call of shared() made while the reflection logs
    // gets this store instead of creating a second one.
    if (std::shared_ptr<ReflectablePreferences> reflection = ReflectablePreferences::installedForSharedStore())
        reflection->log();
    return *s_shared;
}

bool HVPreferences::isApplicationUsingPreferences()
{
    // Only asks; unlike shared(), it does not create the store.
    return s_shared != nullptr;
}

// An empty modifier is replaced by the identity, because m_keyModifier is later called without a
// check. Both paths of the constructor set m_settings, which storedObject relies on.
HVPreferences::HVPreferences(const QString& suiteName, KeyModifier keyModifier, QObject* parent)
    : QObject(parent), m_keyModifier(keyModifier ? std::move(keyModifier) : KeyModifier(identityKeyModifier))
{
    const QString path = SettingsManager::suiteFilePath(suiteName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The check has to come before QSettings is given the path, since opening is what it prevents.
    if (const std::optional<QString> refusal = HV::PropertyList::settingsFileRefusal(path)) {
        // Never opened (a FIFO would keep QSettings waiting): read as empty,
        // and nothing is written over it.
        HVLog([&] { return *refusal + QStringLiteral(" Reading the settings as empty."); });
        m_settings = std::make_unique<QSettings>(QString(), HV::PropertyList::settingsFormat());
        return;
    }
    m_settings = std::make_unique<QSettings>(path, HV::PropertyList::settingsFormat());
    if (m_settings->status() == QSettings::FormatError) {
        HVLog([&] { return QStringLiteral("The settings file %1 is not a property list; reading it as empty.").arg(path); });
    }
}

std::unique_ptr<HVPreferences> HVPreferences::withGroupIdentifier(const QString& groupIdentifier)
{
    HVAssert([&] { return !groupIdentifier.isEmpty() && !groupIdentifier.contains(QLatin1Char('/')); },
             QStringLiteral("A group identifier names one suite"));
    return std::make_unique<HVPreferences>(groupIdentifier);
}

std::unique_ptr<HVPreferences> HVPreferences::withFileBacking(const QString& filePath)
{
    const HVLogLocation location{QStringLiteral("HVPreferences::withFileBacking"), QString::fromUtf8(__FILE__), __LINE__};
    QString problem;
    std::optional<QVariantMap> contents = HV::PropertyList::dictionaryFromFile(filePath, &problem);
    // The contents are dereferenced right after this, so the fatal error must not return.
    if (!contents)
        HVFatalError(QStringLiteral("The settings file given with --debug-settings-plist= cannot be used: ") + problem,
                     location);
    return std::unique_ptr<HVPreferences>(new HVPreferences(FileBacking{}, std::move(*contents)));
}

// m_settings stays null in a file-backed store. Any method that uses it must first test
// m_fileBackingContents, as storedObject and setPrimitiveObject do.
HVPreferences::HVPreferences(FileBacking, QVariantMap contents)
    : m_keyModifier(identityKeyModifier), m_fileBackingContents(std::move(contents))
{
}

HVPreferences::~HVPreferences() = default;

QVariant HVPreferences::storedObject(const QString& key) const
{
    const QString modified = m_keyModifier(key);
    // The map is not changed after construction, so it is read without the lock. A missing key
    // gives an invalid QVariant in both kinds of store.
    if (m_fileBackingContents)
        return m_fileBackingContents->value(modified);
    QMutexLocker locker(&m_mutex);
    return m_settings->value(modified);
}

bool HVPreferences::boolean(const Key& key, bool defaultValue) const
{
    const QVariant object = storedObject(key.rawValue);
    // Any accepted number other than zero is true, so 0.5 gives true and 0 gives false. An object
    // that isNumber does not accept gives the default.
    return HV::SettingsValues::isNumber(object) ? object.toDouble() != 0 : defaultValue;
}

qint64 HVPreferences::integer(const Key& key, qint64 defaultValue) const
{
    return HV::SettingsValues::KindRules<qint64>::read(storedObject(key.rawValue), TypedKey<qint64>(key, defaultValue));
}

void HVPreferences::scheduleNotification()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // The signal is emitted from the application object's event loop, whichever thread made the
    // change. The QPointer turns the call into nothing when the store is gone by then.
    QMetaObject::invokeMethod(
        application,
        [store = QPointer<HVPreferences>(this)] {
            if (!store)
                return;
            // Listeners still see the old counter during willChange. The number is taken before
            // the signal, so 4 becomes 5 afterwards even if the counter moved while they ran.
            const qint64 counter = store->m_changeCounter;
            Q_EMIT store->willChange();
            store->m_changeCounter = counter + 1;
        },
        Qt::QueuedConnection);
}

void HVPreferences::setPrimitiveObject(const QVariant& object, const Key& key)
{
    // Queued before any check, so willChange also follows a write that is refused below. On the
    // application's thread it arrives only after this method has returned.
    scheduleNotification();
    if (m_fileBackingContents) {
        HVLog([&] { return QStringLiteral("Not writing \"%1\": this preferences store is read-only.").arg(key.rawValue); });
        return;
    }
    const QString modified = m_keyModifier(key.rawValue);
    QMutexLocker locker(&m_mutex);
    // An invalid QVariant is the way to delete a key.
    if (!object.isValid()) {
        m_settings->remove(modified);
    } else if (HV::PropertyList::isPropertyListValue(object)) {
        m_settings->setValue(modified, object);
    } else {
        // Logging runs without m_mutex held, so a settings read made from there does not wait for
        // this write.
        locker.unlock();
        HVLog([&] { return QStringLiteral("Not writing \"%1\": the value is not a property-list value.").arg(key.rawValue); });
        return;
    }
    // Each accepted change or removal is written to the file at once, still under the lock; sync
    // also takes in changes other processes made to it.
    m_settings->sync();
}
