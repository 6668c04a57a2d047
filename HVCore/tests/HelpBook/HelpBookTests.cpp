/*
 * Exercises HelpBook's grouping, loading, saving and JSON form through its public interface. The
 * grouping and encoding tests build books in memory around paths that need not exist, while the
 * folder tests work in a temporary directory made fresh for each test. Articles come from one
 * small factory, pass through HelpBookJSON into files, and return through the constructor that
 * loads a folder; the result is compared as short strings, one per group. Refusals are checked by
 * the kind that HelpBookError carries and often by a folder listing too, so a test shows what was
 * rejected and what was left on disk.
 */
#include "HVCore/HelpBook/HelpBook.h"
#include "HVCore/HelpBook/HelpBookError.h"
#include "HVCore/HelpBook/HelpBookJSON.h"
#include "HVCore/tests/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

using Item = HelpBookArticle::Item;
using ItemType = HelpBookArticle::ItemType;

// An empty name falls back to the identifier, so a test passes a name only where sorting by name
// matters. A group of std::nullopt means no group at all, which is not the same as a group whose
// name is the empty string.
HelpBookArticle makeArticle(const QString& identifier, std::optional<QString> group, qint64 index,
                            const QString& name = QString())
{
    return HelpBookArticle(identifier, name.isEmpty() ? identifier : name,
                           {Item(ItemType::paragraph, QStringLiteral("Text of ") + identifier)}, index,
                           std::move(group));
}

// Names of the groups and, per group, the identifiers of its articles.
QStringList layout(const HelpBook& book)
{
    QStringList result;
    for (const HelpBookArticleGroup& group : book.groupedArticles()) {
        QStringList identifiers;
        for (const HelpBookArticle& article : group.articles)
            identifiers.append(article.identifier);
        result.append(group.name.value_or(QStringLiteral("<none>")) + QLatin1Char(':')
                      + identifiers.join(QLatin1Char(',')));
    }
    return result;
}

// GoogleTest builds a new fixture for each test, so no file carries over from one test to the
// next, and QTemporaryDir deletes the folder with the fixture. Cases looped over inside one test
// do share the folder and have to clear up between rounds.
class HelpBookFolder : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url() const { return QUrl::fromLocalFile(m_folder.path()); }

    // Creates the file or replaces its content; a sub-folder in the name has to exist beforehand,
    // as QFile makes none. The assertion leaves this helper only, so after a failed open the
    // calling test goes on with the failure recorded.
    void write(const QString& name, const QByteArray& content) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content reaches the disk when the QFile closes at the end of this scope, before the
        // caller can load the folder.
        file.write(content);
    }
    // A missing or unreadable file gives an empty array, so a comparison with expected content
    // fails instead of stopping the test.
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file name is independent of the identifier, which lets a test store an article under a
    // name that saving would not choose.
    void writeArticle(const HelpBookArticle& article, const QString& fileName) const
    {
        write(fileName, HelpBookJSON::dataFromObject(article.toJson()));
    }
    QStringList entries() const
    {
        // Hidden entries are left out by default and have to be asked for. Sorting by name gives a
        // fixed order, so the list can be compared with a literal one.
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Gives the kind of error the load ended in, or std::nullopt when it succeeded. Comparing the
    // result with an expected kind therefore also fails when the folder loads after all.
    std::optional<HelpBookError::Kind> loadFailure() const
    {
        try {
            HelpBook book(url());
            return std::nullopt;
        } catch (const HelpBookError& error) {
            // Checked here so that each load failing through this helper must also explain itself
            // in words.
            EXPECT_FALSE(error.errorDescription().isEmpty());
            return error.kind();
        }
    }

    QTemporaryDir m_folder;
};

// A well-formed index, used wherever a test wants any failure to come from an article and not from
// the index.
const QByteArray twoGroups = R"({"groupNames":["Basics","Advanced"]})";

} // namespace

