/*
 * Implements the article value: its content items, their JSON form, and the equality, order and
 * hash that go with them. Decoding runs from the article down to each item, and encoding takes the
 * same path back. Texts are compared and hashed through HelpBookString, whose overloads for
 * optional texts are defined here and serve the group type as well. The order decides how a book
 * sorts the articles within a group.
 */
#include "HVCore/HelpBook/HelpBookArticle.h"

#include "HVCore/HelpBook/HelpBookError.h"
#include "HVCore/HelpBook/HelpBookJSON.h"
#include "HVCore/HelpBook/HelpBookString.h"

#include <QHash>
#include <QJsonArray>

#include <utility>

namespace HelpBookString {

bool equal(const std::optional<QString>& left, const std::optional<QString>& right)
{
    if (left.has_value() != right.has_value())
        return false;
    // Both are present or both absent by now, so testing one is enough. The inner call has to find
    // the overload for plain texts. Without it in scope the texts would convert back to optionals
    // and the function would call itself without end.
    return !left || equal(*left, *right);
}

// The presence flag is mixed in first, so an absent text and an empty one feed different input to
// the hash, just as equal tells them apart.
size_t hash(const std::optional<QString>& text, size_t seed)
{
    seed = combine(seed, qHash(text.has_value()));
    return text ? combine(seed, hash(*text)) : seed;
}

} // namespace HelpBookString

