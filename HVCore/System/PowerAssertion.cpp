#include "HVCore/System/PowerAssertion.h"

#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString loginService = QStringLiteral("org.freedesktop.login1");
const QString loginPath = QStringLiteral("/org/freedesktop/login1");
const QString loginInterface = QStringLiteral("org.freedesktop.login1.Manager");
// A login manager that does not answer within this time counts as absent.
constexpr int callTimeoutMilliseconds = 5000;

QDBusConnection defaultLoginBus()
{
    const QString address = qEnvironmentVariable("HV_LOGIN_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(address, QStringLiteral("HVPowerAssertion ") + address);
}

// Timeouts beyond this are treated as no automatic release in practice.
constexpr auto longestTimeout = std::chrono::hours(24 * 365 * 100);

} // namespace

// The open file descriptor that keeps logind's inhibitor alive.
struct PowerAssertion::Inhibitor
{
    std::mutex lock;
    int fileDescriptor = -1;

    void release()
    {
        const std::lock_guard guard(lock);
        if (fileDescriptor >= 0) {
            ::close(fileDescriptor);
            fileDescriptor = -1;
        }
    }
};

namespace {

// A timer counts at most about 24.8 days (its interval is an int of
// milliseconds), so a longer timeout is waited for in steps.
template<typename Inhibitor>
void releaseAtDeadline(const std::weak_ptr<Inhibitor>& weakInhibitor, std::chrono::steady_clock::time_point deadline)
{
    const std::shared_ptr<Inhibitor> inhibitor = weakInhibitor.lock();
    if (!inhibitor)
        return;
    const auto remaining = deadline - std::chrono::steady_clock::now();
    if (remaining <= std::chrono::steady_clock::duration::zero()) {
        inhibitor->release();
        return;
    }
    const auto wait = std::min(std::chrono::ceil<std::chrono::milliseconds>(remaining),
                               std::chrono::milliseconds(std::chrono::hours(24)));
    QTimer::singleShot(wait, Qt::PreciseTimer, QCoreApplication::instance(),
                       [weakInhibitor, deadline] { releaseAtDeadline(weakInhibitor, deadline); });
}

} // namespace

std::optional<PowerAssertion::AssertionType> PowerAssertion::assertionType(const QString& rawValue)
{
    if (rawValue == QLatin1String("systemSleep"))
        return AssertionType::systemSleep;
    if (rawValue == QLatin1String("displaySleep"))
        return AssertionType::displaySleep;
    return std::nullopt;
}

QString PowerAssertion::rawValue(AssertionType type)
{
    return type == AssertionType::systemSleep ? QStringLiteral("systemSleep") : QStringLiteral("displaySleep");
}

PowerAssertion::PowerAssertion(QString name, AssertionType type, double timeout, std::shared_ptr<Inhibitor> inhibitor)
    : m_inhibitor(std::move(inhibitor)), m_name(std::move(name)), m_timeout(timeout), m_type(type)
{
}

QDBusConnection PowerAssertion::loginBus()
{
    return defaultLoginBus();
}

std::optional<PowerAssertion> PowerAssertion::create(const QString& name, AssertionType type, double timeout)
{
    return create(name, type, timeout, loginBus());
}

std::optional<PowerAssertion> PowerAssertion::create(const QString& name, AssertionType type, double timeout,
                                                     const QDBusConnection& bus)
{
    const auto fail = [&]() -> std::optional<PowerAssertion> {
        HVLog([&] { return QStringLiteral("Failed to create power assertion ") + name; });
        return std::nullopt;
    };
    if (!bus.isConnected())
        return fail();

    // logind has one "idle" lock for both: it covers idle sleep of the system
    // and the blanking of the display.
    QDBusMessage call = QDBusMessage::createMethodCall(loginService, loginPath, loginInterface,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << name << QStringLiteral("Keeping the computer awake while work runs")
         << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return fail();
    const auto descriptor = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!descriptor.isValid())
        return fail();

    auto inhibitor = std::make_shared<Inhibitor>();
    // The reply's descriptor is closed with the reply; keep a copy of our own,
    // closed on exec, so that no child started meanwhile keeps the lock
    // after stop().
    inhibitor->fileDescriptor = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
    if (inhibitor->fileDescriptor < 0)
        return fail();

    if (timeout != 0 && QCoreApplication::instance()) {
        const auto duration = std::chrono::duration<double>(std::max(timeout, 0.0));
        const auto deadline = std::chrono::steady_clock::now()
                              + std::chrono::ceil<std::chrono::steady_clock::duration>(
                                  std::min(duration, std::chrono::duration<double>(longestTimeout)));
        releaseAtDeadline(std::weak_ptr<Inhibitor>(inhibitor), deadline);
    }
    return PowerAssertion(name, type, timeout, std::move(inhibitor));
}

void PowerAssertion::stop()
{
    if (m_inhibitor)
        m_inhibitor->release();
}

bool PowerAssertion::operator==(const PowerAssertion& other) const
{
    return m_inhibitor == other.m_inhibitor && m_context.data() == other.m_context.data() && m_name == other.m_name;
}
