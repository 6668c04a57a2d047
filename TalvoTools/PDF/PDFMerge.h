#pragma once

#include "TalvoTools/Platform/PDFDocument.h"
#include "TalvoTools/RunnableAction.h"

#include "HVCore/Logging/HVError.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <vector>

// The action "mergePDF": the pages of several PDFs, in the order given, in
// one new PDF; a password protects both opening and changing it.
//
// Its words: the password word ("" for none, "-" for the password on
// standard input), the input PDFs, the destination.
class PDFMerge final : public RunnableAction
{
public:
    class MergeError final : public HVError
    {
    public:
        enum class Kind {
            invalidArguments, // the words without the password word
            failedPDFReads,   // the unreadable inputs, each once, sorted by their URL text
            writeError,
        };

        static MergeError invalidArguments(QStringList arguments);
        // `causes` in the user's words, one for each URL.
        static MergeError failedPDFReads(QList<QUrl> urls, QStringList causes = {});
        // `cause`: what the user is told of the failed write.
        static MergeError writeError(QString cause = {})
        {
            MergeError error(Kind::writeError, {}, {});
            error.m_causes = {std::move(cause)};
            return error;
        }

        Kind kind() const { return m_kind; }
        const QStringList& arguments() const { return m_arguments; }
        const QList<QUrl>& urls() const { return m_urls; }
        QString errorDescription() const override;
        // The failure in words, naming the file, for the user.
        std::optional<QString> failureReason() const override;

    private:
        MergeError(Kind kind, QStringList arguments, QList<QUrl> urls)
            : m_kind(kind), m_arguments(std::move(arguments)), m_urls(std::move(urls))
        {
        }

        Kind m_kind;
        QStringList m_arguments;
        QList<QUrl> m_urls;
        QStringList m_causes;
    };

    // Checks the words, reads the password (standard input for "-") and
    // opens every input, in order. Writes "Invalid argument count " and the
    // words without the first for fewer than three words, and fails with
    // invalidArguments, as for a password word other than "" and "-"; writes
    // "Some PDFs could not be read: " opened " != " inputs "." and fails with
    // failedPDFReads when an input is no readable PDF.
    explicit PDFMerge(const QStringList& arguments);

    // Joins the pages and writes the result through a temporary file; writes
    // "Result PDF could not be written to " + destination + "." and throws
    // writeError when that fails.
    QCoro::Task<> run() override;

    // The unreadable inputs as the error lists them: repeated ones once,
    // sorted by their URL text (after canonical normalisation).
    static QList<QUrl> sortedUnreadable(const QList<QUrl>& urls);

    const QUrl& destinationURL() const { return m_destinationURL; }
    const std::vector<PDFDocument>& pdfs() const { return m_pdfs; }
    bool hasPassword() const { return !m_password.isEmpty(); }

private:
    QString m_password;
    std::vector<PDFDocument> m_pdfs;
    QUrl m_destinationURL;
};
