/*
 * Converts an anchor to and from JSON, and compares and hashes it. Equality and hashing cover the
 * same two fields and use HelpBookString for the identifier, so a change to one needs the matching
 * change to the other, or equal anchors could land in different hash buckets.
 */
#include "HVCoreUI/HelpBook/HelpBookAnchor.h"

#include "HVCore/HelpBook/HelpBookError.h"
#include "HVCore/HelpBook/HelpBookString.h"

#include <QJsonValue>

QJsonObject HelpBookAnchor::toJson() const
{
    QJsonObject object;
    if (articleIdentifier)
        object.insert(QStringLiteral("articleIdentifier"), *articleIdentifier);
    object.insert(QStringLiteral("helpBook"), helpBook.toJson());
    return object;
}

HelpBookAnchor HelpBookAnchor::fromJson(const QJsonObject& object)
{
    std::optional<QString> identifier;
    const QJsonValue identifierValue = object.value(QStringLiteral("articleIdentifier"));
    if (identifierValue.isString())
        identifier = identifierValue.toString();
    else if (!identifierValue.isUndefined() && !identifierValue.isNull())
        throw HelpBookError(HelpBookError::Kind::typeMismatch, QStringLiteral("articleIdentifier is not a text"));
    const QJsonValue book = object.value(QStringLiteral("helpBook"));
    // Only an absent key counts as missing; a null book falls to the next test and is reported as
    // a wrong type.
    if (book.isUndefined())
        throw HelpBookError(HelpBookError::Kind::keyNotFound, QStringLiteral("helpBook is missing"));
    if (!book.isObject())
        throw HelpBookError(HelpBookError::Kind::typeMismatch, QStringLiteral("helpBook is not a record"));
    return HelpBookAnchor(HelpBook::fromJson(book.toObject()), std::move(identifier));
}

bool operator==(const HelpBookAnchor& left, const HelpBookAnchor& right)
{
    return HelpBookString::equal(left.articleIdentifier, right.articleIdentifier) && left.helpBook == right.helpBook;
}

size_t qHash(const HelpBookAnchor& anchor, size_t seed)
{
    // Mixing in 1 or 0 first lets an absent identifier hash differently from an empty one.
    size_t hash = HelpBookString::combine(seed, anchor.articleIdentifier ? 1 : 0);
    if (anchor.articleIdentifier)
        hash = HelpBookString::hash(*anchor.articleIdentifier, hash);
    return HelpBookString::combine(hash, qHash(anchor.helpBook, 0));
}
