#pragma once

#include <QAction>
#include <QByteArray>
#include <QPointer>

class ErrorManager;
#include <QFileDialog>

// "Export Settings Backup...": builds the kit's backup (presets, custom
// groups, drop zones, settings) afresh, proposes "Talvo 4 Settings
// Backup.talvo4backup" in a save dialog and writes the file in one step
// (QSaveFile). A backup that cannot be built shows an alert and no dialog;
// a failed write shows an alert. Its errors have a manager of their own,
// whose alert shows over the window. Main thread.
class SaveBackupButton final : public QAction
{
    Q_OBJECT

public:
    static inline const QString defaultFileName = QStringLiteral("Talvo 4 Settings Backup.talvo4backup");

    SaveBackupButton(QWidget* window, QObject* parent = nullptr);

    ErrorManager& errorManager() const { return *m_errorManager; }
    // The save dialog while it is open.
    QFileDialog* dialog() const { return m_dialog; }

    // Writes the last backup to the file; errors go to the manager.
    void write(const QString& path);

    void exportBackup();

Q_SIGNALS:
    void dialogShown(QFileDialog* dialog);

private:
    QPointer<QWidget> m_window;
    ErrorManager* m_errorManager;
    QPointer<QFileDialog> m_dialog;
    QByteArray m_data;
};
