#pragma once

#include "HVCore/HelpBook/HelpBookArticle.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

// A named, ordered run of articles, made by a book's grouping or by
// decoding. The name is absent for the articles that belong to no group.
struct HelpBookArticleGroup final
{
    std::optional<QString> name;
    QList<HelpBookArticle> articles;

    // Throws HelpBookError when the object is not a group object.
    static HelpBookArticleGroup fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const HelpBookArticleGroup& left, const HelpBookArticleGroup& right);

private:
    friend class HelpBook;
    HelpBookArticleGroup(std::optional<QString> name, QList<HelpBookArticle> articles)
        : name(std::move(name)), articles(std::move(articles))
    {
    }
};

size_t qHash(const HelpBookArticleGroup& group, size_t seed = 0);