// These names are the stored form of an item's type, written by toJson and looked up by itemType.
// Changing one makes files that hold the old name fail to decode.
QString HelpBookArticle::rawValue(ItemType type)
{
    switch (type) {
    case ItemType::header:
        return QStringLiteral("header");
    case ItemType::sectionHeader:
        return QStringLiteral("sectionHeader");
    case ItemType::paragraph:
        return QStringLiteral("paragraph");
    case ItemType::image:
        return QStringLiteral("image");
    case ItemType::link:
        return QStringLiteral("link");
    case ItemType::list:
        return QStringLiteral("list");
    case ItemType::codeblock:
        return QStringLiteral("codeblock");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

// Searches allItemTypes through rawValue, so there is one table of names to maintain. A new kind
// needs an entry in both, or its items could be written but not read back.
std::optional<HelpBookArticle::ItemType> HelpBookArticle::itemType(const QString& rawValue)
{
    for (const ItemType type : allItemTypes) {
        // Qualified because the parameter rawValue hides the function of that name.
        if (HelpBookArticle::rawValue(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

HelpBookArticle::Item::Item(ItemType type, QString value, qint64 indentationLevel)
    : type(type), value(std::move(value)), indentationLevel(indentationLevel)
{
}

HelpBookArticle::Item HelpBookArticle::Item::fromJson(const QJsonObject& object)
{
    Item item;
    const QString typeText = HelpBookJSON::string(object, QStringLiteral("type"));
    const std::optional<ItemType> type = itemType(typeText);
    // An unknown kind is an error rather than a default such as paragraph, and it fails the whole
    // article.
    if (!type)
        throw HelpBookError(HelpBookError::Kind::dataCorrupted,
                            QStringLiteral("Cannot initialize ItemType from invalid String value %1.").arg(typeText));
    item.type = *type;
    item.value = HelpBookJSON::string(object, QStringLiteral("value"));
    item.additionalPayload = HelpBookJSON::optionalString(object, QStringLiteral("additionalPayload"));
    item.indentationLevel = HelpBookJSON::integer(object, QStringLiteral("indentationLevel"));
    return item;
}

QJsonObject HelpBookArticle::Item::toJson() const
{
    QJsonObject object{{QStringLiteral("type"), rawValue(type)},
                       {QStringLiteral("value"), value},
                       {QStringLiteral("indentationLevel"), indentationLevel}};
    // The key is left out when there is no payload, while an empty payload is written as an empty
    // text, which keeps the two apart in the file.
    if (additionalPayload)
        object.insert(QStringLiteral("additionalPayload"), *additionalPayload);
    return object;
}

bool operator==(const HelpBookArticle::Item& left, const HelpBookArticle::Item& right)
{
    return left.type == right.type && HelpBookString::equal(left.value, right.value)
           && HelpBookString::equal(left.additionalPayload, right.additionalPayload)
           && left.indentationLevel == right.indentationLevel;
}

// Covers the fields that operator== compares. The texts go through HelpBookString::hash, since a
// plain QString hash could differ for spellings that compare equal.
size_t qHash(const HelpBookArticle::Item& item, size_t seed)
{
    seed = HelpBookString::combine(seed, qHash(HelpBookArticle::rawValue(item.type)));
    seed = HelpBookString::combine(seed, HelpBookString::hash(item.value));
    seed = HelpBookString::hash(item.additionalPayload, seed);
    return HelpBookString::combine(seed, qHash(item.indentationLevel));
}

// The identifier is derived once, here. Assigning another name later does not change it, so links
// and the file name stay as they were.
HelpBookArticle::HelpBookArticle(const QString& name, QList<Item> items, qint64 index, std::optional<QString> groupName)
    : identifier(identifierForName(name)), name(name), items(std::move(items)), index(index),
      groupName(std::move(groupName))
{
}

HelpBookArticle::HelpBookArticle(QString identifier, QString name, QList<Item> items, qint64 index,
                                 std::optional<QString> groupName)
    : identifier(std::move(identifier)), name(std::move(name)), items(std::move(items)), index(index),
      groupName(std::move(groupName))
{
}

// Only the ordinary space is replaced, while tabs and other characters stay. Different names can
// meet in one identifier: "My Page" and "my page" both give "my_page", and HelpBook::save refuses
// two such articles. A name with a slash keeps it, which save refuses too.
QString HelpBookArticle::identifierForName(const QString& name)
{
    QString identifier = HelpBookString::lowercased(name);
    identifier.replace(QChar(u' '), QChar(u'_'));
    return identifier;
}

// Items keep the order of the array, which is the reading order. The identifier is taken as stored
// and not recomputed from the name.
HelpBookArticle HelpBookArticle::fromJson(const QJsonObject& object)
{
    HelpBookArticle article;
    article.identifier = HelpBookJSON::string(object, QStringLiteral("identifier"));
    article.name = HelpBookJSON::string(object, QStringLiteral("name"));
    const QString itemsKey = QStringLiteral("items");
    for (const QJsonValue& element : HelpBookJSON::array(object, itemsKey))
        article.items.append(Item::fromJson(HelpBookJSON::objectElement(element, itemsKey)));
    article.index = HelpBookJSON::integer(object, QStringLiteral("index"));
    article.groupName = HelpBookJSON::optionalString(object, QStringLiteral("groupName"));
    return article;
}

QJsonObject HelpBookArticle::toJson() const
{
    QJsonArray itemArray;
    for (const Item& item : items)
        itemArray.append(item.toJson());
    QJsonObject object{{QStringLiteral("identifier"), identifier},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("items"), itemArray},
                       {QStringLiteral("index"), index}};
    // Without a group the key is omitted. Writing an empty text instead would put the article into
    // the group with the empty name when it is read back.
    if (groupName)
        object.insert(QStringLiteral("groupName"), *groupName);
    return object;
}

bool operator==(const HelpBookArticle& left, const HelpBookArticle& right)
{
    return HelpBookString::equal(left.identifier, right.identifier) && HelpBookString::equal(left.name, right.name)
           && left.items == right.items && left.index == right.index
           && HelpBookString::equal(left.groupName, right.groupName);
}

// Index 1 "Zoom" comes before index 2 "Albums", and with equal indexes the name decides. It has to
// stay a strict order, false for two articles equal in both, because HelpBook sorts with it
// through std::stable_sort.
bool operator<(const HelpBookArticle& left, const HelpBookArticle& right)
{
    if (left.index != right.index)
        return left.index < right.index;
    return HelpBookString::less(left.name, right.name);
}

size_t qHash(const HelpBookArticle& article, size_t seed)
{
    seed = HelpBookString::combine(seed, HelpBookString::hash(article.identifier));
    seed = HelpBookString::combine(seed, HelpBookString::hash(article.name));
    seed = HelpBookString::combine(seed, qHash(article.items.size()));
    for (const HelpBookArticle::Item& item : article.items)
        seed = HelpBookString::combine(seed, qHash(item));
    seed = HelpBookString::combine(seed, qHash(article.index));
    // The optional overload takes the running seed itself, so no outer combine is needed.
    return HelpBookString::hash(article.groupName, seed);
}