TEST(HelpBook, GroupsUngroupedThenListedThenUnlistedAlphabetically)
{
    // This constructor takes the articles as given and reads nothing, so the folder does not have
    // to exist.
    const HelpBook book(QUrl::fromLocalFile(QStringLiteral("/nowhere")),
                        {makeArticle(QStringLiteral("A"), std::nullopt, 1),
                         makeArticle(QStringLiteral("B"), QStringLiteral("Advanced"), 2, QStringLiteral("Zeta")),
                         makeArticle(QStringLiteral("C"), QStringLiteral("Advanced"), 2, QStringLiteral("Alpha")),
                         makeArticle(QStringLiteral("D"), QStringLiteral("Basics"), 5),
                         makeArticle(QStringLiteral("E"), QStringLiteral("Extras"), 0),
                         makeArticle(QStringLiteral("F"), QStringLiteral("Archive"), 3)},
                        HelpBookConfiguration({QStringLiteral("Basics"), QStringLiteral("Advanced")}));
    // Basics leads Advanced because the configuration lists it first, though its article has index
    // 5 against 2. Within Advanced both indexes are 2, so the name decides: C is "Alpha" and
    // precedes B, "Zeta". Extras has index 0 but still follows Archive, since unlisted groups go
    // by name and not by the index of their articles.
    EXPECT_EQ(layout(book), (QStringList{QStringLiteral("<none>:A"), QStringLiteral("Basics:D"),
                                         QStringLiteral("Advanced:C,B"), QStringLiteral("Archive:F"),
                                         QStringLiteral("Extras:E")}));
}

TEST(HelpBook, GroupNamesMatchExactlyAndListedNamesRepeat)
{
    HelpBook book(QUrl::fromLocalFile(QStringLiteral("/nowhere")),
                  {makeArticle(QStringLiteral("lower"), QStringLiteral("basics"), 1),
                   makeArticle(QStringLiteral("upper"), QStringLiteral("Basics"), 1),
                   makeArticle(QStringLiteral("empty"), QString(), 1),
                   makeArticle(QStringLiteral("beta"), QStringLiteral("Beta"), 1),
                   // Equal index and name: listing order is kept.
                   makeArticle(QStringLiteral("second"), QStringLiteral("Beta"), 0, QStringLiteral("Same")),
                   makeArticle(QStringLiteral("first"), QStringLiteral("Beta"), 0, QStringLiteral("Same"))},
                  HelpBookConfiguration({QStringLiteral("Basics"), QStringLiteral("Unused"), QStringLiteral("Basics")}));
    // Basics is listed twice and so appears twice with the same article, while Unused has no
    // articles and yields no group. The unlisted names follow by character code: the empty name,
    // "Beta", then "basics", as capitals sort before small letters. In Beta the two articles with
    // index 0 come before beta with index 1.
    EXPECT_EQ(layout(book), (QStringList{QStringLiteral("Basics:upper"), QStringLiteral("Basics:upper"),
                                         QStringLiteral(":empty"), QStringLiteral("Beta:second,first,beta"),
                                         QStringLiteral("basics:lower")}));

    // Changing one article in place, or the configuration, regroups at once.
    book.modifyArticles([](QList<HelpBookArticle>& articles) { articles[0].groupName.reset(); });
    // The article "lower" leaves its group "basics" for the ungrouped section, which stands first.
    EXPECT_EQ(layout(book).value(0), QStringLiteral("<none>:lower"));
    book.setConfiguration(HelpBookConfiguration());
    // Without listed names Basics loses its repeat and takes its alphabetical place between the
    // empty name and "Beta".
    EXPECT_EQ(layout(book), (QStringList{QStringLiteral("<none>:lower"), QStringLiteral(":empty"),
                                         QStringLiteral("Basics:upper"), QStringLiteral("Beta:second,first,beta")}));
    book.setArticles({});
    // Groups exist only through their articles, so clearing the articles leaves no empty groups
    // behind.
    EXPECT_TRUE(book.groupedArticles().isEmpty());
}

