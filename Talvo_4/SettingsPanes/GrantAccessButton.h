#pragma once

#include <QPointer>
#include <QPushButton>

class ErrorManager;
#include <QFileDialog>

// "Grant Access...": asks for the root folder in a folder chooser that opens
// at "/" and accepts nothing else, and hands it to the kit's store of
// chosen programs and folders (AppStoreSandboxExtender::extendSandbox),
// whose isSandboxExtended the surroundings show. When the folder cannot be
// kept, its own error manager shows "An error occurred while trying to save
// the permission." beside the button. Only store builds show it. Main
// thread.
class GrantAccessButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit GrantAccessButton(QWidget* parent = nullptr);

    ErrorManager* errorManager() const { return m_errorManager; }
    QFileDialog* folderChooser() const { return m_chooser; }

private:
    void showFolderChooser();

    ErrorManager* m_errorManager = nullptr;
    QPointer<QFileDialog> m_chooser;
};
