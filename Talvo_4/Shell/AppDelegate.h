#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

class Conversion;
#include <QMessageBox>
class QWidget;

// Where the desktop meets the application outside its windows: files
// handed to it, the end of launching (the main window must exist) and every
// quit request. Quitting while conversions run, are paused or write their
// metadata asks first; quitting then cancels them (those writing metadata are
// waited for: that step is short and replaces the output in one rename) and
// the conversions still waiting in a queue, so that no child process, no
// partial output and no empty reservation file is left. From the quit on no
// conversion starts, and the windows go at once while that ends. One
// instance, made by the window start-up. Main thread.
class AppDelegate final : public QObject
{
    Q_OBJECT

public:
    // How long quitting waits for the cancelled conversions before it stops
    // the process groups left.
    static constexpr int quitWaitMilliseconds = 10000;

    using Exit = std::function<void(int status)>;

    AppDelegate();
    ~AppDelegate() override;

    // The one delegate; null before the window start-up made it.
    static AppDelegate* shared();

    bool didShowMainWindow() const { return m_didShowMainWindow; }
    void setDidShowMainWindow() { m_didShowMainWindow = true; }

    // Files and URLs the desktop or a later launch asks the application to
    // open: to the file intake, with no group.
    void openURLs(const QList<QUrl>& urls);

    // The launch safeguard: when the main window has not been shown, stray
    // windows are closed and the main window is opened.
    void applicationDidFinishLaunching();

    // A quit request. With `ask`, the question comes first while any
    // conversion runs, is paused or writes its metadata; Cancel keeps
    // everything as it was. Returns at once; ends the application through
    // the exit hook once the conversions are stopped.
    void requestQuit(bool ask);
    // Whether a quit request is being handled (a second one is ignored).
    bool isQuitting() const { return m_isQuitting; }

    // The conversions of every file of every group, in queue order.
    static QList<std::shared_ptr<Conversion>> currentConversions();
    // Whether quitting now asks first.
    static bool needsQuitQuestion();

    // Replaces how the application ends; returns the hook it replaced.
    static Exit setExit(Exit exit);

Q_SIGNALS:
    // The quit question is on screen (tests answer it).
    void quitQuestionShown(QWidget* question);

private:
    void askToQuit();
    QCoro::Task<> quit();

    bool m_didShowMainWindow = false;
    bool m_isQuitting = false;
    QPointer<QMessageBox> m_question;
};
