/*
 * Checks how texts are found and formatted: the choice of language, fallbacks for absent keys,
 * merged tables, pinning, the debugging file and plural forms. Tests write string tables as JSON
 * into a temporary bundle and, where they build a center themselves, give it an environment whose
 * closures work on fields of the test, so the machine's own language settings play no part. A
 * center reads a bundle's tables at the first lookup and keeps them, so they have to be written
 * before it. Localized is called directly with a bundle and a language, and a child program covers
 * what passes from one launch to the next through the stored settings.
 */
#include "ChildProgram.h"
#include "LogCapture.h"

#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the missing parent folders first, such as de.lproj, because QFile creates only the file
// itself. An assertion that fails here ends this helper and not the calling test.
void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A bundle folder on disk holding string tables written by the test.
class FixtureBundle final
{
public:
    // An ASSERT macro returns from its function with a value and cannot be used in a constructor,
    // hence EXPECT.
    FixtureBundle() { EXPECT_TRUE(m_folder.isValid()); }

    // The folder is deleted with the fixture, so the fixture has to outlive the lookups that load
    // from the bundle.
    HVBundle bundle() const { return HVBundle::at(m_folder.path()); }

    // The language "de" with the name "AboutWindow" gives de.lproj/AboutWindow.json. Localizable
    // is the table that is read without being registered.
    void table(const QString& language, const QByteArray& json, const QString& name = QStringLiteral("Localizable"))
    {
        writeFile(m_folder.filePath(language + QStringLiteral(".lproj/") + name + QStringLiteral(".json")), json);
    }
    void folder(const QString& language) { ASSERT_TRUE(QDir(m_folder.path()).mkpath(language + QStringLiteral(".lproj"))); }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

// Process facts of a test: languages, locale and the stored settings.
struct FakeSystem final
{
    // As in argv, the first entry is the program's own path.
    QStringList arguments{QStringLiteral("/usr/bin/talvo")};
    QStringList preferred;
    QString locale = QStringLiteral("en_US");
    QStringList languageList;
    std::optional<QString> languageSetting;

    // The closures hold this object's address, so it has to outlive the center and stay in place.
    // They read the fields anew at each call, but the arguments are copied here and must be set
    // beforehand.
    HVLocalizationCenter::Environment environment()
    {
        HVLocalizationCenter::Environment environment;
        environment.arguments = arguments;
        environment.preferredLanguages = [this] { return preferred; };
        environment.localeIdentifier = [this] { return locale; };
        environment.readLanguageList = [this] { return languageList; };
        // The written list lands in the field that readLanguageList returns, so a second center
        // made from the same object sees it as a later launch would.
        environment.writeLanguageList = [this](const QStringList& list) { languageList = list; };
        environment.readLanguageSetting = [this] { return languageSetting; };
        environment.writeLanguageSetting = [this](const QString& value) { languageSetting = value; };
        return environment;
    }
};

} // namespace

