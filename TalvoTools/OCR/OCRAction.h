#pragma once

#include "TalvoTools/RunnableAction.h"

#include "HVCore/Logging/HVError.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// The action "imageOCR": the text lines of still pictures, in reading order,
// in one UTF-8 text file; the lines of each picture are followed by one
// empty line, the file by nothing after the last line break.
//
// Its words: the languages ("-" for none, else identifiers such as "en-US"
// joined with ","), the pictures, the destination.
class OCRAction final : public RunnableAction
{
public:
    class OCRError final : public HVError
    {
    public:
        enum class Kind {
            invalidArguments,    // fewer than three words
            noText,              // no picture gave a line
            unavailableLanguage, // a language without recognition data (its identifier)
            unreadablePicture,   // a picture that cannot be read (its location)
            writeFailed,         // the text file cannot be written (its location)
        };

        explicit OCRError(Kind kind, QString payload = {}) : m_kind(kind), m_payload(std::move(payload)) {}

        Kind kind() const { return m_kind; }
        const QString& payload() const { return m_payload; }
        QString errorDescription() const override;

    private:
        Kind m_kind;
        QString m_payload;
    };

    // Splits the words; fails with invalidArguments for fewer than three.
    // Opens no file.
    explicit OCRAction(const QStringList& arguments);

    // Maps the languages and checks their data before any picture is read
    // (unavailableLanguage), recognises the pictures one after another
    // (unreadablePicture stops the run), then writes the file as a whole;
    // writes "CE: No text detected." and throws noText when no picture gave
    // a line, leaving the destination as it was.
    QCoro::Task<> run() override;

    // The Tesseract codes of the languages; "eng" for none; throws
    // unavailableLanguage for an identifier outside the table. Empty
    // entries name no language.
    static QStringList recognizerCodes(const QStringList& languages);
    // The file's text of the lines of every picture, in order.
    static QString text(const QList<QStringList>& linesOfPictures);

    const QStringList& languages() const { return m_languages; }
    const QList<QUrl>& urls() const { return m_urls; }
    const QUrl& destinationURL() const { return m_destinationURL; }

private:
    QStringList m_languages;
    QList<QUrl> m_urls;
    QUrl m_destinationURL;
};
