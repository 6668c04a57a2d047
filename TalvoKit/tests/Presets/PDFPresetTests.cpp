/*
 * Builds PDF presets and checks the helper command lines they produce, along with the filters,
 * stored dictionaries and passwords behind them. The preset tests go from a preset through build()
 * to a plain argument list, and decodedJSON() opens the base64 payloads inside it. Tests on the
 * PDFPresetTests fixture also use a registry, a settings store and the process-wide
 * SecretStore::shared(), so a password they set has to be removed again before they end. The last
 * two tests create their own SecretStore in a temporary folder and script whether a Secret Service
 * claims to answer.
 */
#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Media/PictureFile.h"
#include "TalvoKit/Platform/QuartzFilter.h"
#include "TalvoKit/Platform/SecretStore.h"
#include "TalvoKit/Presets/PDFPresets.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/HelperStubSupport.h"
#include "TalvoKit/tests/PresetTestSupport.h"

#include "HVCore/tests/AwaitTask.h"
#include "HVCore/tests/LogCapture.h"
#include "HVCore/tests/ScopedEnvironment.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Runs the preset's builder to its end with the fixed output /out/result.pdf. A failed build comes
// back as the one-element list "<failed>", which matches none of the expected lists and is easy to
// spot in a test's output. Pass keep to ask the builder something afterwards, such as its standard
// input.
QStringList build(Preset& preset, const Preset::MediaFiles& files, const GroupCustomizations& customizations = {},
                  std::unique_ptr<ArgumentBuilder>* keep = nullptr)
{
    std::unique_ptr<ArgumentBuilder> builder =
        preset.createArgumentBuilder(files, customizations, QUrl::fromLocalFile(QStringLiteral("/out/result.pdf")));
    // Checked in this helper, so each command line built through it also confirms the conversion
    // type.
    EXPECT_EQ(builder->conversionType().typeName(), QStringLiteral("TalvoToolsConversion"));
    const TaskOutcome<QStringList> outcome = awaitTask(builder->buildArguments());
    // Handed over after awaitTask() has returned, so the caller gets a builder that has finished
    // its work.
    if (keep)
        *keep = std::move(builder);
    return outcome.value.value_or(QStringList{QStringLiteral("<failed>")});
}

// Makes the media object straight from the path. Made-up paths such as /in/a.png will do, because
// these tests look at the path in the command line and not at the picture's content.
std::shared_ptr<MediaFile> picture(const QString& path)
{
    return std::make_shared<PictureFile>(QUrl::fromLocalFile(path), false);
}

// The PDF counterpart of picture(). One such file among the inputs is enough to turn createPDF
// into mergePDF.
std::shared_ptr<MediaFile> pdf(const QString& path)
{
    return std::make_shared<PDFFile>(QUrl::fromLocalFile(path), nullptr);
}

// With AbortOnBase64DecodingErrors a malformed payload decodes to nothing instead of having its
// bad characters skipped, so a damaged argument cannot pass for valid JSON.
QString decodedJSON(const QString& base64)
{
    return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors));
}

// Keeps the nine permission bits and drops the file type: a regular file's 0100600 & 0777 gives
// 0600. The -1 for a failed stat() equals no masked mode, so a missing file fails the comparison.
int fileMode(const QString& path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 0777);
}

using PDFPresetTests = PresetStoreTest;

} // namespace

