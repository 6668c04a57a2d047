#pragma once

#include "HVCore/Concurrency/Completion.h"

#include "Spawnery/Spawnery.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>

// The ExifTool program a command runs and which of its outputs make up the
// command's output.
struct ExifToolProgram
{
    QUrl url;
    Spawnery::OutputSet collectedOutputs = Spawnery::OutputSet::all;
    bool operator==(const ExifToolProgram&) const = default;
};

// One ExifTool kept running in its stay-open mode ("-stay_open True -@ -"):
// it reads each command on its standard input, one argument a line, ended by
// "-execute<N>", and answers on standard output up to "{ready<N>}". Every
// command also asks for "{status<N> <exit status>}" on standard output and
// for "{ready<N>}" on standard error once it is done ("-echo3", "-echo4"), so
// an answer carries the status a one-shot run would exit with and the end of
// its error output. One command at a time; the child runs in its own
// working folder and process group. Main thread.
class ExifToolWorker final : public Spawnery
{
    Q_OBJECT
    Q_CLASSINFO("Module", "TalvoKit")

public:
    // The child of the program, in the working folder (absolute path).
    ExifToolWorker(ExifToolProgram program, const QString& workingFolder, QObject* parent = nullptr);
    ~ExifToolWorker() override;

    const ExifToolProgram& program() const { return m_program; }

    // Launches the child and waits until it answers "-ver". True when it
    // stays open and takes commands; false when the program ended on its own
    // before it answered (it does not stay open: the caller runs the command
    // once instead). Throws what perform() throws, and Spawnery::RunError
    // (failureToLaunch) when the program cannot be started. Called once.
    QCoro::Task<bool> launch(std::chrono::milliseconds timeout);

    // Runs one command and gives the status and the output a one-shot run
    // of the program with these arguments would give: the lines of the
    // collected outputs in arrival order, joined by "\n". Also an answer:
    // the child ending with a status other than 0 before it answered (that
    // status and the lines so far). Throws Spawnery::RunError (crashed) when
    // a signal that the worker did not send ended the child,
    // Spawnery::RunError (generic) when the child ended with status 0 before
    // it answered, did not answer within the timeout, or answered what is no
    // answer to the command (the worker then stops its child), and
    // Spawnery::CancellationError when the worker was stopped meanwhile. Only
    // while ready().
    QCoro::Task<Spawnery::TaskResult> perform(QStringList arguments, std::chrono::milliseconds timeout);

    // Launched, answering, and taking no command now; false once its child
    // has ended or is gone.
    bool ready() const;
    bool hasEnded() const { return m_hasEnded; }
    // Whether a command's time ran out before the child answered it.
    bool didNotAnswer() const { return m_didNotAnswer; }

    // Asks the child to end after the command it runs ("-stay_open False").
    void finish();
    // Stops the child's process group at once.
    void stop();

    // Whether ExifTool reads the argument from its own line exactly as it
    // is: not empty, without line breaks, not beginning with white space or
    // "#", not an option whose "=" the argument-file reader would tidy, and
    // not one of the options that end, split or redirect a command.
    static bool travelsOnOneLine(const QString& argument);
    // The bytes of one command: each argument and the worker's own options
    // on a line of their own, in the file-name encoding, ending with
    // "-execute<number>".
    static QByteArray commandText(const QStringList& arguments, quint64 number);
    // What a command that got no answer within the time fails with, on a
    // worker or run once: "ExifTool did not answer within N s." (whole
    // seconds, rounded up).
    static Spawnery::RunError unansweredError(std::chrono::milliseconds timeout);

Q_SIGNALS:
    // Emitted once, when the child's run has ended (also when it never
    // started), after a waiting command got its outcome.
    void ended();

protected:
    QCoro::Task<> processLine(QString line, Output output) override;

private:
    // How one command went.
    struct Outcome
    {
        enum class Kind {
            answered, // the child answered: status and output
            exited,   // the child ended on its own with the status before it answered
            failed,   // the error to throw
        };
        Kind kind = Kind::failed;
        int status = 0;
        QString output;
        std::exception_ptr error;
    };
    struct Command
    {
        quint64 number = 0;
        QList<QPair<Output, QString>> lines;
        std::optional<int> status;
        bool standardDone = false;
        bool errorDone = false;
        HV::Completion<Outcome> outcome;
    };

    QCoro::Task<> watch();
    QCoro::Task<Outcome> send(QStringList arguments, std::chrono::milliseconds timeout);
    QString commandOutput() const;
    void settle(Outcome outcome);
    void failAndStop(std::exception_ptr error);

    const ExifToolProgram m_program;
    quint64 m_nextNumber;
    std::optional<Command> m_command;
    QTimer m_timeout;
    HV::Completion<bool> m_launched;
    std::optional<Outcome> m_end; // how the child's run ended
    bool m_hasEnded = false;
    bool m_stopping = false;
    bool m_didNotAnswer = false;
    std::optional<QCoro::Task<>> m_watch;
};