TEST(HVLocalizationCenter, LanguageChoice)
{
    struct Case
    {
        QStringList preferred;
        QString locale;
        QStringList folders;
        // The reported identifier and the text are expected separately because they can come from
        // different languages, as with es-MX and es-419.
        QString expectedIdentifier;
        QString expectedText;
    };
    // A tag may match the folder of a shorter form: zh-Hant-TW finds zh-Hant and not zh, de-AT
    // finds de, and pt_BR with its underscore finds pt. A preference without a folder is passed
    // over, so fi followed by de-AT gives de. Base serves as English.
    const Case cases[] = {
        // The identifier is the preference; the texts come from the Latin-American folder.
        {{QStringLiteral("es-MX")}, QStringLiteral("en_US"), {QStringLiteral("es-419"), QStringLiteral("es")},
         QStringLiteral("es-MX"), QStringLiteral("es-419")},
        // Spain's Spanish does not take the Latin-American rule.
        {{QStringLiteral("es-ES")}, QStringLiteral("en_US"), {QStringLiteral("es")}, QStringLiteral("es"),
         QStringLiteral("es")},
        {{QStringLiteral("en-GB")}, QStringLiteral("en_US"), {QStringLiteral("Base")}, QStringLiteral("en"),
         QStringLiteral("Base")},
        {{QStringLiteral("zh-Hant-TW")}, QStringLiteral("en_US"), {QStringLiteral("zh-Hant"), QStringLiteral("zh")},
         QStringLiteral("zh-Hant"), QStringLiteral("zh-Hant")},
        {{QStringLiteral("pt_BR")}, QStringLiteral("en_US"), {QStringLiteral("pt")}, QStringLiteral("pt"),
         QStringLiteral("pt")},
        {{QStringLiteral("fi"), QStringLiteral("de-AT")}, QStringLiteral("en_US"),
         {QStringLiteral("de"), QStringLiteral("en")}, QStringLiteral("de"), QStringLiteral("de")},
        // Nothing matches: the locale's raw identifier, English texts through the fallback.
        {{QStringLiteral("fi")}, QStringLiteral("de_DE"), {QStringLiteral("en")}, QStringLiteral("de_DE"),
         QStringLiteral("en")},
        // No English either: keys come back.
        {{QStringLiteral("fi")}, QStringLiteral("de_DE"), {QStringLiteral("fr")}, QStringLiteral("de_DE"),
         QStringLiteral("Folder")},
        // The locale itself can match.
        {{}, QStringLiteral("fr_CA"), {QStringLiteral("fr"), QStringLiteral("en")}, QStringLiteral("fr"),
         QStringLiteral("fr")},
    };
    for (const Case& c : cases) {
        // A new bundle and center for each case keep tables loaded earlier from answering a later
        // case.
        FixtureBundle fixture;
        // Each table translates "Folder" into the name of its own folder, so the text shows which
        // table was read. Getting "Folder" back means that none was.
        for (const QString& folder : c.folders)
            fixture.table(folder, "{\"Folder\": \"" + folder.toUtf8() + "\"}");
        FakeSystem system;
        system.preferred = c.preferred;
        system.locale = c.locale;
        HVLocalizationCenter center(system.environment());
        const std::string label = c.preferred.join(QLatin1Char(',')).toStdString() + " " + c.locale.toStdString();
        EXPECT_EQ(center.localizationIdentifier(fixture.bundle()), c.expectedIdentifier) << label;
        EXPECT_EQ(center.localizedString(QStringLiteral("Folder"), std::nullopt, fixture.bundle()), c.expectedText)
            << label;
    }
}

TEST(HVLocalizationCenter, SuffixFallbacksAfterTheFirstLoad)
{
    FixtureBundle fixture;
    // Each entry serves one fallback: Open and Quit are stored without the suffix that is asked
    // for, Choose... with one that is not.
    fixture.table(QStringLiteral("de"),
                  R"({"Open": "Öffnen", "Choose...": "Auswählen...", "Name": "Name", "Quit": "Beenden"})");
    FakeSystem system;
    HVLocalizationCenter center(system.environment());
    const HVBundle bundle = fixture.bundle();
    const std::optional<QString> german = QStringLiteral("de");

    // The loading lookup tries the exact key only.
    EXPECT_EQ(center.localizedString(QStringLiteral("Open…"), german, bundle), QStringLiteral("Open…"));
    struct Case
    {
        QString key;
        QString expected;
    };
    // "Open…" has no entry, so the ellipsis is cut off, "Open" is found and the same ellipsis is
    // put back: "Öffnen…". Three dots come back as three dots and a colon as a colon. "Choose"
    // goes the other way: it is found through "Choose..." and keeps the dots of that translation.
    const Case cases[] = {
        {QStringLiteral("Open…"), QStringLiteral("Öffnen…")},
        {QStringLiteral("Open..."), QStringLiteral("Öffnen...")},
        {QStringLiteral("Name:"), QStringLiteral("Name:")},
        {QStringLiteral("Quit:"), QStringLiteral("Beenden:")},
        {QStringLiteral("Choose"), QStringLiteral("Auswählen...")},
        {QStringLiteral("Missing"), QStringLiteral("Missing")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(center.localizedString(c.key, german, bundle), c.expected) << c.key.toStdString();
        // The second lookup has to agree with the first, in case the answer is remembered in
        // between.
        EXPECT_EQ(center.localizedString(c.key, german, bundle), c.expected) << c.key.toStdString() << " again";
    }
}

TEST(HVLocalizationCenter, ExplicitLanguageIsUsedVerbatim)
{
    FixtureBundle fixture;
    fixture.table(QStringLiteral("fr"), R"({"Open": "Ouvrir"})");
    fixture.table(QStringLiteral("en"), R"({"Open": "Open it"})");
    FakeSystem system;
    HVLocalizationCenter center(system.environment());
    // An explicit language is not shortened the way a preferred one is: fr_FR does not find the fr
    // folder, and the English table answers.
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), QStringLiteral("fr_FR"), fixture.bundle()),
              QStringLiteral("Open it"));
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), QStringLiteral("fr"), fixture.bundle()),
              QStringLiteral("Ouvrir"));
}