// Looks first at the built-in list, whose paths start with ":/" because they are Qt resources
// inside the binary, and then at a merge of that folder with a user's folder.
TEST(PDFFilters, TheShippedFiltersAreListedByName)
{
    const QList<QuartzFilter>& filters = QuartzFilterManager::availableFilters();
    // Two are needed: their names are compared below, and the next test takes at(1).
    ASSERT_GE(filters.size(), 2);
    QStringList names;
    for (const QuartzFilter& filter : filters) {
        names.append(filter.name());
        EXPECT_TRUE(QFile::exists(filter.path())) << filter.path().toStdString();
        EXPECT_TRUE(filter.path().startsWith(QStringLiteral(":/TalvoKit/PDFFilters/"))) << filter.path().toStdString();
    }
    // Pins the first two names and leaves room for further filters that sort after them.
    EXPECT_EQ(names.mid(0, 2), (QStringList{QStringLiteral("Gray Tone"), QStringLiteral("Reduce File Size")}));

    // A user's filter joins in name order; a file without a name stays out;
    // equal names keep their folders' order.
    QTemporaryDir user;
    ASSERT_TRUE(user.isValid());
    // The QFile is closed when the lambda returns, so its text is on disk before filters() reads
    // the folder. A failed ASSERT in here leaves the lambda, not the whole test.
    const auto write = [&](const QString& file, const QByteArray& text) {
        QFile output(user.filePath(file));
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(text);
    };
    write(QStringLiteral("a.pdffilter"), R"({"Name": "Gray Tone", "Steps": []})");
    write(QStringLiteral("b.pdffilter"), R"({"Name": "Lighter", "Steps": []})");
    write(QStringLiteral("c.pdffilter"), R"({"Steps": []})");
    // Has a name but another file ending, so it must be missing from the order below.
    write(QStringLiteral("d.txt"), R"({"Name": "Not a filter"})");
    // Has to exist before filters() runs, since the message about c.pdffilter is written during
    // that call.
    LogCapture log;
    const QList<QuartzFilter> all =
        QuartzFilterManager::filters({QStringLiteral(":/TalvoKit/PDFFilters"), user.path()});
    QStringList order;
    for (const QuartzFilter& filter : all)
        order.append(QFileInfo(filter.path()).fileName());
    // File names are compared because two filters are both called "Gray Tone". By name the order
    // is Gray Tone from the first folder, Gray Tone from the second, Lighter, Reduce File Size.
    EXPECT_EQ(order, (QStringList{QStringLiteral("GrayTone.pdffilter"), QStringLiteral("a.pdffilter"),
                                  QStringLiteral("b.pdffilter"), QStringLiteral("ReduceFileSize.pdffilter")}));
    EXPECT_TRUE(log.text().contains(QStringLiteral("has no name and is left out")));
}

// Follows one preset through its default, its dictionary, a reload, a reset and its command line,
// then tries dictionaries from which no preset can be made.
TEST(PDFFilters, AFilterPresetStoresItsFilesNameAndFindsItAgain)
{
    auto made = PresetClass::of<PDFFilterPreset>().make();
    auto& preset = dynamic_cast<PDFFilterPreset&>(*made);
    ASSERT_TRUE(preset.filter());
    EXPECT_EQ(preset.filter()->name(), QStringLiteral("Gray Tone"));
    EXPECT_EQ(preset.name(), QStringLiteral("Apply PDF Filter"));
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::pdf));
    EXPECT_FALSE(preset.canHandleMedia(MediaFile::FileType::picture));
    // A filter other than the default, so that the reload has something to bring back and the
    // reset something to undo.
    preset.setFilter(QuartzFilterManager::availableFilters().at(1));

    PersistedDictionary dictionary = preset.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("QuartzFilterName")), QStringLiteral("Reduce File Size"));
    // make() answers null when the stored filter cannot be found, as the cases at the end show,
    // hence the assertion before the pointer is used.
    auto loaded = PresetClass::of<PDFFilterPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(dynamic_cast<PDFFilterPreset&>(*loaded).filter(), QuartzFilterManager::availableFilters().at(1));
    loaded->reset();
    EXPECT_EQ(dynamic_cast<PDFFilterPreset&>(*loaded).filter()->name(), QStringLiteral("Gray Tone"));

    // Only the first of three stitched documents, the filter's file in the
    // payload.
    const QStringList arguments = build(preset, {pdf(QStringLiteral("/in/a.pdf")), pdf(QStringLiteral("/in/b.pdf")),
                                                 pdf(QStringLiteral("/in/c.pdf"))});
    // Asserted, because arguments[3] is read below and a failed build has a single element.
    ASSERT_EQ(arguments.size(), 4);
    EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("applyPDFFilter"), QStringLiteral("/in/a.pdf"),
                                                QStringLiteral("/out/result.pdf")}));
    // The payload carries the filter's path, while the preset's dictionary stores its name.
    // Comparing parsed objects keeps key order and white space out of the check.
    EXPECT_EQ(QJsonDocument::fromJson(decodedJSON(arguments[3]).toUtf8()).object(),
              QJsonObject({{QStringLiteral("QuartFilterURLForPDF"), QuartzFilterManager::availableFilters().at(1).path()}}));

    struct Case
    {
        std::optional<QVariant> name;
        QString logLine;
    };
    // A missing name and a value that is not a string give the same message. The last case shows
    // that the lookup minds upper and lower case: "gray tone" does not find "Gray Tone".
    for (const Case& testCase : {Case{std::nullopt, QStringLiteral("No filter name in [")},
                                 Case{QVariant(7), QStringLiteral("No filter name in [")},
                                 Case{QVariant(QStringLiteral("Sepia")), QStringLiteral("No filter named in 'Sepia'")},
                                 Case{QVariant(QStringLiteral("gray tone")), QStringLiteral("No filter named in 'gray tone'")}}) {
        // Each case starts from a copy of the valid dictionary and changes one key, so the filter
        // name alone is what makes loading fail.
        PersistedDictionary stored = dictionary;
        if (testCase.name)
            stored.insert(QStringLiteral("QuartzFilterName"), *testCase.name);
        else
            stored.remove(QStringLiteral("QuartzFilterName"));
        // A capture of its own for each case, since the first two expect the same text and one
        // message could otherwise satisfy both.
        LogCapture log;
        EXPECT_EQ(PresetClass::of<PDFFilterPreset>().make(stored), nullptr);
        EXPECT_TRUE(log.text().contains(testCase.logLine)) << testCase.logLine.toStdString();
    }
}

