#pragma once

#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Recognition/StringEncoding.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

// Settles in which text encoding a text side file (a subtitle file, a plain
// text input, a cue sheet) is read. It knows the catalogue of encodings the
// system converts (ICU converters behind a fixed table of numeric codes),
// names them for the user, tells which of them decode a file, and chooses
// the encoding of a file: a byte-order mark first, then the NUL bytes of
// UTF-16 or UTF-32 text (NUL bytes of no such pattern are no text at all),
// then the default, then UTF-8 when most of the file is valid UTF-8, and
// only then the user, through the subtitle-encoding question. Decoding is
// strict: a byte sequence that is not valid in an encoding fails it, nothing
// is ever replaced; only reading a mostly-UTF-8 file as UTF-8
// (decodeForReading) marks its stray bytes. Nothing here logs or throws;
// every failure ends in no encoding or an empty set.
class EncodingManager final
{
public:
    // The payload of the question that asks the user for an encoding.
    struct SelectionRequest final
    {
        struct AvailableEncoding final
        {
            StringEncoding encoding;
            QString localizedName; // the display name when the request was made
            bool operator==(const AvailableEncoding&) const = default;
        };

        QUrl url;
        QByteArray data; // the file's whole content, for the preview
        QList<AvailableEncoding> availableEncodings;
        StringEncoding defaultEncoding; // the encoding the question preselects

        bool operator==(const SelectionRequest&) const = default;
    };

    static const EncodingManager& shared();

    // Every encoding of the catalogue. Built once per process.
    QSet<StringEncoding> allEncodings() const;
    // The catalogue in ascending order of display name, compared by Unicode
    // scalar values of the composed names (case-sensitive, no locale).
    QList<StringEncoding> sortedEncodings() const;
    // The encodings that decode the file: the one of its byte-order mark
    // alone when it has one; empty when the file cannot be read.
    QSet<StringEncoding> availableEncodingsForFile(const QUrl& url) const;
    // The encoding whose display name is exactly this text.
    std::optional<StringEncoding> encoding(const QString& displayName) const;

    // The encoding to read the file with: its byte-order mark's, else the
    // UTF-16 or UTF-32 of its NUL pattern, else the default (the given one,
    // else the kit setting) when it decodes the file, else UTF-8 when most of
    // it is valid UTF-8, else the user's choice among those that decode it.
    // None when the file cannot be read, is no text (isNotText), nothing
    // decodes it or the user declined. Reads and decodes
    // the file on a worker thread; asks on the main thread and waits for
    // the answer without a time limit. Call it on the main thread.
    QCoro::Task<std::optional<StringEncoding>> encodingForFile(QUrl url,
                                                              std::optional<StringEncoding> defaultEncoding) const;

    // The display name of an encoding, in the interface language.
    static QString localizedName(StringEncoding encoding);
    // The ICU converter name behind an encoding; none for a code outside the
    // catalogue.
    static std::optional<QByteArray> converterName(StringEncoding encoding);
    // The catalogue's encoding for a converter or IANA name ("UTF-8",
    // "windows-1252"), by ICU's name matching.
    static std::optional<StringEncoding> encodingNamed(const QString& converterName);
    // Strict decoding: none when some byte sequence is not valid in the
    // encoding or the encoding is not in the catalogue. A byte-order mark at
    // the start is not part of the text.
    static std::optional<QString> decode(const QByteArray& data, StringEncoding encoding);
    // The encoding that the content's byte-order mark names.
    static std::optional<StringEncoding> byteOrderMarkEncoding(const QByteArray& data);
    // The encoding that a detector proposes for the content, when it is one
    // of the catalogue.
    static std::optional<StringEncoding> detectedEncoding(const QByteArray& data);

    // UTF-16 (or UTF-32) without a byte-order mark, told by where its NUL
    // bytes stand (the high bytes of Latin characters) and checked by a
    // strict decoding: little- or big-endian. The NUL bytes of UTF-16 stand
    // on one side of the code units and in at least one of every
    // utf16NULShareDivisor of them (and minimumUTF16NULs at least): a stray
    // NUL in an 8-bit text is no pattern. None for content without NUL bytes
    // or of another pattern.
    static std::optional<StringEncoding> nulPatternEncoding(const QByteArray& data);
    static constexpr qsizetype utf16NULShareDivisor = 16;
    // The most a text (a text to convert, a subtitle file) may hold; a larger
    // file is refused by its size before it is read.
    static constexpr qint64 maximumTextSize = TextFile::maximumSize;
    static constexpr qsizetype minimumUTF16NULs = 2;
    // Content that holds NUL bytes but is no UTF-16 or UTF-32: a program, a
    // picture, anything but text.
    static bool isNotText(const QByteArray& data);
    // Whether the file reads and is no text.
    static bool fileIsNotText(const QUrl& url);
    // More valid UTF-8 sequences of two to four bytes than bytes that are
    // not valid UTF-8: a UTF-8 text with a few stray bytes.
    static bool isMostlyUTF8(const QByteArray& data);
    // The text to read in the chosen encoding: the strict decoding, or for
    // mostly-UTF-8 content read as UTF-8, the text with each stray byte
    // replaced by U+FFFD.
    static std::optional<QString> decodeForReading(const QByteArray& data, StringEncoding encoding);

    // The encoding the question preselects among those of the list: the
    // detector's when it names a multi-byte encoding or one of the
    // encodings of the locale's language or the Western ones; else (the
    // detector is unsure, or names an 8-bit encoding of an unrelated
    // script) the first of the list among the language's encodings, then
    // the Western ones (windows-1252, ISO-8859-15, ISO-8859-1), then the
    // detector's, then the first of the list.
    static StringEncoding preselection(const QByteArray& data, const QList<SelectionRequest::AvailableEncoding>& list,
                                       const QLocale& locale = QLocale());
    // The encodings a text of the locale's language is likely in, most
    // likely first, then the Western ones.
    static QList<StringEncoding> preferredEncodings(const QLocale& locale);
    // Whether the encoding takes more than one byte for some characters.
    static bool isMultiByte(StringEncoding encoding);

private:
    EncodingManager() = default;
    static QList<SelectionRequest::AvailableEncoding> questionList(const QSet<StringEncoding>& encodings);
};

inline size_t qHash(const EncodingManager::SelectionRequest::AvailableEncoding& entry, size_t seed = 0)
{
    return qHashMulti(seed, entry.encoding, entry.localizedName);
}

inline size_t qHash(const EncodingManager::SelectionRequest& request, size_t seed = 0)
{
    size_t hash = qHashMulti(seed, request.url, request.data);
    for (const auto& entry : request.availableEncodings)
        hash = qHash(entry, hash);
    return qHash(request.defaultEncoding, hash);
}
