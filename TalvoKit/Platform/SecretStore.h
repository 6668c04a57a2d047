#pragma once

#include <QString>

#include <functional>
#include <optional>

// The user's secrets (PDF passwords), one item per service and account.
// Kept in the desktop's Secret Service through libsecret when one answers on
// the session bus, else in a file of the user's own that only the user may
// read (mode 0600, in a folder of mode 0700). Reading looks in the Secret
// Service first, then in the file, so a secret kept while no service
// answered is still found; removing removes both. A Secret Service that
// fails a request is given up for the rest of the run, with a log line, and
// the file takes over. Secrets are never logged. Main thread.
class SecretStore final
{
public:
    struct Configuration final
    {
        // The file used without a Secret Service.
        QString filePath;
        // Whether a Secret Service answers; asked once, on first use. By
        // default: whether one runs, or can be started, on the session bus.
        std::function<bool()> secretServiceAnswers;

        // The file "Secrets/Secrets.json" in the application's data folder
        // (~/.local/share/com.halvard.Talvo), asking the session bus.
        static Configuration standard();
    };

    enum class Backend { secretService, file };

    // The store of the application, made on first use.
    static SecretStore& shared();

    explicit SecretStore(Configuration configuration);

    // Decided on first use and given up to the file after a failure.
    Backend backend() const;
    const QString& filePath() const { return m_configuration.filePath; }

    std::optional<QString> secret(const QString& service, const QString& account) const;
    // Keeps the secret; an empty one removes the item. False (logged) when
    // neither place could keep it.
    bool setSecret(const QString& service, const QString& account, const QString& secret);
    void removeSecret(const QString& service, const QString& account);

private:
    void decideBackend() const;
    void giveUpSecretService(const QString& reason) const;

    Configuration m_configuration;
    mutable std::optional<Backend> m_backend;
};