// The order of the arguments is the contract with the helper: createPDF, DPI, scaling payload or
// "nil", password, inputs, output. mergePDF has just the password in front of its inputs.
TEST(PDFPresets, CreateAndMergeCommandLines)
{
    auto made = PresetClass::of<PDFPreset>().make();
    auto& preset = dynamic_cast<PDFPreset&>(*made);
    EXPECT_EQ(preset.dpi(), 72);
    EXPECT_EQ(preset.password(), QString());
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::picture));
    EXPECT_TRUE(preset.canHandleMedia(MediaFile::FileType::pdf));
    EXPECT_EQ(preset.pathExtension(), QStringLiteral("pdf"));
    const Preset::MediaFiles pictures{picture(QStringLiteral("/in/a.png")), picture(QStringLiteral("/in/b.jpg"))};

    GroupCustomizations group;
    group.scaling = Scaling::percentual(25);
    const QString fifty = Scaling::percentual(50).jsonPayload();
    const QString quarter = Scaling::percentual(25).jsonPayload();
    // Spells out the decoded payload once, so the cases below can compare with the ready-made
    // base64 strings.
    EXPECT_EQ(decodedJSON(fifty), QStringLiteral("{\"ZQPercentage\":50}"));

    struct Case
    {
        const char* label;
        std::optional<Scaling> presetScaling;
        GroupCustomizations customizations;
        Preset::MediaFiles files;
        QStringList expected;
    };
    // The preset's scaling wins over the group's: 50 in the preset and 25 in the group give the
    // payload for 50. The merge case sets both scalings and a DPI, yet none of them shows in its
    // arguments. No input still yields a complete command without input paths.
    const QList<Case> cases{
        {"no scaling at all", std::nullopt, {}, pictures,
         {QStringLiteral("createPDF"), QStringLiteral("150"), QStringLiteral("nil"), QString(), QStringLiteral("/in/a.png"),
          QStringLiteral("/in/b.jpg"), QStringLiteral("/out/result.pdf")}},
        {"the group's scaling", std::nullopt, group, pictures,
         {QStringLiteral("createPDF"), QStringLiteral("150"), quarter, QString(), QStringLiteral("/in/a.png"),
          QStringLiteral("/in/b.jpg"), QStringLiteral("/out/result.pdf")}},
        {"the preset's over the group's", Scaling::percentual(50), group, pictures,
         {QStringLiteral("createPDF"), QStringLiteral("150"), fifty, QString(), QStringLiteral("/in/a.png"),
          QStringLiteral("/in/b.jpg"), QStringLiteral("/out/result.pdf")}},
        {"a PDF among pictures", Scaling::percentual(50), group,
         {pdf(QStringLiteral("/in/c.pdf")), picture(QStringLiteral("/in/a.png"))},
         {QStringLiteral("mergePDF"), QString(), QStringLiteral("/in/c.pdf"), QStringLiteral("/in/a.png"),
          QStringLiteral("/out/result.pdf")}},
        {"no input", std::nullopt, {}, {},
         {QStringLiteral("createPDF"), QStringLiteral("150"), QStringLiteral("nil"), QString(),
          QStringLiteral("/out/result.pdf")}},
    };
    // Differs from the default 72, so the 150 in the expected lists must come from this call.
    preset.setDPI(150);
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Set in each round, std::nullopt included, because all cases share one preset and a
        // scaling would otherwise carry over into the next.
        preset.setScaling(testCase.presetScaling);
        EXPECT_EQ(build(preset, testCase.files, testCase.customizations), testCase.expected);
    }

    // A frame-size scaling travels as its whole dictionary.
    const ResolutionScaling frame(800, 600, ResolutionScaling::ScaleOptions::fixedWithLetterBox,
                                  ResolutionScaling::Color(1, 0, 0));
    preset.setScaling(Scaling::resolution(frame));
    // Index 2 is the scaling argument, after the command and the DPI.
    const QJsonObject json =
        QJsonDocument::fromJson(decodedJSON(build(preset, pictures).at(2)).toUtf8()).object();
    EXPECT_EQ(json, QJsonObject::fromVariantMap(Scaling::resolution(frame).dictionaryRepresentation()));
    // Reads one number on its own, because the comparison above would also hold for two empty
    // objects.
    EXPECT_EQ(json.value(QStringLiteral("ZQWidth")).toInt(), 800);
}

