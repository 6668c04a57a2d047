#pragma once

#include "TalvoTools/RunnableAction.h"

#include "HVCore/Logging/HVError.h"

#include <QStringList>
#include <QUrl>

// The action "applyPDFFilter": a PDF rewritten through one of our PDF
// filter recipes (PDFFilterRecipe): images made grey, resampled down and
// compressed again, colour operators made grey, streams compacted, as the
// recipe says.
//
// Its words: the source PDF, the destination, the base64 JSON payload with
// the recipe's path under "QuartFilterURLForPDF"; further words are ignored.
class PDFFilterApplier final : public RunnableAction
{
public:
    class QuartzFilterError final : public HVError
    {
    public:
        enum class Kind {
            cannotReadPDF,          // the source location
            cannotReadQuartzFilter, // the filter location
            cannotWritePDF,         // the destination location
            pictureTooLarge,        // the source location
        };

        // `cause`: why the file could not be used, in the user's words.
        QuartzFilterError(Kind kind, QUrl url, QString cause = {})
            : m_kind(kind), m_url(std::move(url)), m_cause(std::move(cause))
        {
        }

        Kind kind() const { return m_kind; }
        const QUrl& url() const { return m_url; }
        QString errorDescription() const override;
        // The failure in words, naming the file, for the user.
        std::optional<QString> failureReason() const override;

    private:
        Kind m_kind;
        QUrl m_url;
        QString m_cause;
    };

    // Sets "CGBITMAP_CONTEXT_LOG_ERRORS" to "1" first (kept for the
    // application's sake; nothing here reads it). Fails with
    // PayloadArgumentError::arugmentParsing for fewer than three words, and
    // after "Invalid payload." for a payload that is no base64, no JSON
    // object or has no text filter path; a payload that is no JSON throws
    // the JSON reader's CodingError. Opens no file.
    explicit PDFFilterApplier(const QStringList& arguments);

    // Opens the source (cannotReadPDF), then reads the recipe
    // (cannotReadQuartzFilter), then rewrites its pictures (pictureTooLarge
    // for one too large to decode, PDFPageRewriter::rewriteImages) and
    // writes the filtered document through a temporary file
    // (cannotWritePDF), each failure after its line.
    QCoro::Task<> run() override;

    const QUrl& sourceURL() const { return m_sourceURL; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    const QUrl& quartzFilterURL() const { return m_quartzFilterURL; }

private:
    QUrl m_sourceURL;
    QUrl m_destinationURL;
    QUrl m_quartzFilterURL;
};
