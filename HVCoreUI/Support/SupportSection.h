#pragma once

#include "HVCoreUI/Support/SupportReport.h"

#include <QIcon>
#include <QMap>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

// One kind of support report: its title, icon and one-line description in
// the support window's list, the report being edited in its form, extra
// form content of its own, and its way of sending. Sections are compared
// by identity. Main thread.
class SupportSection
{
public:
    virtual ~SupportSection();
    SupportSection(const SupportSection&) = delete;
    SupportSection& operator=(const SupportSection&) = delete;

    virtual QString title() const = 0;
    virtual QString description() const = 0;
    virtual QIcon icon() const = 0;
    // Stable: selection, support requests and lookups use it.
    virtual QString identifier() const = 0;
    QString id() const { return identifier(); }

    SupportReport& report() const { return *m_report; }
    // Replaces the report with a fresh one of the section's own kind.
    void resetReport();
    // Extra content for the form, made for it; null for none.
    virtual QWidget* makeAdditionalBody(QWidget* parent) const;
    // Sends the report (unchecked: the send action validates first).
    virtual QCoro::Task<> sendReport() = 0;
    // Why no report of this section can be sent at all (its service is not
    // set up), so that the form says so before anything is typed; none
    // when it can be sent.
    virtual std::optional<QString> unavailabilityReason() const;
    // What the submission sends besides the address, the message and the
    // attachment that the form shows, in words, so that the form can show
    // it before it goes; none when the section does not say.
    virtual std::optional<QString> enclosedInformation() const;

    // "1.2 [345] - Direct": the version, the build and the build type.
    static QString appVersionString();
    // "Linux 12.0.0 [en_US] - x86-64": the system, its release, the
    // locale and the processor architecture.
    static QString osVersionString();
    // Posts the form to the address. A transfer failure is thrown as it
    // came; an answer outside 200–299 throws SupportSubmissionError. An
    // accepted report's address and the moment become the last used.
    QCoro::Task<> sendContent(QMap<QString, QString> content, QUrl url);

    bool operator==(const SupportSection& other) const { return this == &other; }

protected:
    SupportSection();
    // A fresh report of the section's kind.
    virtual std::unique_ptr<SupportReport> makeReport() const;

private:
    std::unique_ptr<SupportReport> m_report;
};

// The report every application offers: "Generic Report", sent to the
// service's "/support/report/generic/". One for the whole run.
class GenericSupportSection final : public SupportSection
{
public:
    static inline const QString identifierText = QStringLiteral("com.halvard.generic.support");

    static GenericSupportSection& shared();

    QString title() const override;
    QString description() const override;
    QIcon icon() const override;
    QString identifier() const override { return identifierText; }
    QCoro::Task<> sendReport() override;
    std::optional<QString> unavailabilityReason() const override;
    // The versions, and the application's settings summary that follows
    // the message.
    std::optional<QString> enclosedInformation() const override;

    // The form the report is sent as: five fields, seven with an attachment.
    QMap<QString, QString> form() const;

private:
    GenericSupportSection() = default;
};