TEST(PDFPresets, StoredValuesAndDefaults)
{
    auto made = PresetClass::of<PDFPreset>().make();
    auto& preset = dynamic_cast<PDFPreset&>(*made);
    PersistedDictionary dictionary = preset.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value(QStringLiteral("ZQDPI")), 72);
    EXPECT_FALSE(dictionary.contains(QStringLiteral("Scaling")));
    preset.setScaling(Scaling::percentual(40));
    dictionary = preset.dictionaryRepresentation();
    // The type is checked too, since the scaling must be stored as a plain nested map. A preset
    // without a scaling writes no key at all, as checked above.
    EXPECT_EQ(dictionary.value(QStringLiteral("Scaling")).typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(dictionary.value(QStringLiteral("Scaling")).toMap(), Scaling::percentual(40).dictionaryRepresentation());

    // The invalid QVariant stands for a missing key. Values of the wrong type are not converted:
    // "300" does not become 300 and 2.5 does not become 2, but each gives the default 72.
    for (const QVariant& dpi : {QVariant(), QVariant(QStringLiteral("300")), QVariant(2.5)}) {
        PersistedDictionary stored = dictionary;
        if (dpi.isValid())
            stored.insert(QStringLiteral("ZQDPI"), dpi);
        else
            stored.remove(QStringLiteral("ZQDPI"));
        // Text where a map belongs is dropped and the preset still loads, unlike a filter preset
        // with an unknown filter name, which is refused.
        stored.insert(QStringLiteral("Scaling"), QStringLiteral("50%"));
        auto loaded = PresetClass::of<PDFPreset>().make(stored);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(dynamic_cast<PDFPreset&>(*loaded).dpi(), 72);
        EXPECT_EQ(dynamic_cast<PDFPreset&>(*loaded).scaling(), std::nullopt);
    }
    auto loaded = PresetClass::of<PDFPreset>().make(dictionary);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(dynamic_cast<PDFPreset&>(*loaded).scaling(), Scaling::percentual(40));
    // Moved off its default first, so that reset() is seen to restore the general preset setting
    // as well as the scaling.
    loaded->setCopyMetadata(false);
    loaded->reset();
    EXPECT_TRUE(loaded->copyMetadata());
    EXPECT_EQ(dynamic_cast<PDFPreset&>(*loaded).scaling(), std::nullopt);
}

