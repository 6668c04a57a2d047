#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

// A yes/no question about a setup that the output cannot honour; the answer
// true means go on. Equal when all four fields are equal.
struct IncompatibleSetupConfirmationRequest final
{
    QUrl url;                  // the file the question is about
    QString message;           // the question
    QString additionalInformation;
    // When set, the interface offers to stop asking this question and then
    // answers it with true by itself.
    std::optional<QString> suppressionIdentifier;

    bool operator==(const IncompatibleSetupConfirmationRequest&) const = default;
};

inline size_t qHash(const IncompatibleSetupConfirmationRequest& request, size_t seed = 0)
{
    return qHashMulti(seed, request.url, request.message, request.additionalInformation,
                      request.suppressionIdentifier.value_or(QString()), request.suppressionIdentifier.has_value());
}
