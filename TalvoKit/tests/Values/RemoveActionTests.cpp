#include "TalvoKit/Values/CodingError.h"
#include "TalvoKit/Values/FileOperationError.h"
#include "TalvoKit/Values/RemoveAction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeFile(const QString& path, const QByteArray& contents = "original")
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

// Points the home folder and the freedesktop data folder into a temporary
// folder for the life of the fixture.
class RemoveActionFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_savedHome = qgetenv("HOME");
        m_savedDataHome = qgetenv("XDG_DATA_HOME");
        m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        QDir(m_folder.path()).mkpath("home/.local/share");
        qputenv("HOME", m_folder.filePath("home").toUtf8());
        qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_savedHome);
        if (m_hadDataHome)
            qputenv("XDG_DATA_HOME", m_savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString dataHome() const { return m_folder.filePath("home/.local/share"); }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
    bool m_hadDataHome = false;
};

} // namespace

TEST_F(RemoveActionFiles, MovesToTheTrashUnderTheDataHome)
{
    const QString file = writeFile(path("clip.mov"));
    RemoveAction::moveToTrash().perform(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(dataHome() + "/Trash/files/clip.mov"));
    EXPECT_TRUE(QFile::exists(dataHome() + "/Trash/info/clip.mov.trashinfo"));

    EXPECT_THROW(RemoveAction::moveToTrash().perform(QUrl::fromLocalFile(file)), FileOperationError);
}

TEST_F(RemoveActionFiles, DeletesAtOnce)
{
    const QString file = writeFile(path("clip.mov"));
    RemoveAction::deleteFile().perform(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QDir(dataHome() + "/Trash").exists());
    EXPECT_THROW(RemoveAction::deleteFile().perform(QUrl::fromLocalFile(file)), FileOperationError);
}

TEST_F(RemoveActionFiles, MovesIntoAFolderButNeverOntoAnExistingName)
{
    QDir().mkpath(path("done"));
    const QUrl folder = QUrl::fromLocalFile(path("done"));
    const QString file = writeFile(path("clip.mov"));
    RemoveAction::customMove(folder).perform(QUrl::fromLocalFile(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(path("done/clip.mov")));

    // Another file of the same name stays where it is; nothing is replaced.
    writeFile(path("clip.mov"), "second");
    try {
        RemoveAction::customMove(folder).perform(QUrl::fromLocalFile(path("clip.mov")));
        ADD_FAILURE() << "moved onto an existing name";
    } catch (const FileOperationError& error) {
        EXPECT_TRUE(error.errorDescription().contains("clip.mov"));
    }
    QFile original(path("clip.mov"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), "second");
    QFile moved(path("done/clip.mov"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), "original");

    // A folder that does not exist.
    EXPECT_THROW(RemoveAction::customMove(QUrl::fromLocalFile(path("missing"))).perform(QUrl::fromLocalFile(path("clip.mov"))),
                 FileOperationError);
    EXPECT_TRUE(QFile::exists(path("clip.mov")));
}

TEST(RemoveAction, EveryCaseRoundTripsThroughJSON)
{
    const RemoveAction actions[] = {RemoveAction::moveToTrash(), RemoveAction::deleteFile(),
                                    RemoveAction::customMove(QUrl::fromLocalFile("/media/Done folder/"))};
    for (const RemoveAction& action : actions)
        EXPECT_TRUE(RemoveAction::fromJSONData(action.jsonData()) == action) << action.jsonData().toStdString();
    EXPECT_EQ(RemoveAction::moveToTrash().jsonData(), R"({"moveToTrash":{}})");
    EXPECT_EQ(RemoveAction::deleteFile().jsonData(), R"({"delete":{}})");
    EXPECT_EQ(actions[2].jsonData(), R"({"customMove":{"_0":"file:///media/Done%20folder/"}})");
    EXPECT_EQ(RemoveAction::fromJSONData(actions[2].jsonData()).folder(), QUrl::fromLocalFile("/media/Done folder/"));
}

TEST(RemoveAction, DecodingRefusesWhatIsNotExactlyOneCase)
{
    struct Case
    {
        const char* json;
        std::optional<RemoveAction::Kind> kind;
        QString message;
    };
    const QString keyCount = QStringLiteral("Invalid number of keys found, expected one.");
    const Case cases[] = {
        {"{}", std::nullopt, keyCount},
        {R"({"moveToTrash":{},"delete":{}})", std::nullopt, keyCount},
        {R"({"delete":{},"other":1})", RemoveAction::Kind::deleteFile, {}},
        {R"({"moveToTrash":{"ignored":true}})", RemoveAction::Kind::moveToTrash, {}},
        {R"({"delete":true})", std::nullopt, {}},
        {R"({"customMove":{}})", std::nullopt, {}},
        {R"({"customMove":{"_0":5}})", std::nullopt, {}},
        {R"({"MoveToTrash":{}})", std::nullopt, keyCount},
        {"not json", std::nullopt, {}},
        {"[]", std::nullopt, {}},
    };
    for (const Case& testCase : cases) {
        try {
            const RemoveAction action = RemoveAction::fromJSONData(testCase.json);
            ASSERT_TRUE(testCase.kind) << testCase.json << " decoded";
            EXPECT_EQ(action.kind(), *testCase.kind) << testCase.json;
        } catch (const CodingError& error) {
            EXPECT_FALSE(testCase.kind) << testCase.json << " failed";
            if (!testCase.message.isEmpty()) {
                EXPECT_EQ(error.debugDescription(), testCase.message) << testCase.json;
            }
        }
    }
}

TEST(RemoveAction, EqualityAndHashing)
{
    const QUrl first = QUrl::fromLocalFile("/a/");
    const QUrl second = QUrl::fromLocalFile("/b/");
    EXPECT_TRUE(RemoveAction::customMove(first) == RemoveAction::customMove(first));
    EXPECT_FALSE(RemoveAction::customMove(first) == RemoveAction::customMove(second));
    EXPECT_FALSE(RemoveAction::moveToTrash() == RemoveAction::deleteFile());
    const QSet<RemoveAction> set {RemoveAction::moveToTrash(), RemoveAction::moveToTrash(),
                                  RemoveAction::customMove(first), RemoveAction::customMove(second)};
    EXPECT_EQ(set.size(), 3);
}
