/*
 * Loads, saves, regroups and encodes a help book kept as a folder of JSON files. Loading decodes
 * the index first, then the other JSON entries of the folder, and ends in regroup, which derives
 * the reader's view from the articles and the configuration. The setters and modifiers end in
 * regroup too, while fromJson takes its groups from the object. Saving checks the articles, lists
 * the files already there, writes the new ones and only then deletes those left over. The free
 * helpers turn file and decoding failures into HelpBookError with the path concerned.
 */
#include "HVCore/HelpBook/HelpBook.h"

#include "HVCore/HelpBook/HelpBookError.h"
#include "HVCore/HelpBook/HelpBookJSON.h"
#include "HVCore/HelpBook/HelpBookString.h"
#include "HVCore/Foundation/RegularFileReading.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

namespace {

// Holds the configuration, not an article. Loading and saving both leave it out when they collect
// article files, and no article may take its name.
const QString indexFileName = QStringLiteral("index.json");

// toLocalFile gives a path only for a file URL and an empty text for other schemes.
QString folderPath(const QUrl& baseURL)
{
    return baseURL.toLocalFile();
}

// The extension as a file name has it: after the last ".", when that dot does
// not begin the name.
bool hasJSONExtension(const QString& fileName)
{
    // "a.b.json" has its last dot at 3 and passes. ".json" has it at 0 and a name without a dot
    // gives -1, so both fail. The comparison respects letter case, so "intro.JSON" is not an
    // article file.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && QStringView(fileName).mid(dot + 1) == QLatin1String("json");
}

// Every entry of the folder itself, hidden ones included, in the order the
// file system gives them.
QStringList listFolder(const QString& path)
{
    const std::filesystem::path folder(QFile::encodeName(path).toStdString());
    std::error_code error;
    // The error_code forms of the constructor and of increment keep the library from throwing its
    // own exception for a failed listing. A failure at the start or midway ends the loop and is
    // reported below, so a partial list is never returned.
    std::filesystem::directory_iterator iterator(folder, error);
    QStringList names;
    for (; !error && iterator != std::filesystem::directory_iterator(); iterator.increment(error))
        names.append(QFile::decodeName(QByteArray::fromStdString(iterator->path().filename().string())));
    if (error)
        throw HelpBookError(HelpBookError::Kind::folderListing, QString::fromStdString(error.message()), path);
    return names;
}

// Only a regular file is read, and only up to the size an article or the
// index can sensibly have: a FIFO or device in the book never blocks it.
QByteArray readFile(const QString& path)
{
    try {
        return HV::RegularFileReading::readAll(path, HelpBook::maximumFileSize, QStringLiteral("a help article"));
    } catch (const HV::RegularFileReading::Error& error) {
        // Translated so that callers have one error type to catch, now with the path.
        throw HelpBookError(HelpBookError::Kind::fileReading, error.errorDescription(), path);
    }
}

// QSaveFile writes to a temporary file and puts it in place of the target on commit. The
// conditions run in order, so a failed open or a short write never reaches commit, and a file
// already at the path keeps its old content.
void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw HelpBookError(HelpBookError::Kind::fileWriting, file.errorString(), path);
}

QJsonObject decodeFile(const QString& path)
{
    // Read outside the try block because readFile's errors already carry the path. Errors from
    // parsing the bytes get it in the catch below.
    const QByteArray data = readFile(path);
    try {
        return HelpBookJSON::objectFromData(data);
    } catch (const HelpBookError& error) {
        throw HelpBookError(error.kind(), error.errorDescription(), path);
    }
}

// A file's identity, so that files are matched as the file system sees them
// rather than by the letters of their paths.
using FileIdentity = std::pair<dev_t, ino_t>;

// Follows symbolic links, as stat does. Nothing is returned when the path cannot be examined, for
// example because no file is there.
std::optional<FileIdentity> identity(const QString& path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed.
    return FileIdentity(status.st_dev, status.st_ino);
}

// Stability matters because articles with the same index and name count as neither before nor
// after each other. They keep the order they have in the book, so regrouping gives a repeatable
// result.
void sortArticles(QList<HelpBookArticle>& articles)
{
    std::stable_sort(articles.begin(), articles.end(),
                     [](const HelpBookArticle& left, const HelpBookArticle& right) { return left < right; });
}

// What save() refuses before it writes anything.
void checkArticlesForSaving(const QList<HelpBookArticle>& articles, const QString& folder)
{
    QSet<QString> identifiers;
    for (const HelpBookArticle& article : articles) {
        // The second test refuses the identifier "index", whose file would replace the
        // configuration. The first also refuses an empty identifier, whose file ".json" would not
        // be recognised as an article when the book is loaded.
        if (!HelpBook::isPlainFileName(article.identifier)
            || article.identifier + QStringLiteral(".json") == indexFileName)
            throw HelpBookError(HelpBookError::Kind::invalidFileName,
                                QStringLiteral("The article identifier \"%1\" cannot name a file of the help book.")
                                    .arg(article.identifier),
                                folder);
        if (identifiers.contains(article.identifier))
            throw HelpBookError(HelpBookError::Kind::duplicateIdentifier,
                                QStringLiteral("Two articles have the identifier \"%1\".").arg(article.identifier),
                                folder);
        identifiers.insert(article.identifier);
        for (const HelpBookArticle::Item& item : article.items) {
            // Only image items name a file in the folder, so the values of other kinds are not
            // checked.
            if (item.type == HelpBookArticle::ItemType::image && !HelpBook::isPlainFileName(item.value))
                throw HelpBookError(HelpBookError::Kind::invalidFileName,
                                    QStringLiteral("The image name \"%1\" of the article \"%2\" is not a file "
                                                   "name in the help book's folder.")
                                        .arg(item.value, article.identifier),
                                    folder);
        }
    }
}

} // namespace

