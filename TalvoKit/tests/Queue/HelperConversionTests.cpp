/*
 * Runs text conversions through conversion groups while a small shell script plays the helper, and
 * checks what happens to the files on disk. The fixture writes text files into a temporary folder,
 * marks them for removal after conversion and uses that same folder as the destination, so an
 * input and its result meet in one place. One test follows a preset that overwrites its input,
 * through success and failure. The other follows errors raised before any helper is started, both
 * as the exception from the group's start and as the signal sent for each refused file.
 */
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Media/TextFile.h"
#include "TalvoKit/Presets/TextPresets.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/tests/ConversionTestSupport.h"
#include "TalvoKit/tests/HelperStubSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/tests/ScopedHook.h"

#include <QDir>
#include <QTemporaryDir>

#include <QCoroTask>

using namespace ConversionTestSupport;

namespace {

// Conversions whose work the conversion helper does, through their groups,
// with the stub standing for the helper; the kit's task queue choice is the
// one the kit installs.
class HelperConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TalvoKitSettings settings = TalvoKitSettings::kit();
        m_previousRemoveAction = settings.removeOriginalFilesAction();
        // Originals are deleted outright, so a rewritten input that was wrongly taken for a
        // leftover original would be missing from the folder and the test would see it.
        settings.setRemoveOriginalFilesAction(RemoveAction::deleteFile());
        settings.setPreservesModificationDate(false);
        m_preset.setOverwriteInput(true);
        m_preset.setEncoding(StringEncoding::utf16());
    }
    void TearDown() override
    {
        // The remove action is a setting of the whole kit, so it must go back to the value SetUp()
        // found.
        TalvoKitSettings::kit().setRemoveOriginalFilesAction(m_previousRemoveAction);
        for (const auto& file : m_files)
            file->setConversion(nullptr);
    }

    std::shared_ptr<MediaFile> textFile(const QString& name, const QByteArray& contents,
                                        const QString& encoding = QStringLiteral("UTF-8"))
    {
        QFile file(m_folder.filePath(name));
        // EXPECT and not ASSERT: the fatal form returns without a value and so does not compile in
        // a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        auto made = std::make_shared<TextFile>(QUrl::fromLocalFile(file.fileName()), encoding);
        // Removal is asked for on every file, so each conversion that succeeds also goes through
        // the step that removes originals.
        made->setRemoveOriginalAfterConversion(true);
        // Kept so that TearDown() can detach the conversion even when a failed assertion ends the
        // test early.
        m_files.append(made);
        return made;
    }

    std::shared_ptr<ConversionGroup> group(const ConversionGroup::MediaFiles& files, bool stitching = false)
    {
        auto made = std::make_shared<ConversionGroup>(QStringLiteral("Texts"), QStringLiteral("texts"));
        // The group gets a pointer to the fixture's preset, so later changes to m_preset, such as
        // turning overwriting off, concern the groups made from it.
        made->setPreset(&m_preset);
        made->addFiles(files, ConversionGroup::FileAddingMode::regular);
        made->modifyCustomizations([&](GroupCustomizations& customizations) { customizations.isStitching = stitching; });
        made->setDestinationDirectoryURL(QUrl::fromLocalFile(m_folder.path()));
        return made;
    }

    QStringList entries() const { return QDir(m_folder.path()).entryList(QDir::Files, QDir::Name); }

    static QByteArray contents(const std::shared_ptr<MediaFile>& file)
    {
        QFile read(file->url().toLocalFile());
        // The marker tells a file that cannot be opened from one that is empty.
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray("<missing>");
    }

    // The first error a group's start threw, as its text.
    static std::optional<QString> startError(ConversionGroup& group)
    {
        // The group comes in as a parameter, because parameters are copied into the coroutine's
        // frame. A capture would live in the lambda object, which is gone at the end of this
        // expression.
        const TaskOutcome<bool> outcome = awaitTask([](ConversionGroup* started) -> QCoro::Task<bool> {
            auto starting = started->start();
            co_await starting;
            co_return true;
        }(&group));
        // Nothing is returned both when the start succeeds and when it throws an error of another
        // type, so an empty result is no proof of success.
        if (const auto error = outcome.errorAs<ArgumentBuilderError>())
            return error->errorDescription();
        return std::nullopt;
    }

    QTemporaryDir m_folder;
    TextEncodingPreset m_preset{QStringLiteral("com.halvard.text.encoding_test"), QStringLiteral("Re-encode")};
    QList<std::shared_ptr<MediaFile>> m_files;
    RemoveAction m_previousRemoveAction = RemoveAction::moveToTrash();
    StateNotices m_notices;
    ScopedHook<ConversionTaskQueue::Chooser> m_chooser{&ConversionTaskQueue::setChooser, &TaskSupport::queue};
};

} // namespace