// The password lives in the secret store only; the helper reads it on its
// standard input.
TEST_F(PDFPresetTests, APasswordNeverLeavesTheSecretStoreButForTheHelpersInput)
{
    // The accented letter makes the checks cover the UTF-8 encoding on the way through the store
    // and the helper's input.
    const QString secret = QStringLiteral("s3cr\u00e9t-pass");
    auto registry = makeRegistry();
    auto* preset = dynamic_cast<PDFPreset*>(registry->addPreset(PresetClass::of<PDFPreset>(), QStringLiteral("Locked")));
    ASSERT_NE(preset, nullptr);
    preset->setPassword(secret);
    registry->save();
    // Runs the events pending after the save, so the checks below see the store after that work
    // and not before it.
    QCoreApplication::processEvents();

    // Turning the whole value into JSON searches nested maps and lists too, whatever key the text
    // might sit under.
    const auto containsSecret = [&](const QVariant& value) {
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson()).contains(secret);
    };
    EXPECT_FALSE(preset->dictionaryRepresentation().contains(QStringLiteral("Password")));
    EXPECT_FALSE(containsSecret(preset->dictionaryRepresentation()));
    EXPECT_FALSE(containsSecret(stored(PresetRegistry::persistenceKey(preset->id()))));
    // The raw file is searched as well, which covers entries that do not belong to this preset.
    QFile storeFile(m_store->filePath());
    ASSERT_TRUE(storeFile.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(storeFile.readAll()).contains(secret));
    // Secrets are filed under the service and the preset's id. That is why another object with the
    // same id finds the password, and why it can still be looked up by id once the preset is gone.
    EXPECT_EQ(SecretStore::shared().secret(PDFPreset::passwordService(), preset->id()), secret);
    // The shared store may run on either backend, and the file's mode matters just for the file
    // one. 0600 lets the owner alone read and write.
    if (SecretStore::shared().backend() == SecretStore::Backend::file) {
        EXPECT_EQ(fileMode(SecretStore::shared().filePath()), 0600);
    }

    // A new object of the same preset reads it back from the store.
    auto reloaded = PresetClass::of<PDFPreset>().make(preset->dictionaryRepresentation());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(dynamic_cast<PDFPreset&>(*reloaded).password(), secret);

    const HelperStub stub(QByteArray("IFS= read -r password\n"
                                     "printf '%s' \"$password\" > \"$(dirname \"$0\")/../stdin\"\n"
                                     "tr '\\0' ' ' < /proc/$$/cmdline > \"$(dirname \"$0\")/../cmdline\"\n"));
    LogCapture log;
    QList<std::shared_ptr<MediaFile>> files{picture(QStringLiteral("/in/a.png"))};
    auto created = awaitTask(Conversion::createTask(PresetConversionAdapter::make(*preset), files, {},
                                                    QUrl::fromLocalFile(stub.path(QStringLiteral("out.pdf"))), true));
    // Two things are checked: that the task brought a value, and that the pointer in it is not
    // null.
    ASSERT_TRUE(created.value && *created.value);
    Spawnery& task = **created.value;
    // The "-" stands where the password would be and tells the helper to read it from its standard
    // input.
    EXPECT_EQ(task.arguments(), (QStringList{QStringLiteral("createPDF"), QStringLiteral("72"), QStringLiteral("nil"),
                                             QStringLiteral("-"), QStringLiteral("/in/a.png"),
                                             stub.path(QStringLiteral("out.pdf"))}));
    EXPECT_TRUE(task.hasStandardInputData());
    const auto run = awaitTask(task.run(Spawnery::OutputFormattingOptions::all), 30000);
    ASSERT_TRUE(run.value);
    EXPECT_EQ(run.value->terminationStatus, 0);
    QFile input(stub.path(QStringLiteral("stdin")));
    ASSERT_TRUE(input.open(QIODevice::ReadOnly));
    // The stub's read drops a closing newline and printf adds none, so the file holds the bare
    // password.
    EXPECT_EQ(QString::fromUtf8(input.readAll()), secret);
    QFile commandLine(stub.path(QStringLiteral("cmdline")));
    ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
    const QString shownCommandLine = QString::fromUtf8(commandLine.readAll());
    // Comes before the negative check, because an empty recording would hold no secret either. The
    // log is checked in the same two steps.
    EXPECT_TRUE(shownCommandLine.contains(QStringLiteral("createPDF 72 nil - /in/a.png"))) << shownCommandLine.toStdString();
    EXPECT_FALSE(shownCommandLine.contains(secret));
    const QString logText = log.text();
    EXPECT_TRUE(logText.contains(QStringLiteral("'createPDF' '72' 'nil' '-'")));
    EXPECT_FALSE(logText.contains(secret));

    // Without a password the argument is empty and nothing waits on the input.
    preset->setPassword(QString());
    // Clearing the password deletes the entry, so the lookup answers std::nullopt and not an empty
    // text.
    EXPECT_EQ(SecretStore::shared().secret(PDFPreset::passwordService(), preset->id()), std::nullopt);
    std::unique_ptr<ArgumentBuilder> builder;
    EXPECT_EQ(build(*preset, {pdf(QStringLiteral("/in/c.pdf"))}, {}, &builder),
              (QStringList{QStringLiteral("mergePDF"), QString(), QStringLiteral("/in/c.pdf"),
                           QStringLiteral("/out/result.pdf")}));
    EXPECT_EQ(builder->standardInput(), std::nullopt);

    // Removing the preset removes its password.
    preset->setPassword(secret);
    // Taken before the removal, since the preset must not be asked for anything afterwards.
    const QString identifier = preset->id();
    registry->removePreset(*preset);
    EXPECT_EQ(SecretStore::shared().secret(PDFPreset::passwordService(), identifier), std::nullopt);
}