HelpBook::HelpBook(const QUrl& baseURL) : m_baseURL(baseURL)
{
    const QDir folder(folderPath(baseURL));
    // Decoded first, so a folder without a readable index fails before any article is read.
    m_configuration = HelpBookConfiguration::fromJson(decodeFile(folder.filePath(indexFileName)));
    const QStringList entries = listFolder(folder.path());
    for (const QString& entry : entries) {
        // The index has the article extension as well and has to be excluded by name.
        if (!hasJSONExtension(entry) || entry == indexFileName)
            continue;
        const QString path = folder.filePath(entry);
        try {
            m_articles.append(HelpBookArticle::fromJson(decodeFile(path)));
        } catch (const HelpBookError& error) {
            // Errors from HelpBookArticle::fromJson arise after the file is decoded, outside
            // decodeFile, so the path is attached here. One bad file ends the loading and no book
            // is constructed.
            throw HelpBookError(error.kind(), error.errorDescription(), path);
        }
    }
    regroup();
}

// Touches no file. The folder is first used by save, and the groups are computed from the lists
// given.
HelpBook::HelpBook(QUrl baseURL, QList<HelpBookArticle> articles, HelpBookConfiguration configuration)
    : m_baseURL(std::move(baseURL)), m_articles(std::move(articles)), m_configuration(std::move(configuration))
{
    regroup();
}

void HelpBook::save() const
{
    const QDir folder(folderPath(m_baseURL));
    checkArticlesForSaving(m_articles, folder.path());

    // Listed before anything is written, so the candidates for deletion are just the article files
    // that were there beforehand. A folder that cannot be listed also stops the save before its
    // first write.
    QStringList previousArticleFiles;
    for (const QString& entry : listFolder(folder.path())) {
        if (hasJSONExtension(entry) && entry != indexFileName)
            previousArticleFiles.append(folder.filePath(entry));
    }

    writeFile(folder.filePath(indexFileName), HelpBookJSON::dataFromObject(m_configuration.toJson()));

    std::set<FileIdentity> writtenFiles;
    for (const HelpBookArticle& article : m_articles) {
        const QString path = folder.filePath(article.identifier + QStringLiteral(".json"));
        writeFile(path, HelpBookJSON::dataFromObject(article.toJson()));
        // Taken after the write, because committing puts a new file in place and the identity of
        // the earlier one would no longer match.
        if (const std::optional<FileIdentity> written = identity(path))
            writtenFiles.insert(*written);
    }

    // A file found before the save is kept when it is now one of the written
    // files (on a file system that ignores case, "Intro.json" is the file
    // written for "intro").
    for (const QString& path : std::as_const(previousArticleFiles)) {
        // Looked up now rather than when the folder was listed, since the writes may have replaced
        // the file. With "intro.json" and "old.json" found before and only "intro" in the book,
        // "intro.json" matches a written file and stays, while "old.json" is removed.
        const std::optional<FileIdentity> current = identity(path);
        if (current && writtenFiles.contains(*current))
            continue;
        QFile::remove(path);
    }
}

void HelpBook::setArticles(QList<HelpBookArticle> articles)
{
    m_articles = std::move(articles);
    regroup();
}

void HelpBook::setConfiguration(HelpBookConfiguration configuration)
{
    m_configuration = std::move(configuration);
    regroup();
}

// The callback works on the book's own list, not on a copy. Regrouping runs once after it returns,
// however many edits it made, so groupedArticles() read from inside the callback still shows the
// earlier grouping.
void HelpBook::modifyArticles(const std::function<void(QList<HelpBookArticle>&)>& change)
{
    change(m_articles);
    regroup();
}

void HelpBook::modifyConfiguration(const std::function<void(HelpBookConfiguration&)>& change)
{
    change(m_configuration);
    regroup();
}

// Builds the URL from the name alone. Whether the picture exists is not checked.
std::optional<QUrl> HelpBook::imageURL(const QString& imageName) const
{
    if (!isPlainFileName(imageName))
        return std::nullopt;
    return QUrl::fromLocalFile(QDir(folderPath(m_baseURL)).filePath(imageName));
}

// Shared by save and imageURL, so a name accepted for saving also gives a picture URL. "photo.png"
// passes, while "../photo.png", ".photo.png" and "img/photo.png" do not. Two dots in a row are
// refused anywhere, so "a..b.png" fails too.
bool HelpBook::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String("..")) && !name.contains(QChar(0));
}

