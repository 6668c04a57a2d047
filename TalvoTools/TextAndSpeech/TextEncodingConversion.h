#pragma once

#include "TalvoTools/RunnableAction.h"

#include "TalvoKit/Recognition/StringEncoding.h"

#include "HVCore/Logging/HVError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The action "textEncodingConversion": reads text files, each in its own
// encoding, joins their texts with "\n\n" and writes the result in one
// output encoding, to a destination or over the first input. Its words: the
// output encoding, "1" to write over the first input (any other word: to the
// destination), the destination's path (present, and ignored after "1"),
// then each input's path and encoding. Encodings are the numeric codes of
// StringEncoding, in decimal.
class TextEncodingConversion final : public RunnableAction
{
public:
    class ConversionError;

    struct Input final
    {
        QUrl url;
        StringEncoding encoding;
    };

    // Reads the words; opens no file. Throws ConversionError.
    explicit TextEncodingConversion(const QStringList& arguments);

    // Reads every input, joins and encodes the texts, then writes the target
    // atomically: nothing is written unless all of it succeeded. Throws
    // ConversionError::conversionError for a text the output encoding cannot
    // hold, an HVError naming the file for an input that cannot be read or
    // decoded and for a target that cannot be written.
    QCoro::Task<> run() override;

    // A decimal unsigned number: digits with an optional leading "+" (a
    // leading "-" only before zeros), within 64 bits. Throws
    // ConversionError::invalidEncoding carrying the word.
    static StringEncoding encoding(const QString& word);
    // The whole text of a file in its encoding, strictly decoded (a leading
    // byte-order mark is not part of it). Throws an HVError naming the file.
    static QString readText(const QUrl& url, StringEncoding encoding);
    // Writes the bytes over the file, atomically. Throws an HVError naming
    // the file.
    static void writeAtomically(const QUrl& url, const QByteArray& bytes);

    const std::optional<QUrl>& destinationURL() const { return m_destinationURL; }
    const QList<Input>& inputURLs() const { return m_inputURLs; }
    StringEncoding outputEncoding() const { return m_outputEncoding; }

private:
    std::optional<QUrl> m_destinationURL;
    QList<Input> m_inputURLs;
    StringEncoding m_outputEncoding;
};

// Printed as the case name, with the word list for invalidArguments and the
// quoted word for invalidEncoding.
class TextEncodingConversion::ConversionError final : public HVError
{
public:
    enum class Kind { invalidArguments, invalidEncoding, conversionError };

    static ConversionError invalidArguments(QStringList arguments);
    static ConversionError invalidEncoding(QString word);
    static ConversionError conversionError();

    Kind kind() const { return m_kind; }
    const QStringList& arguments() const { return m_arguments; }
    const QString& word() const { return m_word; }

    QString errorDescription() const override;

private:
    explicit ConversionError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QStringList m_arguments;
    QString m_word;
};
