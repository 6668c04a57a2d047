/*
 * Clicking the button opens a folder chooser without blocking, and the handler of its finished
 * signal decides what to keep. The constructor creates the error manager as a child of the button
 * and ties the alert to it before a click can arrive. An accepted root folder goes to the shared
 * sandbox extender, and a failure becomes an error in the manager.
 */
#include "Talvo_4/SettingsPanes/GrantAccessButton.h"

#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"

#include "HVCoreUI/Errors/ErrorAlert.h"
#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ConcreteLocalizedError.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

GrantAccessButton::GrantAccessButton(QWidget* parent)
    : QPushButton(HV::symbolIcon(QStringLiteral("folder")), localized("Grant Access..."), parent),
      m_errorManager(new ErrorManager(this))
{
    setObjectName(QStringLiteral("grantAccessButton"));
    HV::errorAlert(this, m_errorManager);
    connect(this, &QPushButton::clicked, this, &GrantAccessButton::showFolderChooser);
}

void GrantAccessButton::showFolderChooser()
{
    QFileDialog* chooser = SettingsPaneParts::folderChooser(this, localized("Grant Access..."), QStringLiteral("grantAccessChooser"));
    chooser->setDirectory(QDir::rootPath());
    // Held in a QPointer, so folderChooser() gives null once the handler has run or the dialog is
    // deleted.
    m_chooser = chooser;
    const QPointer<GrantAccessButton> self(this);
    connect(chooser, &QDialog::finished, this, [self, chooser](int result) {
        if (!self)
            return;
        self->m_chooser = nullptr;
        // Cancelling ends silently. Any other accepted folder, such as "/Users", skips
        // extendSandbox through the short-circuit and registers the same error as a failed save.
        const QStringList chosen = chooser->selectedFiles();
        if (result != QDialog::Accepted || chosen.isEmpty())
            return;
        // Only the root folder grants the whole disk.
        if (QFileInfo(chosen.first()).absoluteFilePath() != QDir::rootPath()
            || !AppStoreSandboxExtender::shared().extendSandbox(QUrl::fromLocalFile(QDir::rootPath())))
            self->m_errorManager->registerError(ConcreteLocalizedError(
                localized("An error occurred while trying to save the permission."), localized("Try again.")));
    });
    chooser->open();
}
