#pragma once

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class IntroView;
#include <QMessageBox>
class QPushButton;

// The bar under the introduction's pages: "Import from Backup..." on the
// basic-settings page only; "Disagree" on the first page (which ends the
// program at once, with status 0) and "Previous" on the others; and the
// main button (Return): "Agree" on the first page, "Next" after it. A
// restored backup is confirmed ("Talvo settings have been restored."), and
// its OK skips to the final page; a failed restore shows its error and the
// page stays. Hidden on the final page. Main thread.
class IntroBottomBar final : public QWidget
{
    Q_OBJECT

public:
    // What "Disagree" runs after the log is flushed: the process ends with
    // the status (std::_Exit). Hands back the one it replaces; tests set
    // their own.
    using Terminator = std::function<void(int status)>;
    static Terminator setTerminator(Terminator terminator);

    IntroBottomBar(IntroView* intro, QWidget* parent = nullptr);

    // Follows the introduction's step.
    void refresh();

    void disagree();
    void goBack();
    void goForward();
    // The restore of a chosen backup file.
    void restoreBackup(const QString& path);
    void chooseBackup();

    QPushButton* importButton() const { return m_importButton; }
    QPushButton* leftButton() const { return m_leftButton; }
    QPushButton* mainButton() const { return m_mainButton; }
    QMessageBox* restoreAlert() const { return m_restoreAlert; }
    ErrorManager& errorManager() { return m_errorManager; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IntroView* m_intro;
    ErrorManager m_errorManager;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_leftButton = nullptr;
    QPushButton* m_mainButton = nullptr;
    QPointer<QMessageBox> m_restoreAlert;
};
