/*
 * Keeps secrets by service and account in one of two places, chosen on first use and remembered in
 * m_backend. Each operation asks backend() first; if the Secret Service reports an error,
 * giveUpSecretService() switches to the file and the same call goes on there. The file is one JSON
 * object that is read whole, changed in memory and written whole again through writeFile().
 * Nothing is cached between calls, so a lookup in the file sees its present contents.
 */
#include "TalvoKit/Platform/SecretStore.h"

#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/DeferredLibrary.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <libsecret/secret.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

// libsecret, loaded when a Secret Service is first asked: most runs keep no
// secret, and the library brings GIO along.
struct LibSecret
{
    static DeferredLibrary& library()
    {
        static DeferredLibrary secret(QStringLiteral("libsecret-1.so.0"));
        return secret;
    }

    HV_DEFERRED_FUNCTION(library(), secret_password_lookup_sync);
    HV_DEFERRED_FUNCTION(library(), secret_password_store_sync);
    HV_DEFERRED_FUNCTION(library(), secret_password_clear_sync);
    HV_DEFERRED_FUNCTION(library(), secret_password_free);
};

// The entries, or nothing when libsecret cannot be loaded (logged once).
const LibSecret* libSecret()
{
    return deferredEntries<LibSecret>();
}

const SecretSchema* schema()
{
    // The null name ends the attribute list. Items are looked up by the schema name and both
    // attributes, so renaming any of them would leave items stored earlier unfound.
    static const SecretSchema value = {
        "com.halvard.Talvo.Secret",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &value;
}

// Whether a Secret Service runs or can be started on the session bus.
bool sessionBusHasSecretService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(secretServiceName))
        return true;
    // A service that is not running yet can still be started by the bus when the first request
    // reaches it, so a name that is merely activatable counts as well.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(secretServiceName);
}

// Takes over the error and frees it, so the caller must not use it afterwards. Null is accepted
// because a store may report failure without setting an error.
QString takeMessage(GError* error)
{
    const QString message = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return message;
}

// The file's secrets: service -> account -> secret.
QJsonObject readFile(const QString& path)
{
    // A file that is absent, unreadable or not a JSON object gives an empty object, which callers
    // treat as holding no secrets.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Writes the whole file anew: created 0600 beside it, then renamed over it.
bool writeFile(const QString& path, const QJsonObject& contents)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds for a folder that exists; chmod then sets 0700 whatever mode it had
    // before.
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), 0700) != 0) {
        HVLog([&] { return QStringLiteral("Cannot prepare the secrets folder ") + folder; });
        return false;
    }
    // The temporary file lies in the same folder because rename replaces a file in one step only
    // within one file system.
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".new"));
    ::unlink(temporary.constData());
    // O_EXCL fails if anything stands at this name, a symbolic link included, so the bytes go into
    // a new file that is private from its creation. The unlink above clears a leftover of an
    // interrupted write, which would otherwise block this open.
    const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Taken before logging, since later calls may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        HVLog([&] { return QStringLiteral("Cannot write the secrets file ") + path + QStringLiteral(": ") + reason; });
        return false;
    }
    const QByteArray bytes = QJsonDocument(contents).toJson(QJsonDocument::Compact);
    qsizetype written = 0;
    // write() may accept less than it is offered: if 60 of 100 bytes go out, the next turn offers
    // the remaining 40 from offset 60. An interrupted call is repeated; any other failure leaves
    // written short of the size.
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    // The data is flushed before the rename, so that a crash does not leave the final name on
    // contents that never reached the disk.
    const bool complete = written == bytes.size() && ::fsync(descriptor) == 0;
    ::close(descriptor);
    // Until the rename succeeds, the earlier file stands unchanged.
    if (!complete || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(temporary.constData());
        HVLog([&] { return QStringLiteral("Cannot write the secrets file ") + path; });
        return false;
    }
    return true;
}

} // namespace

SecretStore::Configuration SecretStore::Configuration::standard()
{
    Configuration configuration;
    configuration.filePath = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/com.halvard.Talvo/Secrets/Secrets.json");
    configuration.secretServiceAnswers = &sessionBusHasSecretService;
    return configuration;
}

SecretStore& SecretStore::shared()
{
    static SecretStore store(Configuration::standard());
    return store;
}

SecretStore::SecretStore(Configuration configuration) : m_configuration(std::move(configuration)) {}