TEST_F(HelpBookFolder, LoadsArticleFilesAndIgnoresOtherEntries)
{
    // The index is found by its fixed name and is the configuration, not an article.
    write(QStringLiteral("index.json"), twoGroups);
    // The file name says nothing about the article: the identifier "intro" comes from the content
    // of whatever.json.
    writeArticle(makeArticle(QStringLiteral("intro"), QStringLiteral("Basics"), 1), QStringLiteral("whatever.json"));
    // A leading dot does not exclude a file; the lower-case .json ending is what counts.
    writeArticle(makeArticle(QStringLiteral("hidden"), std::nullopt, 2), QStringLiteral(".hidden.json"));
    // Two files with one identifier are two articles.
    writeArticle(makeArticle(QStringLiteral("intro"), QStringLiteral("Basics"), 0), QStringLiteral("copy.json"));
    // None of these files holds a valid article, so trying to read one as such would make the load
    // below throw. The capital .JSON ending shows that the match is case-sensitive.
    write(QStringLiteral("picture.png"), "not json");
    write(QStringLiteral("UPPER.JSON"), "not json");
    write(QStringLiteral("notes.txt"), "{");
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("sub")));
    // Sub-folders are not searched; descending into this one would fail on its content.
    write(QStringLiteral("sub/deep.json"), "not json");

    // Given a URL alone, the constructor reads the folder at once and throws HelpBookError when
    // that fails.
    const HelpBook book(url());
    EXPECT_EQ(book.id(), url());
    EXPECT_EQ(book.configuration().groupNames, (QStringList{QStringLiteral("Basics"), QStringLiteral("Advanced")}));
    EXPECT_EQ(book.articles().size(), 3);
    // Loading accepts the repeated identifier, whereas save refuses it with duplicateIdentifier.
    EXPECT_EQ(layout(book), (QStringList{QStringLiteral("<none>:hidden"), QStringLiteral("Basics:intro,intro")}));
}

TEST_F(HelpBookFolder, AnEmptyIndexGivesAnEmptyBook)
{
    // The index is the only file. Had it been taken for an article as well, the load would throw,
    // since it has none of an article's keys.
    write(QStringLiteral("index.json"), R"({"groupNames":[]})");
    const HelpBook book(url());
    EXPECT_TRUE(book.articles().isEmpty());
    EXPECT_TRUE(book.groupedArticles().isEmpty());
}

TEST_F(HelpBookFolder, OneBadFileFailsTheWholeLoad)
{
    using Kind = HelpBookError::Kind;
    // This valid article is present in each round, so a load that merely skipped the bad file
    // would still succeed and be noticed.
    const QByteArray good = HelpBookJSON::dataFromObject(makeArticle(QStringLiteral("good"), std::nullopt, 1).toJson());
    // The expected kinds tell apart broken JSON or an unknown value (dataCorrupted), an absent key
    // (keyNotFound) and a value of the wrong type (typeMismatch), here an array where an object is
    // needed.
    const struct {
        const char* description;
        // A null array means that no index file is written at all.
        QByteArray index;
        QString articleFile;
        QByteArray article;
        Kind failure;
    } cases[] = {
        {"no index", QByteArray(), QStringLiteral("good.json"), good, Kind::fileReading},
        {"index without groupNames", R"({"groups":[]})", QStringLiteral("good.json"), good, Kind::keyNotFound},
        {"index not JSON", "groupNames", QStringLiteral("good.json"), good, Kind::dataCorrupted},
        {"syntax error", twoGroups, QStringLiteral("bad.json"), R"({"identifier":"bad",)", Kind::dataCorrupted},
        {"missing index", twoGroups, QStringLiteral("bad.json"), R"({"identifier":"b","name":"B","items":[]})",
         Kind::keyNotFound},
        {"unknown item kind", twoGroups, QStringLiteral("bad.json"),
         R"({"identifier":"b","name":"B","index":1,"items":[{"type":"video","value":"v","indentationLevel":0}]})",
         Kind::dataCorrupted},
        {"hidden non-article", twoGroups, QStringLiteral(".settings.json"), R"([1,2])", Kind::typeMismatch},
    };
    for (const auto& entry : cases) {
        // Files of the previous round have to go, or its bad article would also fail the next one.
        for (const QString& name : entries())
            QFile::remove(path(name));
        if (!entry.index.isNull())
            write(QStringLiteral("index.json"), entry.index);
        write(QStringLiteral("good.json"), good);
        // Where the case names good.json this writes the same bytes again, which leaves the index
        // as the only thing wrong.
        write(entry.articleFile, entry.article);
        EXPECT_EQ(loadFailure(), entry.failure) << entry.description;
    }

    // An article file that cannot be read is a reading failure.
    for (const QString& name : entries())
        QFile::remove(path(name));
    write(QStringLiteral("index.json"), twoGroups);
    // A directory whose name ends in .json is picked up by that name and then cannot be read as a
    // file.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.json")));
    EXPECT_EQ(loadFailure(), Kind::fileReading);
}

