#pragma once

#include "TalvoTools/RunnableAction.h"

#include "HVCore/Logging/HVError.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// The action "imageConversion": converts one picture into one output file.
// Its words are the source path, the destination path and the base64 text
// of the JSON image payload (further words are ignored); the Converter does
// the work.
class ImageConversion final : public RunnableAction
{
public:
    // The action's own error: the words could not be read.
    class ImageConversionError final : public HVError
    {
    public:
        explicit ImageConversionError(QStringList arguments) : m_arguments(std::move(arguments)) {}
        const QStringList& arguments() const { return m_arguments; }
        // arugmentParsing(["word", ...]).
        QString errorDescription() const override;

    private:
        QStringList m_arguments;
    };

    // Sets "CGBITMAP_CONTEXT_LOG_ERRORS" to "1" first. Throws
    // ImageConversionError (arugmentParsing) for fewer than three words, a
    // payload that is no strict base64 (after "Invalid payload.") or whose
    // JSON top level is an array; a CodingError for text that is no JSON.
    explicit ImageConversion(const QStringList& arguments);

    // "Should be converting …", then the converter's run.
    QCoro::Task<> run() override;

    const QUrl& sourceURL() const { return m_sourceURL; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    const QVariantMap& payload() const { return m_payload; }

private:
    QUrl m_sourceURL;
    QUrl m_destinationURL;
    QVariantMap m_payload;
};