void SecretStore::decideBackend() const
{
    if (m_backend)
        return;
    // Calling an empty std::function would throw, so a configuration without one gets the session
    // bus check.
    const std::function<bool()> answers = m_configuration.secretServiceAnswers
                                              ? m_configuration.secretServiceAnswers
                                              : std::function<bool()>(&sessionBusHasSecretService);
    // The order matters: libsecret is loaded only after a service has answered. If it cannot be
    // loaded, the file is used.
    if (answers() && libSecret()) {
        m_backend = Backend::secretService;
        return;
    }
    m_backend = Backend::file;
    HVLog([&] {
        return QStringLiteral("No Secret Service answers on the session bus; secrets are kept in ")
               + m_configuration.filePath;
    });
}

SecretStore::Backend SecretStore::backend() const
{
    decideBackend();
    return *m_backend;
}

// The change lasts because decideBackend() returns early once m_backend has a value, so the
// service is not asked again by this store.
void SecretStore::giveUpSecretService(const QString& reason) const
{
    m_backend = Backend::file;
    HVLog([&] {
        return QStringLiteral("The Secret Service failed (") + reason + QStringLiteral("); secrets are kept in ")
               + m_configuration.filePath + QStringLiteral(" from now on");
    });
}

std::optional<QString> SecretStore::secret(const QString& service, const QString& account) const
{
    if (backend() == Backend::secretService) {
        GError* error = nullptr;
        // The attributes are passed as name and value pairs ended by null. The temporary UTF-8
        // arrays live until the end of the full expression, so their pointers stay valid during
        // this blocking call.
        gchar* found = libSecret()->secret_password_lookup_sync(schema(), nullptr, &error, "service",
                                                                service.toUtf8().constData(), "account",
                                                                account.toUtf8().constData(), nullptr);
        if (error) {
            giveUpSecretService(takeMessage(error));
        } else if (found) {
            const QString value = QString::fromUtf8(found);
            libSecret()->secret_password_free(found);
            return value;
        }
    }
    // Reached with the file backend, after a failed lookup, and when the service simply has no
    // such item. An unknown service or account yields an undefined value, hence none.
    const QJsonValue value = readFile(m_configuration.filePath).value(service).toObject().value(account);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool SecretStore::setSecret(const QString& service, const QString& account, const QString& secret)
{
    if (secret.isEmpty()) {
        removeSecret(service, account);
        return true;
    }
    if (backend() == Backend::secretService) {
        GError* error = nullptr;
        const QByteArray label = (QStringLiteral("Talvo ") + service + QStringLiteral(" – ") + account).toUtf8();
        const bool stored = libSecret()->secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.toUtf8().constData(), nullptr, &error,
            "service", service.toUtf8().constData(), "account", account.toUtf8().constData(), nullptr);
        if (stored && !error) {
            // No older copy is left in the file.
            QJsonObject contents = readFile(m_configuration.filePath);
            QJsonObject accounts = contents.value(service).toObject();
            if (accounts.contains(account)) {
                accounts.remove(account);
                contents.insert(service, accounts);
                writeFile(m_configuration.filePath, contents);
            }
            return true;
        }
        // No return here: the secret goes on into the file, and the result is then that of the
        // file write.
        giveUpSecretService(takeMessage(error));
    }
    QJsonObject contents = readFile(m_configuration.filePath);
    // toObject() returns a copy, so the changed accounts must be inserted back into contents.
    QJsonObject accounts = contents.value(service).toObject();
    accounts.insert(account, secret);
    contents.insert(service, accounts);
    return writeFile(m_configuration.filePath, contents);
}

void SecretStore::removeSecret(const QString& service, const QString& account)
{
    // Whatever the service answers, the file is searched as well, since it may hold a copy from a
    // time without the service.
    if (backend() == Backend::secretService) {
        GError* error = nullptr;
        libSecret()->secret_password_clear_sync(schema(), nullptr, &error, "service", service.toUtf8().constData(),
                                                "account", account.toUtf8().constData(), nullptr);
        if (error)
            giveUpSecretService(takeMessage(error));
    }
    QJsonObject contents = readFile(m_configuration.filePath);
    QJsonObject accounts = contents.value(service).toObject();
    if (!accounts.contains(account))
        return;
    accounts.remove(account);
    // An emptied service goes too: removing "a" from {"s":{"a":"x"}} leaves {} and not {"s":{}}.
    if (accounts.isEmpty())
        contents.remove(service);
    else
        contents.insert(service, accounts);
    writeFile(m_configuration.filePath, contents);
}