TEST(HVLocalizationCenter, TablesMergeAndBadTablesAreSkipped)
{
    FixtureBundle fixture;
    fixture.table(QStringLiteral("de"), R"({"Open": "Öffnen", "Save": "Sichern"})");
    // Gives Save a second translation, which shows which table wins in the merge.
    fixture.table(QStringLiteral("de"), R"({"Save": "Speichern"})", QStringLiteral("AboutWindow"));
    // The text breaks off inside a string, so this is no JSON at all; the two tables after it are
    // valid JSON of the wrong shape. The three are reported differently.
    fixture.table(QStringLiteral("de"), R"({"Close": "Schli)", QStringLiteral("Broken"));
    fixture.table(QStringLiteral("de"), R"({"Close": 5})", QStringLiteral("WrongShape"));
    fixture.table(QStringLiteral("de"), R"(["Close"])", QStringLiteral("AnArray"));
    FakeSystem system;
    HVLocalizationCenter center(system.environment());
    const HVBundle bundle = fixture.bundle();
    // AboutWindow is registered twice and Missing has no file. Names have to be registered before
    // the first lookup, which is what loads the tables.
    for (const char* name : {"Broken", "AboutWindow", "Missing", "WrongShape", "AnArray", "AboutWindow"})
        center.registerTableName(QString::fromUtf8(name), bundle);
    const std::optional<QString> german = QStringLiteral("de");
    // The capture has to start before the first lookup, since the complaints are logged while the
    // tables load.
    LogCapture capture;
    // A registered table is laid over Localizable, so "Speichern" replaces "Sichern".
    EXPECT_EQ(center.localizedString(QStringLiteral("Save"), german, bundle), QStringLiteral("Speichern"));
    const QString logged = capture.text();
    // A count of exactly one means that a bad table is neither passed over in silence nor reported
    // repeatedly.
    EXPECT_EQ(capture.count(QStringLiteral("Failed to read 'de' localizable strings")), 1) << logged.toStdString();
    EXPECT_EQ(capture.count(QStringLiteral("No 'de' localizable strings for table 'Missing' in bundle")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("Invalid localization loaded - 'de' Object")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("Invalid localization loaded - 'de' Array")), 1);
    // Open is only in Localizable, so the merge keeps entries that the other table lacks.
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), german, bundle), QStringLiteral("Öffnen"));
    // Close stood only in tables that were rejected, so the key itself comes back.
    EXPECT_EQ(center.localizedString(QStringLiteral("Close"), german, bundle), QStringLiteral("Close"));
}

TEST(HVLocalizationCenter, BundleWithoutFoldersGivesKeys)
{
    // Nothing has been written yet, so there is no language folder to choose and no English one to
    // fall back on.
    FixtureBundle fixture;
    FakeSystem system;
    HVLocalizationCenter center(system.environment());
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), std::nullopt, fixture.bundle()), QStringLiteral("Open"));
    // Tables made later are not read again in this process.
    fixture.table(QStringLiteral("en"), R"({"Open": "Open now"})");
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), std::nullopt, fixture.bundle()), QStringLiteral("Open"));
}

