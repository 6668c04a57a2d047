/*
 * Collects the settings into a byte array, asks for a file name without blocking, and writes the
 * array once a name is chosen. m_data carries the backup from exportBackup() to write(), so the
 * file holds the backup as built before the dialog opened. Errors on the way go to the button's
 * own error manager.
 */
#include "Talvo_4/Shell/SaveBackupButton.h"

#include "TalvoKit/TalvoKit.h"

#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Windows/ChooserFolders.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QString localized(const char* key, const QVariantList& arguments)
{
    return Localized(QString::fromUtf8(key), arguments, HVBundle::main());
}

} // namespace

SaveBackupButton::SaveBackupButton(QWidget* window, QObject* parent)
    : QAction(localized("Export Settings Backup..."), parent), m_window(window), m_errorManager(new ErrorManager(this))
{
    if (window)
        HV::errorAlert(window, m_errorManager);
    connect(this, &QAction::triggered, this, &SaveBackupButton::exportBackup);
}

void SaveBackupButton::exportBackup()
{
    try {
        // The backup is built before an open dialog is touched: if this throws, m_data keeps its
        // former content and that dialog stays open.
        m_data = TalvoKit::backupData();
    } catch (...) {
        m_errorManager->registerError(std::current_exception());
        return;
    }
    if (m_dialog)
        m_dialog->close();
    auto* dialog = new QFileDialog(m_window, localized("Export Settings Backup..."));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(localized("Talvo 4 Settings Backup (*.talvo4backup)"));
    dialog->setDefaultSuffix(QStringLiteral("talvo4backup"));
    dialog->setObjectName(QStringLiteral("SettingsBackupExportChooser"));
    // The object name is passed on here, so it must be set before this call.
    ChooserFolders::prepare(dialog, dialog->objectName());
    dialog->selectFile(defaultFileName);
    connect(dialog, &QFileDialog::fileSelected, this, &SaveBackupButton::write);
    m_dialog = dialog;
    dialog->open();
    Q_EMIT dialogShown(dialog);
}

void SaveBackupButton::write(const QString& path)
{
    QSaveFile file(path);
    // The conditions run in order and stop at the first failure, and a short write counts as one.
    // Until commit() succeeds, an existing file at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_data) != m_data.size() || !file.commit()) {
        m_errorManager->registerError(
            ConcreteLocalizedError(localized("The settings backup could not be saved."),
                                   localized("%@ could not be written: %@", {QDir::toNativeSeparators(path), file.errorString()})));
    }
}