// An article that is a FIFO, a link to a device or a file larger than any
// article fails the load at once with a text naming it and the cause; the
// reader never waits on the FIFO or reads the device.
TEST_F(HelpBookFolder, ArticlesThatAreNoRegularFileOrTooLargeAreRefused)
{
    const struct
    {
        const char* name;
        // Only the end of the message; the quoted path that precedes it is added at the
        // comparison.
        QString cause;
    } cases[] = {
        {"pipe.json", QStringLiteral(" is not a regular file, so it is not read.")},
        {"zero.json", QStringLiteral(" is not a regular file, so it is not read.")},
        {"large.json", QStringLiteral(" is larger than 4 MB, the most a help article may hold, so it is not read.")},
    };
    for (const auto& entry : cases) {
        for (const QString& name : entries())
            QFile::remove(path(name));
        write(QStringLiteral("index.json"), twoGroups);
        const QString file = path(QString::fromLatin1(entry.name));
        if (QByteArray(entry.name) == "pipe.json") {
            // mkfifo takes a native byte string, hence encodeName. Nobody opens the other end, so
            // a plain blocking open would hang the test instead of failing it.
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (QByteArray(entry.name) == "zero.json") {
            // What counts is the link's target. /dev/zero never reaches an end, so a reader that
            // looked for one would not return.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
        } else {
            QFile large(file);
            ASSERT_TRUE(large.open(QIODevice::WriteOnly));
            // One byte past the limit, the smallest size that has to be refused. resize sets the
            // length without the test having to write the data.
            ASSERT_TRUE(large.resize(HelpBook::maximumFileSize + 1));
        }
        try {
            HelpBook book(url());
            ADD_FAILURE() << entry.name << " was read";
        } catch (const HelpBookError& error) {
            EXPECT_EQ(error.kind(), HelpBookError::Kind::fileReading) << entry.name;
            // The full text is compared, so the message must hold the whole path between curly
            // quotes followed by the cause.
            EXPECT_EQ(error.errorDescription(), QStringLiteral("“") + file + QStringLiteral("”") + entry.cause);
        }
    }
}

TEST_F(HelpBookFolder, SaveThenLoadGivesAnEqualBookAndRemovesStaleArticleFiles)
{
    // Neither this file nor the hidden one belongs to the book saved below, so both have to
    // disappear. The picture and the file ending in .JSON do not count as article files and have
    // to stay.
    write(QStringLiteral("stale.json"), "{}");
    write(QStringLiteral(".old.json"), "{}");
    write(QStringLiteral("picture.png"), "png");
    write(QStringLiteral("readme.JSON"), "kept");
    Item link(ItemType::link, QStringLiteral("Read more"));
    link.additionalPayload = QStringLiteral("https://example.org/help");
    const HelpBook book(url(),
                        {HelpBookArticle(QStringLiteral("Getting Started"),
                                         {Item(ItemType::header, QStringLiteral("Welcome")), link,
                                          Item(ItemType::image, QStringLiteral("picture.png")),
                                          Item(ItemType::list, QStringLiteral("\tnested"), 1)},
                                         1, QStringLiteral("Basics")),
                         makeArticle(QStringLiteral("faq"), std::nullopt, 2)},
                        HelpBookConfiguration({QStringLiteral("Basics")}));
    book.save();

    // The first article is built from a name without an identifier, and "Getting Started" ends up
    // in getting_started.json: lower case, with the space turned into an underscore.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("faq.json"), QStringLiteral("getting_started.json"),
                                      QStringLiteral("index.json"), QStringLiteral("picture.png"),
                                      QStringLiteral("readme.JSON")}));
    // Compared byte for byte, so the index has to be compact, without spaces or a final line
    // break.
    EXPECT_EQ(read(QStringLiteral("index.json")), QByteArray(R"({"groupNames":["Basics"]})"));
    // Slashes inside strings are written as \/, which a JSON reader turns back into a plain slash.
    EXPECT_TRUE(read(QStringLiteral("getting_started.json")).contains(R"("https:\/\/example.org\/help")"));

    const HelpBook loaded(url());
    EXPECT_EQ(loaded.configuration(), book.configuration());
    EXPECT_EQ(loaded.groupedArticles(), book.groupedArticles());
    EXPECT_EQ(loaded.articles().size(), 2);
    // Looked up one at a time, so the test does not depend on the order in which the folder gave
    // its files.
    for (const HelpBookArticle& article : book.articles())
        EXPECT_TRUE(loaded.articles().contains(article)) << article.identifier.toStdString();

    // A book without articles removes every article file.
    HelpBook emptied = loaded;
    emptied.setArticles({});
    // Changing the copy must leave "loaded" as it was, so the two now differ.
    EXPECT_FALSE(emptied == loaded);
    emptied.save();
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("index.json"), QStringLiteral("picture.png"),
                                      QStringLiteral("readme.JSON")}));
}