// A password that an older version kept in the dictionary moves to the
// secret store, and the stored dictionary is written again without it.
TEST_F(PDFPresetTests, AnOlderStoredPasswordMovesToTheSecretStore)
{
    const QString identifier = QStringLiteral("com.halvard.pdf_old");
    PersistedDictionary dictionary{{QStringLiteral("TypeIdentifier"), QStringLiteral("com.halvard.pdf")},
                                   {QStringLiteral("ZQIdentifier"), identifier},
                                   {QStringLiteral("ZQName"), QStringLiteral("Old PDF")},
                                   {QStringLiteral("ZQDPI"), 300},
                                   {QStringLiteral("Password"), QStringLiteral("legacy-secret")}};
    // The registry loads from these three entries: the list of ids, one dictionary per id, and the
    // version. They have to be stored before makeRegistry() is called.
    m_store->storeObject(QStringList{identifier}, QStringLiteral("ZQPresetIdentifiers"));
    m_store->storeObject(dictionary, PresetRegistry::persistenceKey(identifier));
    // This is the current version, so the password must move even though the version number gives
    // no sign of older data.
    m_store->storeObject(qint64(PresetRegistry::Version::current().rawValue), QStringLiteral("ZQRegistryVersion"));
    LogCapture log;
    auto registry = makeRegistry();
    // One preset in all: with ids and the current version stored, no further presets are added.
    ASSERT_EQ(registry->availablePresets().size(), 1);
    auto* preset = dynamic_cast<PDFPreset*>(registry->availablePresets().constFirst());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->dpi(), 300);
    EXPECT_EQ(preset->password(), QStringLiteral("legacy-secret"));
    // The dictionary is looked at again once the pending events have run, as the rewriting may be
    // among them.
    QCoreApplication::processEvents();
    const QVariantMap rewritten = stored(PresetRegistry::persistenceKey(identifier)).toMap();
    // Shows that the entry was written again and not lost; the check for the missing key would
    // pass on an empty map too.
    EXPECT_EQ(rewritten.value(QStringLiteral("ZQName")), QStringLiteral("Old PDF"));
    EXPECT_FALSE(rewritten.contains(QStringLiteral("Password")));
    EXPECT_EQ(SecretStore::shared().secret(PDFPreset::passwordService(), identifier), QStringLiteral("legacy-secret"));
    EXPECT_FALSE(log.text().contains(QStringLiteral("legacy-secret")));
    // Takes the password out of the shared store again, where it would otherwise outlive this
    // test.
    registry->removePreset(*preset);
}

