/*
 * Creates support requests, converts them to and from JSON and holds the pending one. The public
 * constructor draws a new id, while decoding uses the private one to keep the stored id, so a
 * decoded request equals the encoded one. The environment key at the end falls back to an inert
 * binding.
 */
#include "HVCoreUI/Support/SupportRequest.h"

#include <QHashFunctions>

SupportRequest::SupportRequest(QString supportSectionID, std::optional<QString> message)
    : SupportRequest(QUuid::createUuid(), std::move(supportSectionID), std::move(message))
{
}

SupportRequest::SupportRequest(QUuid id, QString supportSectionID, std::optional<QString> message)
    : id(id), supportSectionID(std::move(supportSectionID)), message(std::move(message))
{
}

QJsonObject SupportRequest::encoded() const
{
    QJsonObject object{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                       {QStringLiteral("supportSectionID"), supportSectionID}};
    if (message)
        object.insert(QStringLiteral("message"), *message);
    return object;
}

std::optional<SupportRequest> SupportRequest::decoded(const QJsonObject& object)
{
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue section = object.value(QStringLiteral("supportSectionID"));
    if (!id.isString() || !section.isString())
        return std::nullopt;
    // Parsing ignores letter case, so the upper-case id from encoded() reads back. Text that is no
    // UUID gives a null id, which is refused.
    const QUuid uuid = QUuid::fromString(id.toString());
    if (uuid.isNull())
        return std::nullopt;
    const QJsonValue message = object.value(QStringLiteral("message"));
    // A message of another type, such as a number, fails the whole request instead of being
    // dropped.
    if (!message.isUndefined() && !message.isNull() && !message.isString())
        return std::nullopt;
    return SupportRequest(uuid, section.toString(), message.isString() ? std::optional(message.toString()) : std::nullopt);
}

// Handed out by reference so that callers can both set and clear it; a new request replaces one
// not yet taken.
std::optional<SupportRequest>& SupportRequest::current()
{
    static std::optional<SupportRequest> request;
    return request;
}

size_t qHash(const SupportRequest& request, size_t seed)
{
    // The 0 or 1 tells whether a message follows, so that no message and an empty one, which are
    // unequal, feed the hash differently.
    if (!request.message)
        return qHashMulti(seed, request.id, request.supportSectionID, 0);
    return qHashMulti(seed, request.id, request.supportSectionID, 1, *request.message);
}

namespace HV::Environment {

const Key<SupportSectionIdentifierBinding> selectedSupportSectionIdentifierKey{
    "selectedSupportSectionIdentifier", [](const QWidget*) {
        return SupportSectionIdentifierBinding([] { return std::optional<QString>(); }, [](const std::optional<QString>&) {});
    }};

SupportSectionIdentifierBinding selectedSupportSectionIdentifier(const QWidget* widget)
{
    return value(widget, selectedSupportSectionIdentifierKey);
}

} // namespace HV::Environment
