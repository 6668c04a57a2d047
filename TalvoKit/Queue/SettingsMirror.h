#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

class SettingsManager;

// A copy of the kit's own settings (the entries whose keys begin "HV", "ZQ"
// or "com.halv", case-sensitive) in a binary property list beside the kit's
// store: <container>/Library/Preferences/TalvoKit.plist, called the backup
// defaults in the log. Best effort: every failure is logged and nothing
// stops.
//
// Loading runs at every start, read-only ones included, and only fills in:
// the kit's store file is shared by every process of the kit, so a mirror
// entry goes in only when the store holds no entry under its key, and a
// read-only start writes nothing at all. Program paths and the stored places
// of chosen programs are never taken from the mirror.
//
// Once started, the mirror is rewritten (atomically) 300 ms after the last
// of a run of changes to the store; a change while the write waits starts
// the wait again. Main thread.
class SettingsMirror final : public QObject
{
    Q_OBJECT

public:
    static constexpr int debounceMilliseconds = 300;

    SettingsMirror(QString filePath, SettingsManager& store, QObject* parent = nullptr);

    // Whether the key is one of the kit's own.
    static bool isMirrored(const QString& key);
    // Every entry the store's file holds now, as other processes left it too.
    static QVariantMap storeEntries(const SettingsManager& store);

    const QString& filePath() const { return m_filePath; }

    // Fills the store from the mirror file (see above).
    void load(bool readOnly);
    // Follows the store's changes from now on; a second call changes nothing.
    void startMirroring();
    // Writes the mirror once, now.
    void _writeUserDefaultsBackup();

private:
    QString m_filePath;
    SettingsManager& m_store;
    QTimer m_debounce;
    bool m_isMirroring = false;
};