// Works on a store of its own, so neither the user's secrets nor the session the tests run in play
// a part.
TEST(SecretStore, WithoutASecretServiceTheFileKeepsSecretsForTheUserAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SecretStore::Configuration configuration;
    // The folder "Secrets" does not exist yet. setSecret() has to create it, and its mode 0700 is
    // checked below along with the file's.
    configuration.filePath = folder.filePath(QStringLiteral("Secrets/Secrets.json"));
    // Takes the place of asking the session bus; false sends the store to the file backend.
    configuration.secretServiceAnswers = [] { return false; };
    SecretStore store(configuration);
    // Starts after the constructor and still catches the message, so the store picks its backend
    // on first use and not while it is constructed.
    LogCapture log;
    EXPECT_EQ(store.backend(), SecretStore::Backend::file);
    EXPECT_TRUE(log.text().contains(QStringLiteral("No Secret Service answers on the session bus")));
    EXPECT_EQ(store.secret(QStringLiteral("service"), QStringLiteral("a")), std::nullopt);
    EXPECT_TRUE(store.setSecret(QStringLiteral("service"), QStringLiteral("a"), QStringLiteral("one")));
    EXPECT_TRUE(store.setSecret(QStringLiteral("service"), QStringLiteral("b"), QStringLiteral("two")));
    EXPECT_EQ(fileMode(configuration.filePath), 0600);
    EXPECT_EQ(fileMode(folder.filePath(QStringLiteral("Secrets"))), 0700);
    EXPECT_FALSE(log.text().contains(QStringLiteral("one")));
    // A second store on the same file, while the first still exists, finds just what has reached
    // the disk.
    SecretStore again(configuration);
    EXPECT_EQ(again.secret(QStringLiteral("service"), QStringLiteral("a")), QStringLiteral("one"));
    again.removeSecret(QStringLiteral("service"), QStringLiteral("a"));
    EXPECT_EQ(again.secret(QStringLiteral("service"), QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(again.secret(QStringLiteral("service"), QStringLiteral("b")), QStringLiteral("two"));
    // Setting an empty secret succeeds and counts as a removal: the lookup afterwards gives
    // std::nullopt.
    EXPECT_TRUE(again.setSecret(QStringLiteral("service"), QStringLiteral("b"), QString()));
    EXPECT_EQ(again.secret(QStringLiteral("service"), QStringLiteral("b")), std::nullopt);
}

// A Secret Service that said it answers but then fails (here: a session bus
// that is not there) leaves the secrets to the file, from the first call on.
TEST(SecretStore, ASecretServiceThatFailsLeavesTheSecretsToTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Points D-Bus to a socket path in the temporary folder where nothing listens. It is set
    // before the store is used, so the first attempt to connect fails.
    const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS",
                                QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
    SecretStore::Configuration configuration;
    configuration.filePath = folder.filePath(QStringLiteral("Secrets/Secrets.json"));
    // The claim to answer is enough for the store to begin with the Secret Service; the failure
    // shows on the first real call.
    configuration.secretServiceAnswers = [] { return true; };
    SecretStore store(configuration);
    EXPECT_EQ(store.backend(), SecretStore::Backend::secretService);
    LogCapture log;
    // This one call meets the failure, switches to the file and answers from there. The file is
    // still empty, hence std::nullopt.
    EXPECT_EQ(store.secret(QStringLiteral("service"), QStringLiteral("a")), std::nullopt);
    EXPECT_TRUE(log.text().contains(QStringLiteral("The Secret Service failed (")));
    EXPECT_EQ(store.backend(), SecretStore::Backend::file);
    EXPECT_TRUE(store.setSecret(QStringLiteral("service"), QStringLiteral("a"), QStringLiteral("one")));
    // The new store begins with the Secret Service again, fails in the same way, and still finds
    // the secret in the file within its first call.
    EXPECT_EQ(SecretStore(configuration).secret(QStringLiteral("service"), QStringLiteral("a")), QStringLiteral("one"));
}