TEST_F(HelpBookFolder, RefusesFileNamesOutsideTheFolderAndDuplicatesBeforeWriting)
{
    // A save that got as far as clearing up would delete this file, so its presence in the listing
    // shows that removal did not start either.
    write(QStringLiteral("stale.json"), "{}");
    const QStringList before = entries();
    // The identifier is acceptable, which leaves the image name as the only reason for a refusal.
    const auto imageArticle = [](const QString& image) {
        return HelpBookArticle(QStringLiteral("pictures"), QStringLiteral("Pictures"),
                               {Item(ItemType::image, image)}, 0, std::nullopt);
    };
    // Each article breaks one naming rule; the identifier "index" is refused because its file
    // would take the place of index.json. The two articles named "same" are not neighbours and
    // differ in group and index, so only a check of the identifiers across the whole list finds
    // them.
    const struct {
        const char* description;
        QList<HelpBookArticle> articles;
        HelpBookError::Kind failure;
    } cases[] = {
        {"parent folder", {makeArticle(QStringLiteral("../escape"), std::nullopt, 0)}, HelpBookError::Kind::invalidFileName},
        {"sub-folder", {makeArticle(QStringLiteral("a/b"), std::nullopt, 0)}, HelpBookError::Kind::invalidFileName},
        {"backslash", {makeArticle(QStringLiteral("a\\b"), std::nullopt, 0)}, HelpBookError::Kind::invalidFileName},
        {"hidden", {makeArticle(QStringLiteral(".hidden"), std::nullopt, 0)}, HelpBookError::Kind::invalidFileName},
        {"empty", {makeArticle(QString(), std::nullopt, 0, QStringLiteral("Untitled"))},
         HelpBookError::Kind::invalidFileName},
        {"the index file", {makeArticle(QStringLiteral("index"), std::nullopt, 0)}, HelpBookError::Kind::invalidFileName},
        {"image outside", {imageArticle(QStringLiteral("../../etc/passwd"))}, HelpBookError::Kind::invalidFileName},
        {"image absolute", {imageArticle(QStringLiteral("/etc/passwd"))}, HelpBookError::Kind::invalidFileName},
        {"duplicate identifier",
         {makeArticle(QStringLiteral("same"), std::nullopt, 0), makeArticle(QStringLiteral("other"), std::nullopt, 0),
          makeArticle(QStringLiteral("same"), QStringLiteral("Basics"), 1)},
         HelpBookError::Kind::duplicateIdentifier},
    };
    for (const auto& entry : cases) {
        // Building a book with such names succeeds; the check belongs to save.
        const HelpBook book(url(), entry.articles, HelpBookConfiguration());
        try {
            book.save();
            ADD_FAILURE() << entry.description << ": saved";
        } catch (const HelpBookError& error) {
            EXPECT_EQ(error.kind(), entry.failure) << entry.description;
        }
        EXPECT_EQ(entries(), before) << entry.description;
    }
    // The listing covers the book's folder only, so the place outside it that "../escape" points
    // to is looked up separately.
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("../escape.json"))));

    const HelpBook book(url(), {}, HelpBookConfiguration());
    // A plain name resolves inside the folder whether or not the picture exists; none was written
    // here.
    EXPECT_EQ(book.imageURL(QStringLiteral("picture.png")), QUrl::fromLocalFile(path(QStringLiteral("picture.png"))));
    // Unusable names give no value here instead of an exception. ".." contains no slash and would
    // still lead out of the folder, and the empty name would stand for the folder itself.
    for (const QString& name : {QStringLiteral("../secret.png"), QStringLiteral("/etc/passwd"), QStringLiteral(".."),
                                QStringLiteral("a/b.png"), QString()})
        EXPECT_FALSE(book.imageURL(name).has_value()) << name.toStdString();
}

