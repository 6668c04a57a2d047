#pragma once

#include "HVCore/Logging/HVError.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// What the user writes to the maker in one support section: the reply
// address, the message and at most one attached file. Each field signals
// its own change, and only a change of its value. A section that needs
// more fields subclasses it. Main thread.
class SupportReport : public QObject
{
    Q_OBJECT

public:
    // A file sent with the report: where it came from (only its name is
    // sent) and its bytes.
    struct Attachment final
    {
        QUrl url;
        QByteArray data;

        const QUrl& id() const { return url; }
        bool operator==(const Attachment&) const = default;
    };

    // Why a report cannot be sent as it stands.
    class ValidationError final : public HVError
    {
    public:
        enum class Case { invalidEmail, phonyEmail, emptyMessage };

        explicit ValidationError(Case errorCase) : m_case(errorCase) {}
        Case errorCase() const { return m_case; }
        QString errorDescription() const override;
        bool operator==(const ValidationError& other) const { return m_case == other.m_case; }

    private:
        Case m_case;
    };

    // A fresh report: the last address the maker's service accepted, no
    // message, no attachment.
    explicit SupportReport(QObject* parent = nullptr);

    const QString& emailAddress() const { return m_emailAddress; }
    void setEmailAddress(const QString& emailAddress);
    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    const std::optional<Attachment>& attachment() const { return m_attachment; }
    void setAttachment(std::optional<Attachment> attachment);

    // The address as typed: wrong or phony addresses fail.
    virtual void validateEmail() const;
    // Only a message without any character fails; blanks pass.
    virtual void validateMessage() const;
    // The address, then the message: the first failure is thrown. It checks
    // both itself, so a subclass replacing one check replaces this too.
    virtual void validate() const;

    // Whether the character is of a script that suggests a message not
    // written in English: Chinese, Cyrillic, Japanese or Latin Extended.
    static bool isNonEnglishScalar(char32_t scalar);

Q_SIGNALS:
    void emailAddressChanged();
    void messageChanged();
    void attachmentChanged();

private:
    QString m_emailAddress;
    QString m_message;
    std::optional<Attachment> m_attachment;
};

// The maker's service did not take the report.
class SupportSubmissionError final : public HVError
{
public:
    QString errorDescription() const override;
    std::optional<QString> failureReason() const override;
    bool operator==(const SupportSubmissionError&) const { return true; }
};
