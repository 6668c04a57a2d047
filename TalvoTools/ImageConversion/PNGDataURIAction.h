#pragma once

#include "TalvoTools/RunnableAction.h"

#include "HVCore/Logging/HVError.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

// The action "pngDataURI": converts one picture with the image converter
// into a temporary PNG and writes "data:image/png;base64," and its bytes as
// the one line of a text file. Its words are exactly the source path, the
// destination path and the base64 text of the JSON image payload.
class PNGDataURIAction final : public RunnableAction
{
public:
    class PNGDataURIActionError final : public HVError
    {
    public:
        enum class Kind { failedToReadImage, failedToGetPNGData, invalidArguments };
        explicit PNGDataURIActionError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;

    private:
        Kind m_kind;
    };

    // Throws invalidArguments for another count of words than three, a
    // payload that is no strict base64 (after "Invalid payload.") or whose
    // JSON top level is no object; a CodingError for text that is no JSON.
    explicit PNGDataURIAction(const QStringList& arguments);

    QCoro::Task<> run() override;

    const QUrl& inputURL() const { return m_inputURL; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    const QVariantMap& payload() const { return m_payload; }

    // The text of the PNG bytes.
    static QByteArray dataURI(const QByteArray& png);

private:
    QUrl m_inputURL;
    QUrl m_destinationURL;
    QVariantMap m_payload;
};
