#pragma once

#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QTimer>

#include <optional>

class ErrorManager;
class MainWindowContentView;

// The main window, "com.halvard.Talvo.MainWindow" in the window registry:
// one window, which the user may close and reopen. Its content is
// MainWindowContentView; its menus are the application's
// commands (MainMenu). It shows the errors of the shared error manager, and
// closing it quits the application through the delegate's quit path unless
// the drop-zones panel stays open. Its frame is kept under its autosave name
// and comes back at the next start where it fits a screen. Main thread.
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

    // The autosave name of the window's frame, and the size it has without
    // one.
    static inline const QString frameAutosaveName = QStringLiteral("NSWindow Frame com.halvard.Talvo.MainWindow");
    static constexpr QSize standardSize{760, 520};
    // The frame the window opens with: the one saved ("x y width height")
    // where a screen's free area holds it and it is not below the minimum,
    // else the standard size or the larger one the content prefers, as far
    // as the first screen's free area holds it (never below the minimum),
    // centred on that screen.
    static QRect initialFrame(const std::optional<QString>& saved, const QList<QRect>& screens, const QSize& minimum,
                              const QSize& preferred = standardSize);
    static QString frameText(const QRect& frame);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void saveFrame();

    QTimer m_frameSaving;
    ErrorManager* m_errorManager;
    MainWindowContentView* m_content = nullptr;
};
