// A stored preset whose entries are of the wrong kind: `talvo presets` and
// `talvo convert` name the preset and each entry on standard error, the
// settings file is left byte for byte as it was, and the other presets load.

#include "TalvoTestSupport.h"

#include "HVCore/Settings/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace TalvoTestSupport;

namespace {

// Runs the real program against a settings store inside a temporary folder, then compares its
// listing, messages and exit codes with those of an undamaged store. The fixture directs each run
// there through the environment it builds in SetUp(). The test needs its order: a first run
// creates the store, and its listing and parsed content become the baseline. Each case damages a
// fresh copy of that content, writes it over the file, runs `presets` and then `convert` on it,
// and finally compares the file with the bytes written.
class TalvoUnreadablePreset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running. filePath() returns an empty
        // string for an invalid folder, so the store paths below depend on this check.
        ASSERT_TRUE(m_folder.isValid());
        // runProgram() replaces the child's whole environment with this one, so it starts from the
        // system's to keep PATH and the rest.
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
        m_kitFile = m_folder.filePath(QStringLiteral("config/halvard/group.halvard.TalvoKit.plist"));
    }

    // Runs go through here rather than runTalvo(), which passes no environment and would leave the
    // child on the configuration folder this process inherited.
    RunResult talvo(const QStringList& arguments) const
    {
        return runProgram(talvoPath(), arguments, {}, m_environment, m_folder.path());
    }

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment;
    QString m_kitFile;
};

} // namespace

