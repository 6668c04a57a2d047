#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

// One article of a help book: a titled, ordered list of content items. A
// plain value; texts compare by the rules of HelpBookString (canonically
// equivalent texts are equal).
struct HelpBookArticle final
{
    // The kinds of content item, in declaration order.
    enum class ItemType {
        header,        // the text of a heading
        sectionHeader, // a section heading; the viewer offers these as places to jump to
        paragraph,     // the text of a paragraph
        image,         // the file name of a picture in the book's folder
        link,          // the link's text; the target is in additionalPayload
        list,          // one bulleted entry; leading tabs give its nesting depth
        codeblock,     // a block of code, shown in a monospaced font
    };

    static constexpr std::array<ItemType, 7> allItemTypes{
        ItemType::header, ItemType::sectionHeader, ItemType::paragraph, ItemType::image,
        ItemType::link,   ItemType::list,          ItemType::codeblock};
    static QString rawValue(ItemType type);
    // The case whose raw value is exactly the text (letter case included).
    static std::optional<ItemType> itemType(const QString& rawValue);

    struct Item final
    {
        Item() = default;
        Item(ItemType type, QString value, qint64 indentationLevel = 0);

        ItemType type = ItemType::paragraph;
        QString value;
        // A second text; link items keep their target (a web address or an
        // article identifier) here.
        std::optional<QString> additionalPayload;
        // Stored, compared and written; no operation gives it meaning.
        qint64 indentationLevel = 0;

        // Throws HelpBookError when the object is not an item object.
        static Item fromJson(const QJsonObject& object);
        QJsonObject toJson() const;

        friend bool operator==(const Item& left, const Item& right);
    };

    HelpBookArticle() = default;
    // The identifier is the name in lower case (full Unicode mapping) with
    // each space replaced by "_": "Getting Started" gives "getting_started".
    HelpBookArticle(const QString& name, QList<Item> items, qint64 index,
                    std::optional<QString> groupName = std::nullopt);
    // All fields as given.
    HelpBookArticle(QString identifier, QString name, QList<Item> items, qint64 index,
                    std::optional<QString> groupName);

    static QString identifierForName(const QString& name);

    // The target of links and the stem of the article's file name.
    QString identifier;
    // The title shown in article lists.
    QString name;
    QList<Item> items;
    // The place among the articles of its group.
    qint64 index = 0;
    // Absent: the article belongs to no group. The empty text is a group
    // name like any other.
    std::optional<QString> groupName;

    const QString& id() const { return identifier; }

    // Throws HelpBookError when the object is not an article object.
    static HelpBookArticle fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const HelpBookArticle& left, const HelpBookArticle& right);

    // Article order: by index, then by name. Articles equal in both are
    // neither before nor after each other, whatever their other fields.
    friend bool operator<(const HelpBookArticle& left, const HelpBookArticle& right);
    friend bool operator>(const HelpBookArticle& left, const HelpBookArticle& right) { return right < left; }
    friend bool operator<=(const HelpBookArticle& left, const HelpBookArticle& right) { return !(right < left); }
    friend bool operator>=(const HelpBookArticle& left, const HelpBookArticle& right) { return !(left < right); }
};

size_t qHash(const HelpBookArticle::Item& item, size_t seed = 0);
size_t qHash(const HelpBookArticle& article, size_t seed = 0);

namespace HelpBookString {
// Optional texts: equal when both are absent or both hold equal texts.
bool equal(const std::optional<QString>& left, const std::optional<QString>& right);
size_t hash(const std::optional<QString>& text, size_t seed);
} // namespace HelpBookString