TEST(HVLocalizationCenter, PinningTheLanguage)
{
    FixtureBundle fixture;
    fixture.table(QStringLiteral("en"), R"({"Open": "Open"})");
    fixture.table(QStringLiteral("fr"), R"({"Open": "Ouvrir"})");
    FakeSystem system;
    system.preferred = {QStringLiteral("en-US")};
    // The third language is there to show that the rest of the list keeps its order.
    system.languageList = {QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de")};
    HVLocalizationCenter center(system.environment());
    // This lookup settles on English and loads its table, so the French text further down shows
    // that pinning also replaces a choice already made.
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), std::nullopt, fixture.bundle()), QStringLiteral("Open"));

    center.setCurrentLocalizationIdentifier(QStringLiteral("fr"));
    // French moves from second place to the front and is not entered twice.
    EXPECT_EQ(system.languageList, (QStringList{QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("de")}));
    EXPECT_EQ(system.languageSetting, QStringLiteral("fr"));
    EXPECT_EQ(center.localizationIdentifier(fixture.bundle()), QStringLiteral("fr"));
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), std::nullopt, fixture.bundle()), QStringLiteral("Ouvrir"));

    // The next launch starts with the pinned language first.
    HVLocalizationCenter nextLaunch(system.environment());
    // The preferred languages still say en-US, so French can only come from what the pin stored.
    EXPECT_EQ(nextLaunch.localizationIdentifier(fixture.bundle()), QStringLiteral("fr"));
}

TEST(HVLocalizationCenter, NamedValues)
{
    FixtureBundle fixture;
    fixture.table(QStringLiteral("en"), R"({"Weather in {city}": "It rains in {city}, {city}!"})");
    // The overload that takes named values has no bundle parameter and reads the main bundle,
    // which therefore has to be the fixture for a while.
    const HVBundle previousMain = HVBundle::main();
    HVBundle::setMain(fixture.bundle());
    FakeSystem system;
    HVLocalizationCenter center(system.environment());
    // Both places holding {city} are filled in. The value for country has no placeholder and
    // leaves the text unchanged.
    EXPECT_EQ(center.localizedString(QStringLiteral("Weather in {city}"),
                                     QVariantMap{{QStringLiteral("city"), QStringLiteral("Oslo")},
                                                 {QStringLiteral("country"), QStringLiteral("Norway")}}),
              QStringLiteral("It rains in Oslo, Oslo!"));
    // The main bundle is shared by the whole process, so later tests need the former one back
    // before this folder is deleted.
    HVBundle::setMain(previousMain);
}

TEST(HVLocalizationCenter, MissingPlaceholderIsLoggedWithTheCallStack)
{
    FixtureBundle fixture;
    // The translation lacks {city}, although the lookup below passes a value for it.
    fixture.table(QStringLiteral("en"), R"({"Weather": "It rains"})");
    const HVBundle previousMain = HVBundle::main();
    HVBundle::setMain(fixture.bundle());
    FakeSystem system;
    HVLocalizationCenter center(system.environment());
    LogCapture capture;
    // The text is still returned as it stands; the unused value only leads to a log entry.
    EXPECT_EQ(center.localizedString(QStringLiteral("Weather"), QVariantMap{{QStringLiteral("city"), QStringLiteral("Oslo")}}),
              QStringLiteral("It rains"));
    const QString logged = capture.text();
    const QString message = QStringLiteral("Localized string It rains doesn't have a placeholder for key city: ");
    const qsizetype at = logged.indexOf(message);
    // The position is used to cut the log below, so the test has to stop when the message was not
    // found.
    ASSERT_GE(at, 0) << logged.toStdString();
    // The call stack follows the message, one frame a line, and names the
    // lookup that logged it.
    const QString stack = logged.mid(at + message.size());
    EXPECT_TRUE(stack.contains(QStringLiteral("HVLocalizationCenter::localizedString"))) << stack.toStdString();
    // More than two line breaks are asked for, so a single frame behind the message does not pass
    // as a call stack.
    EXPECT_GT(stack.count(QLatin1Char('\n')), 2);
    HVBundle::setMain(previousMain);
}