TEST_F(HelpBookFolder, AFailedWriteStopsTheSaveWhereItIs)
{
    write(QStringLiteral("stale.json"), "{}");
    // A folder in the place of a file makes that one write fail.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("c.json")));
    QList<HelpBookArticle> articles;
    // c sits in the middle: a and b show that writing had begun, and the absence of d and e that
    // it stopped there.
    for (const char* identifier : {"a", "b", "c", "d", "e"})
        articles.append(makeArticle(QString::fromLatin1(identifier), std::nullopt, 0));
    const HelpBook book(url(), articles, HelpBookConfiguration({QStringLiteral("Basics")}));
    try {
        book.save();
        ADD_FAILURE() << "saved";
    } catch (const HelpBookError& error) {
        EXPECT_EQ(error.kind(), HelpBookError::Kind::fileWriting);
        EXPECT_EQ(error.path(), path(QStringLiteral("c.json")));
    }
    // The index and the articles before c are kept, as nothing is rolled back. stale.json is still
    // there because old files are removed only after the new ones have been written, so a save
    // that breaks off deletes none of them.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.json"), QStringLiteral("b.json"), QStringLiteral("c.json"),
                                      QStringLiteral("index.json"), QStringLiteral("stale.json")}));

    // An index that cannot be written: nothing else is written.
    QTemporaryDir other;
    // The index is written before the articles, so a folder blocking its name stops the save at
    // the first file.
    ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("index.json")));
    EXPECT_THROW(HelpBook(QUrl::fromLocalFile(other.path()), articles, HelpBookConfiguration()).save(), HelpBookError);
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("a.json"))));

    // A folder that cannot be listed fails before anything is written.
    try {
        HelpBook(QUrl::fromLocalFile(path(QStringLiteral("missing"))), articles, HelpBookConfiguration()).save();
        ADD_FAILURE() << "saved";
    } catch (const HelpBookError& error) {
        // The kind is folderListing and not fileWriting, so the listing is made before the index
        // is written.
        EXPECT_EQ(error.kind(), HelpBookError::Kind::folderListing);
    }
}

TEST(HelpBook, EncodedFormKeepsItsGroupsUntilTheNextChange)
{
    // The space in the path makes sure the URL survives being turned into text and back.
    const HelpBook book(QUrl::fromLocalFile(QStringLiteral("/books/help book")),
                        {makeArticle(QStringLiteral("a"), QStringLiteral("Basics"), 1),
                         makeArticle(QStringLiteral("b"), std::nullopt, 2)},
                        HelpBookConfiguration({QStringLiteral("Basics")}));
    // Goes through bytes and not just through the object, so the written text is covered as well.
    const QByteArray data = HelpBookJSON::dataFromObject(book.toJson());
    const HelpBook decoded = HelpBook::fromJson(HelpBookJSON::objectFromData(data));
    EXPECT_TRUE(decoded == book);
    // Equal books have to hash alike, or they could not serve as keys of a QHash or members of a
    // QSet.
    EXPECT_EQ(qHash(decoded), qHash(book));
    EXPECT_EQ(decoded.baseURL(), book.baseURL());

    // Groups that disagree with the articles stay as decoded.
    QJsonObject object = book.toJson();
    // The encoded form carries the groups beside the articles, and decoding takes them as they
    // stand without computing them anew.
    object.insert(QStringLiteral("groupedArticles"), QJsonArray());
    HelpBook disagreeing = HelpBook::fromJson(object);
    EXPECT_TRUE(disagreeing.groupedArticles().isEmpty());
    EXPECT_FALSE(disagreeing == book);
    // The callback changes nothing. The call itself brings on the regrouping, which restores the
    // groups and with them equality.
    disagreeing.modifyConfiguration([](HelpBookConfiguration&) {});
    EXPECT_TRUE(disagreeing == book);

    for (const char* key : {"baseURL", "articles", "configuration", "groupedArticles"}) {
        QJsonObject missing = book.toJson();
        missing.remove(QString::fromLatin1(key));
        // Each key is required, including groupedArticles, although it could be worked out from
        // the others; a missing one is an error and not a default.
        EXPECT_THROW(HelpBook::fromJson(missing), HelpBookError) << key;
    }
}