// The result replaces the one input: no reservation, no second file, and
// the removal of originals leaves the rewritten file alone. A failed run
// leaves the input as it was.
TEST_F(HelperConversionTest, OverwritingOneFileLeavesTheConvertedFileInPlace)
{
    // The shell counts arguments from 1, so "$5" is the second of the two paths in the list
    // checked below: the output. When overwriting, it is the same path as the input in "$4".
    const HelperStub stub(QByteArray("printf 'converted' > \"$5\"\necho 'Progress: 100%'\n"));
    const auto note = textFile(QStringLiteral("note.txt"), "plain");
    const auto texts = group({note});
    // This waits for the start only. The conversion itself goes on afterwards and is waited for
    // separately.
    QCoro::waitFor(texts->start());
    const std::shared_ptr<Conversion> conversion = note->conversion();
    ASSERT_TRUE(conversion);
    EXPECT_EQ(conversion->destinationURL(), note->url());
    EXPECT_EQ(conversion->task().arguments(),
              (QStringList{QStringLiteral("textEncodingConversion"), QStringLiteral("10"), QStringLiteral("1"),
                           note->url().toLocalFile(), note->url().toLocalFile(), QStringLiteral("4")}));
    // The helper's task waits where the kit's queue choice puts it.
    EXPECT_EQ(conversion->task().queue(), TaskSupport::currentQueue());
    ASSERT_TRUE(waitUntilFinished(*conversion));
    EXPECT_FALSE(conversion->error().has_value());
    EXPECT_EQ(contents(note), "converted");
    // A reserved name or a temporary result left in the folder would show up as a second entry.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("note.txt")});
    texts->removeAllFiles();

    // The "CE: " line carries the message for the user. The prefix is cut off, and the rest is
    // expected word for word as the presentable error, while the exit status 1 makes the run a
    // failure.
    const HelperStub failing(QByteArray("echo 'CE: The text could not be converted.'\nexit 1\n"));
    const auto kept = textFile(QStringLiteral("kept.txt"), "original");
    const auto again = group({kept});
    QCoro::waitFor(again->start());
    ASSERT_TRUE(kept->conversion());
    ASSERT_TRUE(waitUntilFinished(*kept->conversion()));
    ASSERT_TRUE(kept->conversion()->error().has_value());
    ASSERT_TRUE(kept->conversion()->userPresentableError().has_value());
    EXPECT_EQ(kept->conversion()->userPresentableError()->message, QStringLiteral("The text could not be converted."));
    EXPECT_EQ(contents(kept), "original");
    // note.txt from the first half is still in the folder: taking files out of a group does not
    // delete them.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("kept.txt"), QStringLiteral("note.txt")}));
    again->removeAllFiles();
}

// A builder's refusal reaches the caller with its own text, and each file
// it refused is told with that text; other files of the group still start.
TEST_F(HelperConversionTest, ABuildersErrorReachesTheCallerWithItsText)
{
    const HelperStub stub(QByteArray("exit 0\n"));
    const auto first = textFile(QStringLiteral("a.txt"), "a");
    const auto second = textFile(QStringLiteral("b.txt"), "b");
    // Stitching needs one output for two inputs, which an overwriting preset cannot give. The
    // refusal therefore comes from the builder and the stub is not run.
    const auto stitched = group({first, second}, true);
    QList<QPair<MediaFile*, QString>> failures;
    QObject::connect(stitched.get(), &ConversionGroup::fileStartFailed,
                     [&](MediaFile* file, const QString& reason) { failures.append({file, reason}); });
    const QString refusal =
        QStringLiteral("The preset “Re-encode” writes over its input file and cannot join several files into one.");
    EXPECT_EQ(startError(*stitched), refusal);
    // A group that is refused as a whole still reports each of its files, in the group's order and
    // with the same text.
    EXPECT_EQ(failures, (QList<QPair<MediaFile*, QString>>{{first.get(), refusal}, {second.get(), refusal}}));
    EXPECT_FALSE(first->conversion());
    EXPECT_EQ(contents(first), "a");
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    stitched->removeAllFiles();

    // One file of an unknown encoding; the other one is converted anyway,
    // and no reservation of the refused one is left behind.
    m_preset.setOverwriteInput(false);
    const auto unknown = textFile(QStringLiteral("c.txt"), "c", QStringLiteral("x-unknown"));
    const auto known = textFile(QStringLiteral("d.txt"), "d");
    const auto separate = group({unknown, known});
    // The list is shared by both connections, so it is emptied before the second group starts.
    failures.clear();
    QObject::connect(separate.get(), &ConversionGroup::fileStartFailed,
                     [&](MediaFile* file, const QString& reason) { failures.append({file, reason}); });
    const QString unsupported = QStringLiteral("The text encoding “x-unknown” of the file “c.txt” is not supported.");
    // The start still throws although d.txt was started: the refusal of one file is passed on
    // without stopping the other.
    EXPECT_EQ(startError(*separate), unsupported);
    EXPECT_EQ(failures, (QList<QPair<MediaFile*, QString>>{{unknown.get(), unsupported}}));
    EXPECT_FALSE(unknown->conversion());
    ASSERT_TRUE(known->conversion());
    ASSERT_TRUE(waitUntilFinished(*known->conversion()));
    // d.txt is taken by the input itself, so the result gets a number. The stub writes nothing,
    // which is why only the name is checked and not the content.
    EXPECT_EQ(known->conversion()->destinationURL().fileName(), QStringLiteral("d - 01.txt"));
    EXPECT_FALSE(entries().contains(QStringLiteral("c - 01.txt")));
    separate->removeAllFiles();
}