// The shared center keeps the pinned language in the application's settings,
// where the next launch finds it; the start-up registers the core library's
// tables as "com.halvard.hvcore" for the debugging file.
TEST(HVLocalizationCenter, SharedCenterPinsTheLanguageInTheSettingsAndKnowsTheCoreBundle)
{
    // Each run is a process of its own, so what one run leaves for the next has to go through the
    // settings file.
    ChildProgram program;
    program.writeSettings({{QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("en"), QStringLiteral("fr")}}});
    const ChildProgram::Result english = program.run({QStringLiteral("localize")});
    ASSERT_EQ(english.exitCode, 0) << english.standardError.toStdString();
    // The first stored language is English, so the core library's text comes back in English.
    EXPECT_EQ(english.standardOutput, QStringLiteral("1 minute\n"));

    const ChildProgram::Result pinned = program.run({QStringLiteral("pin-language"), QStringLiteral("de")});
    ASSERT_EQ(pinned.exitCode, 0) << pinned.standardError.toStdString();
    QFile file(program.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Content that cannot be parsed becomes an empty map, and the comparisons below then fail in
    // the ordinary way.
    const QVariantMap stored = HV::PropertyList::value(file.readAll()).value_or(QVariant()).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("HVLanguage")), QVariant(QStringLiteral("de")));
    // German was not in the list before; it is put in front and the others move back.
    EXPECT_EQ(stored.value(QStringLiteral("AppleLanguages")).toStringList(),
              (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("fr")}));

    // No language is passed, so German can only come from the settings that the previous process
    // wrote.
    const ChildProgram::Result german = program.run({QStringLiteral("localize")});
    ASSERT_EQ(german.exitCode, 0) << german.standardError.toStdString();
    EXPECT_EQ(german.standardOutput, QStringLiteral("1 Minute\n"));

    QTemporaryDir folder;
    const QString debugging = folder.filePath(QStringLiteral("debug.json"));
    writeFile(debugging, R"json([
        {"identifier": "com.halvard.hvcore", "phrases": [{"original": "1 minute", "translation": "one minute (core)"}]}
    ])json");
    // German is still pinned and would give "1 Minute"; the debugging text takes precedence over
    // it.
    const ChildProgram::Result overridden =
        program.run({QStringLiteral("localize"), QStringLiteral("--debug-localization"), debugging});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.standardError.toStdString();
    EXPECT_EQ(overridden.standardOutput, QStringLiteral("one minute (core)\n"));
}

TEST(HVLocalizationCenter, DebuggingFileOverridesTexts)
{
    FixtureBundle fixture;
    fixture.table(QStringLiteral("en"), R"({"Open": "Open", "Save": "Save"})");
    fixture.table(QStringLiteral("de"), R"({"Open": "Öffnen", "Save": "Sichern"})");
    // Only entries with the bundle's identifier apply, so the Save text of the other one is not
    // used. Of several entries for one identifier the later wins, giving wording B, while an empty
    // phrase list takes nothing away. The additional key "note" does no harm.
    writeFile(fixture.path(QStringLiteral("debug.json")), R"json([
        {"identifier": "com.halvard.test", "phrases": [{"original": "Open", "translation": "Open (wording A)"}]},
        {"identifier": "com.halvard.other", "phrases": [{"original": "Save", "translation": "not ours"}]},
        {"identifier": "com.halvard.test", "phrases": []},
        {"identifier": "com.halvard.test", "phrases": [{"original": "Open", "translation": "Open (wording B)", "note": "x"}]}
    ])json");
    FakeSystem system;
    // Has to be set before environment() copies the arguments.
    system.arguments = {QStringLiteral("/usr/bin/talvo"), QStringLiteral("--debug-localization"),
                        fixture.path(QStringLiteral("debug.json"))};
    // No language is preferred and the locale is en_US, so the German text for Save at the end can
    // only come from this setting.
    system.languageSetting = QStringLiteral("de");
    HVLocalizationCenter center(system.environment());
    // Ties the bundle to the identifier used in the debugging file; without it the center could
    // not tell which entries belong to this folder.
    center.registerBundle(fixture.bundle(), QStringLiteral("com.halvard.test"));
    // There is no French table, yet the debugging text answers for French too, so it does not
    // depend on a table for the language.
    for (const char* language : {"de", "en", "fr"})
        EXPECT_EQ(center.localizedString(QStringLiteral("Open"), QString::fromUtf8(language), fixture.bundle()),
                  QStringLiteral("Open (wording B)"))
            << language;
    // The stored language becomes every bundle's language while debugging.
    EXPECT_EQ(center.localizedString(QStringLiteral("Save"), std::nullopt, fixture.bundle()), QStringLiteral("Sichern"));
}

