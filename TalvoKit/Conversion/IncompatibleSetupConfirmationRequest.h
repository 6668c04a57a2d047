#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// A yes/no question about a setup that the output cannot honour; the answer
// true means go on. Equal when all fields are equal.
struct IncompatibleSetupConfirmationRequest final
{
    QUrl url;                  // the file the question is about
    QString message;           // the question
    QString additionalInformation;
    // When set, the interface offers to stop asking this question and then
    // answers it with true by itself.
    std::optional<QString> suppressionIdentifier;
    // The side files that the answer true leaves out of the output, when
    // that is all it costs (the file itself converts as asked); empty for
    // every other question. A run without anybody to ask may say yes.
    QList<QUrl> sideFilesLeftOut;
    // Those side files are there, but this user may not read them.
    bool sideFilesUnreadable = false;
    // Else why they are left out, in words after "it" ("is larger than
    // 50 MB"); empty when FFmpeg could not read them.
    QString sideFilesReason{};
    // The side file whose cues the answer true leaves out (the file and
    // its other cues are kept), and each cue's timing; empty for every
    // other question.
    QUrl cuesFile{};
    QStringList cuesLeftOut{};

    bool operator==(const IncompatibleSetupConfirmationRequest&) const = default;
};

inline size_t qHash(const IncompatibleSetupConfirmationRequest& request, size_t seed = 0)
{
    return qHashMulti(seed, request.url, request.message, request.additionalInformation,
                      request.suppressionIdentifier.value_or(QString()), request.suppressionIdentifier.has_value(),
                      request.sideFilesLeftOut, request.sideFilesUnreadable, request.sideFilesReason, request.cuesFile,
                      request.cuesLeftOut);
}
