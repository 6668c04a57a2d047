/*
 * Keeps a backup of selected settings in a property list and restores absent ones from it. load()
 * carries entries from the backup to the store; the debounce timer drives the other direction,
 * from the store's own file through the key filter to the backup. Only changes after
 * startMirroring() schedule a write, so entries that load() stores before it do not.
 */
#include "TalvoKit/Queue/SettingsMirror.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/Settings/PropertyList.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

SettingsMirror::SettingsMirror(QString filePath, SettingsManager& store, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_store(store)
{
    // Starting a running timer begins its interval anew: changes at 0, 100 and 250 ms give one
    // write at 550 ms.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMilliseconds);
    connect(&m_debounce, &QTimer::timeout, this, &SettingsMirror::_writeUserDefaultsBackup);
}

bool SettingsMirror::isMirrored(const QString& key)
{
    return key.startsWith(QLatin1String("HV")) || key.startsWith(QLatin1String("ZQ"))
           || key.startsWith(QLatin1String("com.halv"));
}

QVariantMap SettingsMirror::storeEntries(const SettingsManager& store)
{
    // The store writes through to its file at once, so the file holds what
    // this process wrote and what others wrote since.
    return HV::PropertyList::dictionaryFromFile(store.filePath()).value_or(QVariantMap());
}

void SettingsMirror::load(bool readOnly)
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        HVLog([&] { return QStringLiteral("Failed to open backup defaults: ") + file.errorString(); });
        return;
    }
    const std::optional<QVariant> contents = HV::PropertyList::value(file.readAll());
    if (!contents) {
        HVLog("Failed to open backup defaults: the file is not a property list.");
        return;
    }
    if (contents->typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap entries = contents->toMap();
    QStringList missing;
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        // An invalid variant stands for an absent entry, so a value already in the store wins over
        // the mirror's, even when the two differ.
        if (!TalvoKitSettings::namesProgram(entry.key()) && !m_store.storedObject(entry.key()).isValid())
            missing.append(entry.key());
    }
    // The missing keys are gathered before this check so that a read-only start can log their
    // number; it returns before the first write to the store.
    if (readOnly) {
        if (!missing.isEmpty())
            HVLog([&] {
                return QStringLiteral("Read-only: leaving %1 entries of the backup defaults out of the settings.")
                    .arg(missing.size());
            });
        return;
    }
    for (const QString& key : std::as_const(missing))
        m_store.storeObject(entries.value(key), key);
}

void SettingsMirror::startMirroring()
{
    // A second connection would run the slot twice for each change.
    if (m_isMirroring)
        return;
    m_isMirroring = true;
    connect(&m_store, &SettingsManager::changeCounterChanged, this, [this] { m_debounce.start(); });
}

void SettingsMirror::_writeUserDefaultsBackup()
{
    // The whole file is read afresh, so one write covers every change of the run, and a key
    // removed from the store drops out of the mirror too.
    const QVariantMap entries = storeEntries(m_store);
    QVariantMap kept;
    for (auto entry = entries.constBegin(); entry != entries.constEnd(); ++entry) {
        if (isMirrored(entry.key()))
            kept.insert(entry.key(), entry.value());
    }
    const std::optional<QByteArray> data = HV::PropertyList::binaryData(kept);
    if (!data) {
        HVLog("Failed to save backup defaults: the settings are no property list.");
        return;
    }
    // The mirror's folder may not exist yet on a first run.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    // A short write counts as a failure, like a failed open. QSaveFile replaces its target only in
    // commit(), so until then the previous mirror stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !file.commit()) {
        HVLog([&] { return QStringLiteral("Failed to save backup defaults: ") + file.errorString(); });
        file.cancelWriting();
    }
}
