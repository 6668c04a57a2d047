#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a signal on the main thread. The handler
// only writes the signal's number into a pipe; the main thread reads it.
// One object per process.
class TerminationSignals final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // The exit status of a program ended by the signal: 128 plus its number.
    static int exitStatus(int signalNumber) { return 128 + signalNumber; }

Q_SIGNALS:
    // Emitted on the main thread once for every SIGINT, SIGTERM or SIGHUP
    // received.
    void received(int signalNumber);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
};