TEST(HVLocalizationCenter, DebuggingFlagWithoutPathIsIgnored)
{
    FakeSystem system;
    // The flag is the last argument, so no path follows it. The center has to start normally and
    // read its tables.
    system.arguments = {QStringLiteral("/usr/bin/talvo"), QStringLiteral("--debug-localization")};
    HVLocalizationCenter center(system.environment());
    FixtureBundle fixture;
    fixture.table(QStringLiteral("en"), R"({"Open": "Open here"})");
    EXPECT_EQ(center.localizedString(QStringLiteral("Open"), QStringLiteral("en"), fixture.bundle()),
              QStringLiteral("Open here"));
}

TEST(HVLocalizationCenter, RejectedDebuggingFiles)
{
    using Kind = HVLocalizationCenter::DebuggingFileError::Kind;
    struct Case
    {
        QByteArray content;
        Kind kind;
    };
    // A phrase that lacks a key is an invalidPhrase, but a phrase with a number for a text makes
    // the whole entry an invalidDictionary, as does an entry that is no object or lacks phrases.
    // Broken JSON, or a top level that is no array, counts as unreadable.
    const Case cases[] = {
        {R"([{"identifier": "a", "phrases": [{"original": "Open"}]}])", Kind::invalidPhrase},
        {R"([{"identifier": "a", "phrases": [{}]}])", Kind::invalidPhrase},
        {R"([{"identifier": "a"}])", Kind::invalidDictionary},
        {R"([{"identifier": 3, "phrases": []}])", Kind::invalidDictionary},
        {R"([{"identifier": "a", "phrases": [{"original": 1, "translation": "x"}]}])", Kind::invalidDictionary},
        {R"(["a"])", Kind::invalidDictionary},
        {R"({"identifier": "a"})", Kind::unreadable},
        {R"([{"identifier": )", Kind::unreadable},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString path = folder.filePath(QStringLiteral("debug.json"));
        writeFile(path, c.content);
        // Reading needs no center and returns its error as a value, so these cases can be checked
        // without ending the process.
        const auto result = HVLocalizationCenter::readDebuggingFile(path);
        const auto* error = std::get_if<HVLocalizationCenter::DebuggingFileError>(&result);
        // Stops here because the pointer is used on the next line.
        ASSERT_NE(error, nullptr) << c.content.constData();
        EXPECT_EQ(error->kind, c.kind) << c.content.constData();
    }
    // The same path is rewritten in the loop above, whereas this one never existed: an absent file
    // is an error as well, not an empty list.
    const auto missing = HVLocalizationCenter::readDebuggingFile(folder.filePath(QStringLiteral("none.json")));
    EXPECT_TRUE(std::holds_alternative<HVLocalizationCenter::DebuggingFileError>(missing));
}

TEST(HVLocalizationCenterDeathTest, RejectedDebuggingFileStopsTheLaunch)
{
    // In this style the child process runs the test program anew instead of continuing from a
    // fork, which matters once threads may be running. The child repeats the lines below and so
    // makes a folder and a file of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("debug.json"));
    writeFile(path, R"([{"identifier": "a", "phrases": [{"original": "Open"}]}])");
    FakeSystem system;
    system.arguments = {QStringLiteral("/usr/bin/talvo"), QStringLiteral("--debug-localization"), path};
    // Constructing the center is enough to end the process, so the file is read before any lookup.
    // The pattern is matched against what the child writes to standard error.
    EXPECT_DEATH(HVLocalizationCenter center(system.environment()),
                 "Failed to launch with localization debugging due to an error: invalidPhrase");
}

