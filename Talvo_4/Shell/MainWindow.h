#pragma once

#include <QMainWindow>
#include <QString>

class ErrorManager;
class MainWindowContentView;

// The main window, "com.halvard.Talvo.MainWindow" in the window registry:
// one window, which the user may close and reopen. Its content is
// MainWindowContentView; its menus are the application's
// commands (MainMenu). It shows the errors of the shared error manager, and
// closing it quits the application through the delegate's quit path unless
// the drop-zones panel stays open. Main thread.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    static inline const QString windowIdentifier = QStringLiteral("com.halvard.Talvo.MainWindow");

    explicit MainWindow(QWidget* parent = nullptr);

    ErrorManager& errorManager() const { return *m_errorManager; }
    MainWindowContentView* content() const { return m_content; }

    // Registers the window's factory with the window registry.
    static void registerScene();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ErrorManager* m_errorManager;
    MainWindowContentView* m_content = nullptr;
};