// Rebuilds the groups from nothing and assigns them at the end. With article A in "Tips", B in no
// group, C in "Extras" and only "Tips" configured, the result is the unnamed group with B, then
// "Tips" with A, then "Extras" with C.
void HelpBook::regroup()
{
    QList<HelpBookArticleGroup> groups;

    QList<HelpBookArticle> ungrouped;
    for (const HelpBookArticle& article : std::as_const(m_articles)) {
        if (!article.groupName)
            ungrouped.append(article);
    }
    if (!ungrouped.isEmpty()) {
        sortArticles(ungrouped);
        groups.append(HelpBookArticleGroup(std::nullopt, std::move(ungrouped)));
    }

    // Collects the articles whose group name equals the given one by HelpBookString's rules. The
    // group carries the spelling passed in, which for a listed group is the configuration's. A
    // name without articles adds no group, so readers never see an empty one.
    const auto appendGroup = [&](const QString& name) {
        QList<HelpBookArticle> members;
        for (const HelpBookArticle& article : std::as_const(m_articles)) {
            if (article.groupName && HelpBookString::equal(*article.groupName, name))
                members.append(article);
        }
        if (members.isEmpty())
            return;
        sortArticles(members);
        groups.append(HelpBookArticleGroup(name, std::move(members)));
    };

    for (const QString& name : std::as_const(m_configuration.groupNames))
        appendGroup(name);

    QStringList unlisted;
    for (const HelpBookArticle& article : std::as_const(m_articles)) {
        if (!article.groupName)
            continue;
        const QString& name = *article.groupName;
        // Compared through HelpBookString because a plain QString lookup would treat canonically
        // equivalent spellings as different names and list one group twice. The first spelling met
        // among the articles is the one kept.
        const auto sameName = [&](const QString& other) { return HelpBookString::equal(name, other); };
        if (std::none_of(m_configuration.groupNames.cbegin(), m_configuration.groupNames.cend(), sameName)
            && std::none_of(unlisted.cbegin(), unlisted.cend(), sameName))
            unlisted.append(name);
    }
    std::sort(unlisted.begin(), unlisted.end(), HelpBookString::less);
    for (const QString& name : std::as_const(unlisted))
        appendGroup(name);

    m_groupedArticles = std::move(groups);
}

// Does not call regroup, which would replace the decoded groups with computed ones. Any error from
// a part ends the decoding, so no half-filled book is returned.
HelpBook HelpBook::fromJson(const QJsonObject& object)
{
    HelpBook book;
    book.m_baseURL = QUrl(HelpBookJSON::string(object, QStringLiteral("baseURL")));
    const QString articlesKey = QStringLiteral("articles");
    for (const QJsonValue& element : HelpBookJSON::array(object, articlesKey))
        book.m_articles.append(HelpBookArticle::fromJson(HelpBookJSON::objectElement(element, articlesKey)));
    book.m_configuration = HelpBookConfiguration::fromJson(HelpBookJSON::object(object, QStringLiteral("configuration")));
    const QString groupsKey = QStringLiteral("groupedArticles");
    for (const QJsonValue& element : HelpBookJSON::array(object, groupsKey))
        book.m_groupedArticles.append(HelpBookArticleGroup::fromJson(HelpBookJSON::objectElement(element, groupsKey)));
    return book;
}

QJsonObject HelpBook::toJson() const
{
    QJsonArray articleArray;
    for (const HelpBookArticle& article : m_articles)
        articleArray.append(article.toJson());
    QJsonArray groupArray;
    for (const HelpBookArticleGroup& group : m_groupedArticles)
        groupArray.append(group.toJson());
    // The URL is written fully encoded, a space as "%20" for instance, so that fromJson can parse
    // it back from text.
    return QJsonObject{{QStringLiteral("baseURL"), m_baseURL.toString(QUrl::FullyEncoded)},
                       {QStringLiteral("articles"), articleArray},
                       {QStringLiteral("configuration"), m_configuration.toJson()},
                       {QStringLiteral("groupedArticles"), groupArray}};
}

// The groups are compared as well, since a decoded book may hold groups that do not follow from
// its articles and configuration.
bool operator==(const HelpBook& left, const HelpBook& right)
{
    return left.m_baseURL == right.m_baseURL && left.m_articles == right.m_articles
           && left.m_configuration == right.m_configuration && left.m_groupedArticles == right.m_groupedArticles;
}

// Uses the same four parts as equality, as equal books must hash alike. Each list's size goes in
// before its elements, which marks where one list ends and the next begins.
size_t qHash(const HelpBook& book, size_t seed)
{
    seed = HelpBookString::combine(seed, qHash(book.baseURL()));
    seed = HelpBookString::combine(seed, qHash(book.articles().size()));
    for (const HelpBookArticle& article : book.articles())
        seed = HelpBookString::combine(seed, qHash(article));
    seed = HelpBookString::combine(seed, qHash(book.configuration()));
    seed = HelpBookString::combine(seed, qHash(book.groupedArticles().size()));
    for (const HelpBookArticleGroup& group : book.groupedArticles())
        seed = HelpBookString::combine(seed, qHash(group));
    return seed;
}