TEST(Localized, FormatsOnlyWithArguments)
{
    FixtureBundle fixture;
    // Some translations deliberately disagree with their keys: "%li files" asks for two objects
    // where one number is given, and "%li items" uses %s.
    fixture.table(QStringLiteral("de"), R"({
        "%li hours": "%li Stunden",
        "100% done": "100% fertig",
        "%lu%% done": "%lu%% fertig",
        "%@ of %@": "%2$@ von %1$@",
        "%li files": "%@ %@ Dateien",
        "%li items": "%s Elemente",
        "Bad %li": "Schlecht %li %li"
    })");
    const HVBundle bundle = fixture.bundle();
    const QString german = QStringLiteral("de");
    struct Case
    {
        QString key;
        QVariantList arguments;
        QString expected;
    };
    // Without arguments nothing is formatted, which keeps the bare percent sign of "100% done";
    // with arguments "%%" becomes "%". Numbered specifiers may change the order, so A and B give
    // "B von A". A key without a translation is formatted itself.
    const Case cases[] = {
        {QStringLiteral("%li hours"), {qint64(5)}, QStringLiteral("5 Stunden")},
        {QStringLiteral("100% done"), {}, QStringLiteral("100% fertig")},
        {QStringLiteral("%lu%% done"), {quint64(7)}, QStringLiteral("7% fertig")},
        {QStringLiteral("%@ of %@"), {QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B von A")},
        // A translation that wants more arguments than given: the key stands in.
        {QStringLiteral("%li files"), {qint64(3)}, QStringLiteral("3 files")},
        // A specifier we do not accept: the key stands in.
        {QStringLiteral("%li items"), {qint64(2)}, QStringLiteral("2 items")},
        // Neither fits: the translation, unformatted.
        {QStringLiteral("Bad %li"), {QStringLiteral("text")}, QStringLiteral("Schlecht %li %li")},
        {QStringLiteral("Untranslated %li"), {qint64(1)}, QStringLiteral("Untranslated 1")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Localized(c.key, c.arguments, bundle, german), c.expected) << c.key.toStdString();
}

TEST(Localized, CoreTablesAreResourcesOfTheLibrary)
{
    // No fixture is involved: the core bundle has to bring its German and English tables with the
    // library.
    EXPECT_EQ(Localized(QStringLiteral("%li hours"), {qint64(2)}, HVBundle::core(), QStringLiteral("de")),
              QStringLiteral("2 Stunden"));
    EXPECT_EQ(Localized(QStringLiteral("1 minute"), HVBundle::core(), QStringLiteral("de")), QStringLiteral("1 Minute"));
    EXPECT_EQ(Localized(QStringLiteral("1 minute"), HVBundle::core(), QStringLiteral("en")), QStringLiteral("1 minute"));
}

TEST(Localized, CountsTakeThePluralFormOfTheirLanguage)
{
    FixtureBundle fixture;
    // The plural form is chosen by the count alone, so "one" may leave out the number, as "%@ has
    // one file" does.
    fixture.table(QStringLiteral("en"), R"({
        "%li Conversions": {"one": "%li Conversion", "other": "%li Conversions"},
        "%@ has %li files": {"one": "%@ has one file", "other": "%@ has %li files"}
    })");
    fixture.table(QStringLiteral("de"), R"({"%li Conversions": {"one": "%li Konvertierung", "other": "%li Konvertierungen"}})");
    fixture.table(QStringLiteral("ru"), R"({"%li Conversions": {"one": "%li конвертация", "few": "%li конвертации",
                                                                "many": "%li конвертаций", "other": "%li конвертации"}})");
    fixture.table(QStringLiteral("ja"), R"({"%li Conversions": {"other": "%li 件の変換"}})");
    // Forms without "other", or with a category no language has, make the
    // table invalid as a whole.
    fixture.table(QStringLiteral("fr"), R"({"%li Conversions": {"one": "%li conversion"}, "Open": "Ouvrir"})");
    const HVBundle bundle = fixture.bundle();
    struct Case
    {
        const char* language;
        QVariantList arguments;
        QString expected;
    };
    // Russian goes by the final digits: 1 and 21 take "one", 3 takes "few" and 5 takes "many",
    // whereas German uses "other" for 21. Japanese has no separate singular, so 1 takes "other"
    // too. A plain int counts just as a qint64 does.
    const Case cases[] = {
        {"en", {qint64(1)}, QStringLiteral("1 Conversion")},
        {"en", {qint64(0)}, QStringLiteral("0 Conversions")},
        {"en", {qint64(2)}, QStringLiteral("2 Conversions")},
        {"en", {int(1)}, QStringLiteral("1 Conversion")},
        {"de", {qint64(1)}, QStringLiteral("1 Konvertierung")},
        {"de", {qint64(21)}, QStringLiteral("21 Konvertierungen")},
        {"ru", {qint64(1)}, QStringLiteral("1 конвертация")},
        {"ru", {qint64(21)}, QStringLiteral("21 конвертация")},
        {"ru", {qint64(3)}, QStringLiteral("3 конвертации")},
        {"ru", {qint64(5)}, QStringLiteral("5 конвертаций")},
        {"ja", {qint64(1)}, QStringLiteral("1 件の変換")},
        {"fr", {qint64(1)}, QStringLiteral("1 Conversions")},
        // A language without tables (the "C" locale) reads the English
        // ones, with English plural rules.
        {"C", {qint64(1)}, QStringLiteral("1 Conversion")},
        {"C", {qint64(3)}, QStringLiteral("3 Conversions")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localized(QStringLiteral("%li Conversions"), c.arguments, bundle, QString::fromLatin1(c.language)),
                  c.expected)
            << c.language << " " << c.arguments.constFirst().toString().toStdString();
    }
    // The count is the first number among the arguments; without one, and
    // looked up plainly, the "other" form stands.
    const QString english = QStringLiteral("en");
    // "Group" is no number, so the 1 after it is the count. The chosen form uses only the first
    // argument, and the one left over is no error.
    EXPECT_EQ(Localized(QStringLiteral("%@ has %li files"), {QStringLiteral("Group"), qint64(1)}, bundle, english),
              QStringLiteral("Group has one file"));
    EXPECT_EQ(Localized(QStringLiteral("%@ has %li files"), {QStringLiteral("Group"), qint64(4)}, bundle, english),
              QStringLiteral("Group has 4 files"));
    // Without arguments there is neither a count nor any formatting, so the specifier stays in the
    // text.
    EXPECT_EQ(Localized(QStringLiteral("%li Conversions"), bundle, english), QStringLiteral("%li Conversions"));
    // The entry for Open is correct in itself but goes down with its table, so "Ouvrir" is lost.
    // For the same reason the French case above gives "1 Conversions": the key is formatted, and
    // the English singular is not borrowed.
    EXPECT_EQ(Localized(QStringLiteral("Open"), bundle, QStringLiteral("fr")), QStringLiteral("Open"));

    struct Category
    {
        const char* language;
        // A fractional type, because the category can depend on more than whole numbers: in
        // English 1 takes "one" but 1.5 takes "other".
        double count;
        const char* expected;
    };
    // "Base" counts by the English rules. A tag that names no language gives "other" even for 1,
    // so a caller still gets a category to look up.
    const Category categories[] = {
        {"en", 1, "one"}, {"en", 1.5, "other"}, {"Base", 1, "one"}, {"pl", 2, "few"}, {"pl", 5, "many"},
        {"ar", 0, "zero"}, {"ja", 1, "other"}, {"not a language tag!", 1, "other"},
    };
    for (const Category& c : categories) {
        EXPECT_EQ(HVLocalizationCenter::pluralCategory(QString::fromLatin1(c.language), c.count),
                  QString::fromLatin1(c.expected))
            << c.language << " " << c.count;
    }
}
