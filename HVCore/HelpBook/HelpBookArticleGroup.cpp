/*
 * Decodes, encodes, compares and hashes one group of articles, leaving the work on each article to
 * HelpBookArticle.
 */
#include "HVCore/HelpBook/HelpBookArticleGroup.h"

#include "HVCore/HelpBook/HelpBookJSON.h"
#include "HVCore/HelpBook/HelpBookString.h"

#include <QHash>
#include <QJsonArray>

// Keeps the articles in stored order, without sorting them or matching their group names against
// the group's own.
HelpBookArticleGroup HelpBookArticleGroup::fromJson(const QJsonObject& object)
{
    std::optional<QString> name = HelpBookJSON::optionalString(object, QStringLiteral("name"));
    QList<HelpBookArticle> articles;
    const QString articlesKey = QStringLiteral("articles");
    for (const QJsonValue& element : HelpBookJSON::array(object, articlesKey))
        articles.append(HelpBookArticle::fromJson(HelpBookJSON::objectElement(element, articlesKey)));
    return HelpBookArticleGroup(std::move(name), std::move(articles));
}

QJsonObject HelpBookArticleGroup::toJson() const
{
    QJsonArray articleArray;
    for (const HelpBookArticle& article : articles)
        articleArray.append(article.toJson());
    QJsonObject object{{QStringLiteral("articles"), articleArray}};
    // A missing key stands for the group of articles that belong to none, which differs from a
    // group with an empty name.
    if (name)
        object.insert(QStringLiteral("name"), *name);
    return object;
}

bool operator==(const HelpBookArticleGroup& left, const HelpBookArticleGroup& right)
{
    return HelpBookString::equal(left.name, right.name) && left.articles == right.articles;
}

// Mixes in the name and then the articles in order, so it agrees with operator==, for which the
// order counts too.
size_t qHash(const HelpBookArticleGroup& group, size_t seed)
{
    seed = HelpBookString::hash(group.name, seed);
    seed = HelpBookString::combine(seed, qHash(group.articles.size()));
    for (const HelpBookArticle& article : group.articles)
        seed = HelpBookString::combine(seed, qHash(article));
    return seed;
}
