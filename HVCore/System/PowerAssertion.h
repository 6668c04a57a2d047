#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

// A handle on one sleep inhibitor of the login manager. Creating the value
// takes the inhibitor out; stop() gives it back; a timeout other than 0 lets
// it go by itself after that many seconds. Copies share the one inhibitor:
// nothing is released when a copy goes away, only by stop(), the timeout or
// the end of the process.
//
// On Linux an assertion is logind's Inhibit("idle", ...) in "block" mode; the
// inhibitor lasts as long as the file descriptor that logind hands back stays
// open, so stopping closes it.
class PowerAssertion final
{
public:
    enum class AssertionType {
        systemSleep,  // keeps the computer from idle system sleep
        displaySleep, // keeps the display from idle sleep
    };

    // "systemSleep" or "displaySleep"; any other text (letter case included)
    // gives nothing.
    static std::optional<AssertionType> assertionType(const QString& rawValue);
    static QString rawValue(AssertionType type);

    // Takes out an inhibitor on the system bus, or on the bus at the address in
    // the environment variable "HV_LOGIN_BUS_ADDRESS" when that is set.
    // Logs "Failed to create power assertion <name>" and gives nothing when no
    // login manager answers.
    static std::optional<PowerAssertion> create(const QString& name, AssertionType type, double timeout);
    // The same on the given bus.
    static std::optional<PowerAssertion> create(const QString& name, AssertionType type, double timeout,
                                                const QDBusConnection& bus);

    // The bus of the login manager: the system bus, or the one at
    // "HV_LOGIN_BUS_ADDRESS" when that is set.
    static QDBusConnection loginBus();

    // Gives the inhibitor back when one is held; a second call does nothing.
    void stop();

    QString name() const { return m_name; }
    double timeout() const { return m_timeout; }
    AssertionType type() const { return m_type; }

    // An object the holder may attach for its own bookkeeping; empty once that
    // object is gone.
    QObject* context() const { return m_context.data(); }
    void setContext(QObject* context) { m_context = context; }

    // Same inhibitor, same context object (or both empty) and same name.
    bool operator==(const PowerAssertion& other) const;

private:
    struct Inhibitor;

    PowerAssertion(QString name, AssertionType type, double timeout, std::shared_ptr<Inhibitor> inhibitor);

    std::shared_ptr<Inhibitor> m_inhibitor;
    QPointer<QObject> m_context;
    QString m_name;
    double m_timeout = 0;
    AssertionType m_type = AssertionType::systemSleep;
};
