#pragma once

#include "TalvoTools/RunnableAction.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The action "imageConversion": converts one picture into one output file.
// Its words are the source path, the destination path and the base64 text
// of the JSON image payload (further words are ignored); the Converter does
// the work.
class ImageConversion final : public RunnableAction
{
public:
    // Sets "CGBITMAP_CONTEXT_LOG_ERRORS" to "1" first. Throws
    // PayloadArgumentError (arugmentParsing) for fewer than three words, a
    // payload that is no strict base64 (after "Invalid payload.") or whose
    // JSON top level is an array; a CodingError for text that is no JSON.
    explicit ImageConversion(const QStringList& arguments);

    // The payload word read: strict base64 of JSON. None after "Invalid
    // payload." for a word that is no base64, and none for a JSON top level
    // that is no object; a CodingError for text that is no JSON.
    static std::optional<QVariantMap> decodedPayload(const QString& word);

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
