#pragma once

#include "HVCore/HelpBook/HelpBookArticle.h"
#include "HVCore/HelpBook/HelpBookArticleGroup.h"
#include "HVCore/HelpBook/HelpBookConfiguration.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <optional>

// A help book: the folder of JSON files that holds it, its articles, its
// configuration and the grouped, ordered articles that a reader sees.
//
// The folder holds "index.json" (the configuration) and one "<identifier>.json"
// per article; other entries (pictures) are not read by the book. Only the
// folder's own entries are looked at, never those of sub-folders.
//
// A plain value: copies are independent, and books compare and hash by their
// whole content. groupedArticles() follows every change of articles or
// configuration, except in a decoded book until its first change. Nothing is
// watched on disk. All operations are synchronous and block on file access.
class HelpBook final
{
public:
    // The most an article file or the index may hold; a larger file is
    // refused by its size before it is read.
    static constexpr qint64 maximumFileSize = qint64(4) * 1024 * 1024;

    // Loads the book in the folder. All or nothing: throws HelpBookError with
    // the failed step's error (index file, folder listing, any one article
    // file).
    explicit HelpBook(const QUrl& baseURL);
    HelpBook(QUrl baseURL, QList<HelpBookArticle> articles, HelpBookConfiguration configuration);

    // Writes "index.json" and one file per article, then deletes the article
    // files of articles that no longer exist; files of other extensions stay.
    // Throws HelpBookError. Before anything is written it refuses an
    // identifier or image name that is not one plain file name, an article
    // named "index", and two articles with one identifier; a write that fails
    // later stops the save where it is, and nothing is deleted then.
    void save() const;

    const QUrl& id() const { return m_baseURL; }
    const QUrl& baseURL() const { return m_baseURL; }
    const QList<HelpBookArticle>& articles() const { return m_articles; }
    const HelpBookConfiguration& configuration() const { return m_configuration; }
    // Ungrouped articles first, then the listed groups in configuration order,
    // then the groups that articles name but the configuration does not list,
    // in text order; articles within a group in article order (stable).
    const QList<HelpBookArticleGroup>& groupedArticles() const { return m_groupedArticles; }

    void setArticles(QList<HelpBookArticle> articles);
    void setConfiguration(HelpBookConfiguration configuration);
    // Changes in place, followed by the regrouping.
    void modifyArticles(const std::function<void(QList<HelpBookArticle>&)>& change);
    void modifyConfiguration(const std::function<void(HelpBookConfiguration&)>& change);

    // The picture that an image item names, in the book's folder; nothing when
    // the name is not one plain file name, so that no picture is read from
    // outside the folder.
    std::optional<QUrl> imageURL(const QString& imageName) const;

    // A name that is one file name inside a folder: not empty, without "/",
    // "\", "..", NUL, and not beginning with ".".
    static bool isPlainFileName(const QString& name);

    // The book's own encoded form: "baseURL", "articles", "configuration" and
    // "groupedArticles", all required; decoded groups are kept as they are.
    static HelpBook fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const HelpBook& left, const HelpBook& right);

private:
    HelpBook() = default;
    void regroup();

    QUrl m_baseURL;
    QList<HelpBookArticle> m_articles;
    HelpBookConfiguration m_configuration;
    QList<HelpBookArticleGroup> m_groupedArticles;
};

size_t qHash(const HelpBook& book, size_t seed = 0);