TEST_F(TalvoUnreadablePreset, ThePresetAndItsEntryAreNamedAndNothingIsRewritten)
{
    // A first run stores the built-in presets.
    const RunResult first = talvo({QStringLiteral("presets")});
    ASSERT_EQ(first.exitCode, 0) << first.standardError.toStdString();
    // A silent first run shows that later messages come from the damage.
    EXPECT_TRUE(first.standardError.isEmpty()) << first.standardError.toStdString();
    const QStringList builtIn = first.outputLines();
    QString jpegIdentifier;
    for (const QString& line : builtIn) {
        // The tab makes the whole last field match, so a name merely ending in "JPEG" is passed
        // over. The identifier is the text before the first tab.
        if (line.endsWith(QStringLiteral("\tJPEG")))
            jpegIdentifier = line.section(u'\t', 0, 0);
    }
    ASSERT_FALSE(jpegIdentifier.isEmpty()) << first.standardOutput.toStdString();
    const QByteArray pristine = fileContents(m_kitFile);
    const std::optional<QVariant> root = HV::PropertyList::value(pristine);
    ASSERT_TRUE(root && root->typeId() == QMetaType::QVariantMap);
    const QString presetKey = QStringLiteral("ZQPresetPersistence_") + jpegIdentifier;
    // Were the key wrong, toMap() would yield an empty map and each case would store a new, nearly
    // empty preset instead of damaging the real one.
    ASSERT_EQ(root->toMap().value(presetKey).typeId(), QMetaType::QVariantMap);

    const QString picture = makePicture(m_folder.filePath(QStringLiteral("picture.png")));
    using Change = std::function<void(QVariantMap&)>;
    // value() returns a copy of the nested dictionary, so the changed copy has to be inserted
    // back. The closure captures by value because it outlives the arguments it was built from.
    const auto inFormat = [](const QString& key, const QVariant& value) -> Change {
        return [=](QVariantMap& preset) {
            QVariantMap format = preset.value(QStringLiteral("ZQImageFormat")).toMap();
            format.insert(key, value);
            preset.insert(QStringLiteral("ZQImageFormat"), format);
        };
    };
    const auto entry = [](const QString& key, const QVariant& value) -> Change {
        return [=](QVariantMap& preset) { preset.insert(key, value); };
    };
    const struct
    {
        const char* what;
        Change change;
        // The entry as named, what it holds and what belongs there.
        const char* path;
        const char* found;
        const char* expected;
        // True where no preset can be made from the entries; false where it still loads, with a
        // default in place of the bad entry.
        bool isLeftOut;
    } cases[]{
        {"name a list", entry(QStringLiteral("ZQName"), QStringList{QStringLiteral("JPEG")}), "ZQName", "a list",
         "a text", true},
        {"identifier a number", entry(QStringLiteral("ZQIdentifier"), 7), "ZQIdentifier", "a whole number", "a text",
         true},
        {"compression a text", inFormat(QStringLiteral("ZQJPEGCompression"), QStringLiteral("high")),
         "ZQImageFormat/ZQJPEGCompression", "a text", "a whole number", false},
        {"a number where the format's dictionary goes", entry(QStringLiteral("ZQImageFormat"), 12), "ZQImageFormat",
         "a whole number", "a dictionary", false},
        {"file-size margin a Boolean", inFormat(QStringLiteral("ZQFileSizeRestrictionMargin"), true),
         "ZQImageFormat/ZQFileSizeRestrictionMargin", "a Boolean", "a whole number", false},
        {"extension no known value", inFormat(QStringLiteral("ZQJPEGPathExtension"), QStringLiteral("jfif")),
         "ZQImageFormat/ZQJPEGPathExtension", "“jfif”", "one of its known values", false},
        {"filters a text", entry(QStringLiteral("ImageFilters"), QStringLiteral("none")), "ImageFilters", "a text",
         "a list of dictionaries", false},
        {"enabled flag a number", entry(QStringLiteral("ZQIsEnabled"), 1.5), "ZQIsEnabled", "a number", "a Boolean",
         false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        // Starting from the first run's content keeps damage from one case out of the next.
        QVariantMap stored = root->toMap();
        QVariantMap preset = stored.value(presetKey).toMap();
        testCase.change(preset);
        stored.insert(presetKey, preset);
        const std::optional<QByteArray> bytes = HV::PropertyList::xmlData(stored);
        ASSERT_TRUE(bytes);
        writeFile(m_kitFile, *bytes);

        // The compression case gives: “ZQImageFormat/ZQJPEGCompression” holds a text where a whole
        // number belongs.
        const QString named = QStringLiteral("“") + QString::fromUtf8(testCase.path) + QStringLiteral("” holds ")
                              + QString::fromUtf8(testCase.found) + QStringLiteral(" where ")
                              + QString::fromUtf8(testCase.expected) + QStringLiteral(" belongs");
        const QString preamble = testCase.isLeftOut ? QStringLiteral("cannot be read and is left out")
                                                    : QStringLiteral("has settings that cannot be read");
        const RunResult listed = talvo({QStringLiteral("presets")});
        EXPECT_EQ(listed.exitCode, 0);
        EXPECT_TRUE(listed.standardError.startsWith(QStringLiteral("talvo: The stored preset ")))
            << listed.standardError.toStdString();
        // This holds even when ZQIdentifier is 7, as the store key still carries the old
        // identifier.
        EXPECT_TRUE(listed.standardError.contains(jpegIdentifier)) << listed.standardError.toStdString();
        EXPECT_TRUE(listed.standardError.contains(preamble)) << listed.standardError.toStdString();
        EXPECT_TRUE(listed.standardError.contains(named)) << listed.standardError.toStdString();
        // One damaged entry must give exactly one line, with no follow-on messages.
        EXPECT_EQ(listed.standardError.count(u'\n'), 1) << listed.standardError.toStdString();
        // The others load; the preset itself is there with its defaults
        // unless it could not be made.
        QStringList expected = builtIn;
        // The tab ends the identifier, so a longer one with the same beginning stays. The
        // comparison below also checks the order of the listing.
        if (testCase.isLeftOut)
            expected.removeIf([&](const QString& line) { return line.startsWith(jpegIdentifier + u'\t'); });
        EXPECT_EQ(listed.outputLines(), expected);

        const RunResult converted = talvo({QStringLiteral("convert"), QStringLiteral("--preset"),
                                           QStringLiteral("JPEG"), QStringLiteral("--destination"), m_folder.path(),
                                           picture});
        EXPECT_TRUE(converted.standardError.contains(named)) << converted.standardError.toStdString();
        if (testCase.isLeftOut) {
            EXPECT_NE(converted.exitCode, 0);
            EXPECT_TRUE(converted.standardError.contains(QStringLiteral("The selected preset could not be found.")))
                << converted.standardError.toStdString();
        } else {
            EXPECT_EQ(converted.exitCode, 0) << converted.standardError.toStdString();
            // constFirst() needs a non-empty list, so this check must stop the test.
            ASSERT_EQ(converted.outputLines().size(), 1);
            // The printed line is the path of the converted file. Removing it proves that it
            // exists and leaves the destination free for the next case.
            EXPECT_TRUE(QFile::remove(converted.outputLines().constFirst()));
        }
        // Nothing rewrote the store.
        EXPECT_EQ(fileContents(m_kitFile), *bytes);
    }
}
