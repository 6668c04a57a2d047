/*
 * Drives the introduction from its first page to the empty queue and checks what it leaves in the
 * settings stores, the preset registry and the presentation state. showIntro() hosts an IntroView
 * in a window with a state of its own; tests then click the bottom bar, or jump with setStep(),
 * and read the page on show. The settings stores and the registry are shared by the process, so
 * entries are recorded before a test and put back after it. Ending the program is replaced by
 * noting the exit status. Alerts, choosers and the final page's delay come through the event loop
 * and are waited for.
 */
#include "../PresetsPane/PresetsPaneTestSupport.h"
#include "../SettingsPanes/SettingsPanesTestSupport.h"
#include "../SettingsPanes/SettingsStoreRestorer.h"

#include "Talvo_4/Introduction/IntroView+BasicSettings.h"
#include "Talvo_4/Introduction/IntroView+BottomBar.h"
#include "Talvo_4/Introduction/IntroView+FullDiskAccess.h"
#include "Talvo_4/Introduction/IntroView+Initial.h"
#include "Talvo_4/Introduction/IntroView+Presets.h"
#include "Talvo_4/Introduction/IntroView.h"
#include "Talvo_4/SettingsPanes/DestinationSelectionPicker.h"
#include "Talvo_4/SettingsPanes/GrantAccessButton.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"
#include "Talvo_4/Shared/LanguagePicker.h"
#include "Talvo_4/Shared/MakerWebPages.h"
#include "Talvo_4/Shared/PresentationState.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/Presets/MP4Preset.h"
#include "TalvoKit/Queue/Backup.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/HelpBook/HelpBookButton.h"
#include "HVCoreUI/HelpBook/HelpBookViewer.h"
#include "HVCoreUI/HelpBook/HelpBookWindow.h"
#include "HVCoreUI/Windows/WindowRegistry.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/PropertyList.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace PresetsPaneTesting;

namespace {

// Settings entries put back after a test.
class KeptEntries final
{
public:
    // Reads the entries at once, so an object of this class has to exist before the first change
    // to them.
    KeptEntries(SettingsManager& store, const QStringList& keys) : m_store(store)
    {
        for (const QString& key : keys)
            m_kept.append({key, store.storedObject(key)});
    }
    // Puts the recorded values back when the object goes out of scope, which also happens when a
    // failed ASSERT leaves the test early.
    ~KeptEntries()
    {
        for (const auto& [key, object] : std::as_const(m_kept))
            m_store.storeObject(object, key);
    }

private:
    // A reference, so the store has to outlive this object; the fixture passes the process-wide
    // stores.
    SettingsManager& m_store;
    QList<std::pair<QString, QVariant>> m_kept;
};

// Keeps the introduction's surroundings under control: its window, the state it writes, the
// settings it changes and the way it ends the program.
class IntroViewTest : public PresetsPaneTest
{
protected:
    void SetUp() override
    {
        PresetsPaneTest::SetUp();
        // "Disagree" would otherwise end the test process itself. The replacement captures this
        // fixture, so TearDown has to take it out again before the fixture is gone.
        m_previousTerminator = IntroBottomBar::setTerminator([this](int status) { m_exitStatus = status; });
    }
    void TearDown() override
    {
        IntroBottomBar::setTerminator(m_previousTerminator);
        // The window goes before the base class cleans up, so no page is left looking at presets
        // or folders that are being taken away.
        m_host.reset();
        PresetsPaneTest::TearDown();
    }

    // The introduction in a window whose content state it may set.
    IntroView* showIntro()
    {
        // A second call replaces the window and with it the introduction of the first call.
        m_host = std::make_unique<QWidget>();
        // The final page's end outlives the page: the state it writes is
        // kept apart from the fixture.
        const std::shared_ptr<PresentationState> state = m_state;
        // Both functions hold the shared pointer by value, so a write that comes after the fixture
        // has gone still finds a live state.
        HV::Environment::set(m_host.get(), mainWindowPresentationStateKey,
                             HV::Binding<PresentationState>([state] { return *state; },
                                                            [state](const PresentationState& value) { *state = value; }));
        auto* layout = new QVBoxLayout(m_host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* intro = new IntroView(m_host.get());
        layout->addWidget(intro);
        m_host->resize(960, 640);
        // The window has to be active, since some tests send Return to it and expect the main
        // button to react.
        EXPECT_TRUE(HV::Testing::showActivated(m_host.get()));
        return intro;
    }

    // These two are members, not locals of SetUp: they read the entries when the fixture is
    // constructed and, being declared before the window, write them back after it has been
    // destroyed.
    const KeptEntries m_application{SettingsManager::shared(), {TalvoSettings::didShowIntroKey().persistenceKey.rawValue}};
    const KeptEntries m_kit{SettingsManager::talvoKit(),
                            {QStringLiteral("ZQProcessDirectoriesRecursively"), QStringLiteral("ZQAutomaticallyAddSubtitles")}};
    std::unique_ptr<QWidget> m_host;
    // Shared with the window's binding; it begins as intro, so any other kind shows that the
    // introduction has ended.
    std::shared_ptr<PresentationState> m_state = std::make_shared<PresentationState>(PresentationState::intro());
    // Empty until the terminator is called, which tells "not ended" from "ended with 0".
    std::optional<int> m_exitStatus;
    IntroBottomBar::Terminator m_previousTerminator;
};

} // namespace

// Walks the page order as a table, for both kinds of build. The flag changes the neighbours of two
// pages: initial leads to fullDiskAccess or straight to basicSettings, and basicSettings leads
// back to one or the other.
TEST(IntroViewSteps, TheSequenceHasTheDiskAccessPageInAppStoreBuildsOnly)
{
    using Step = IntroView::Step;
    const struct {
        Step step;
        bool appStore;
        // Empty where the sequence has no neighbour; such a side is skipped below and not
        // compared, so the table says nothing about calling next() on the final page.
        std::optional<Step> next;
        std::optional<Step> previous;
    } cases[] = {
        {Step::initial, false, Step::basicSettings, std::nullopt},
        {Step::initial, true, Step::fullDiskAccess, std::nullopt},
        {Step::fullDiskAccess, true, Step::basicSettings, Step::initial},
        {Step::basicSettings, false, Step::presets, Step::initial},
        {Step::basicSettings, true, Step::presets, Step::fullDiskAccess},
        {Step::presets, false, Step::final, Step::basicSettings},
        {Step::final, false, std::nullopt, Step::presets},
    };
    for (const auto& entry : cases) {
        if (entry.next) {
            EXPECT_EQ(IntroView::next(entry.step, entry.appStore), *entry.next) << int(entry.step);
        }
        if (entry.previous) {
            EXPECT_EQ(IntroView::previous(entry.step, entry.appStore), *entry.previous) << int(entry.step);
        }
    }
    // The tests run as a build without the disk-access page, which is why two clicks take the page
    // test from initial to presets.
    EXPECT_FALSE(IntroView::isAppStoreBuild());
}

// The classes that have a preset are not offered; the others are, by kind
// and by default name, all off.
TEST_F(IntroViewTest, TheMissingSectionsOfferEveryClassWithoutAPreset)
{
    const QList<IntroMissingSection> sections = IntroMissingSection::createMissingSections();
    ASSERT_FALSE(sections.isEmpty());
    QList<MediaFile::FileType> kinds;
    int offered = 0;
    for (const IntroMissingSection& section : sections) {
        kinds.append(section.fileType);
        QStringList names;
        for (const IntroMissingPreset& entry : section.presets) {
            EXPECT_FALSE(entry.isEnabled);
            // Compared by class and not by name, so a preset the user has renamed still keeps its
            // class out of the offer.
            for (const Preset* preset : registry().availablePresets())
                EXPECT_FALSE(entry.presetType->isClassOf(*preset)) << preset->name().toStdString();
            names.append(entry.presetType->defaultName());
            ++offered;
        }
        // The expected order is made from the names themselves. The sort is stable and ignores
        // case, so names that differ just in case keep the order they came in.
        QStringList sorted = names;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(names, sorted);
    }
    // Sections are expected in the order of the file type's values, not of their titles.
    QList<MediaFile::FileType> ordered = kinds;
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(kinds, ordered);
    // A set, because several presets may share one class and the class must count once.
    QSet<const PresetClass*> withPreset;
    for (const PresetClass* presetClass : PresetRegistry::allPresetTypes()) {
        for (const Preset* preset : registry().availablePresets()) {
            if (presetClass->isClassOf(*preset))
                withPreset.insert(presetClass);
        }
    }
    // The sum catches a class that is neither offered nor in use. If, say, 3 of 10 classes had
    // presets, exactly 7 would have to be offered.
    EXPECT_EQ(offered + withPreset.size(), PresetRegistry::allPresetTypes().size());
    // The switch's state is part of the spoken text, so the label has to be made again whenever
    // the switch changes.
    EXPECT_EQ(IntroPresetsView::accessibilityLabel(PresetClass::of<MP3Preset>(), true), QStringLiteral("Add MP3 - on"));
}

// initial → basic settings → presets → final, with the bar's labels; the
// two presets switched on are added once each under their default names
// (also after going back and forth); three seconds after the final page
// the window shows the empty queue and the introduction counts as shown.
TEST_F(IntroViewTest, ThePagesRunToTheEndAndAddTheChosenPresets)
{
    // Set to false first, so that the true read at the end can be put down to this run.
    TalvoSettings::application().setDidShowIntro(false);
    IntroView* intro = showIntro();
    IntroBottomBar* bar = intro->bottomBar();
    EXPECT_EQ(intro->step(), IntroView::Step::initial);
    // The left button has two roles: on the first page it ends the program, on later pages it goes
    // back.
    EXPECT_EQ(bar->leftButton()->text(), QStringLiteral("Disagree"));
    EXPECT_EQ(bar->mainButton()->text(), QStringLiteral("Agree"));
    EXPECT_FALSE(bar->importButton()->isVisible());
    auto* initial = qobject_cast<IntroInitialView*>(intro->page());
    ASSERT_TRUE(initial);
    // A stock build names no licence or privacy page: no licence button and
    // no word of it; the privacy policy's button opens the help book's
    // article.
    EXPECT_FALSE(initial->licenseButton()->isVisible());
    EXPECT_TRUE(initial->privacyPolicyButton()->isVisible());
    EXPECT_TRUE(initial->privacyPolicyButton()->isEnabled());
    auto* agreement = initial->findChild<QLabel*>(QStringLiteral("IntroAgreementText"));
    ASSERT_TRUE(agreement);
    EXPECT_EQ(agreement->text(), QStringLiteral("By using Talvo, you agree to Privacy Policy."));
    EXPECT_FALSE(agreement->text().contains(QStringLiteral("EULA")));
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-Initial"));

    // Return reaches the main button through the window, without that button being clicked or
    // given the focus here.
    QTest::keyClick(m_host.get(), Qt::Key_Return);
    ASSERT_EQ(intro->step(), IntroView::Step::basicSettings);
    EXPECT_EQ(bar->leftButton()->text(), QStringLiteral("Previous"));
    EXPECT_EQ(bar->mainButton()->text(), QStringLiteral("Next"));
    EXPECT_TRUE(bar->importButton()->isVisible());
    auto* basic = qobject_cast<IntroBasicSettingsView*>(intro->page());
    ASSERT_TRUE(basic);
    // Both switches begin on, so one click each must store false; the fixture's kept entries undo
    // this later.
    basic->recursiveToggle()->checkBox()->click();
    basic->subtitlesToggle()->checkBox()->click();
    EXPECT_EQ(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQProcessDirectoriesRecursively")), QVariant(false));
    EXPECT_EQ(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQAutomaticallyAddSubtitles")), QVariant(false));
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-BasicSettings"));
    // Going back must change the page and also the direction flag.
    bar->leftButton()->click();
    EXPECT_EQ(intro->step(), IntroView::Step::initial);
    EXPECT_TRUE(intro->isGoingBack());
    // Two clicks: from initial to basicSettings, then on to presets.
    bar->mainButton()->click();
    bar->mainButton()->click();
    ASSERT_EQ(intro->step(), IntroView::Step::presets);
    EXPECT_FALSE(bar->importButton()->isVisible());

    auto* page = qobject_cast<IntroPresetsView*>(intro->page());
    ASSERT_TRUE(page);
    QList<const PresetClass*> chosen;
    // Takes the first preset of the first two sections that have one, so the choice spans two file
    // types and does not depend on which presets happen to exist.
    for (const IntroMissingSection& section : intro->missingPresetSections()) {
        if (!section.presets.isEmpty() && chosen.size() < 2)
            chosen.append(section.presets.first().presetType);
    }
    ASSERT_EQ(chosen.size(), 2);
    for (const PresetClass* presetClass : chosen)
        page->presetSwitch(presetClass)->click();
    // Checks the label after the click, so it must already say "on".
    EXPECT_EQ(page->presetSwitch(chosen.first())->accessibleName(),
              IntroPresetsView::accessibilityLabel(*chosen.first(), true));
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-Presets"));
    // Back to basicSettings and forward again. Presets must not be added on the way, and the
    // choice has to be kept outside the page, which is therefore asked for afresh below.
    bar->leftButton()->click();
    bar->mainButton()->click();
    ASSERT_EQ(intro->step(), IntroView::Step::presets);
    EXPECT_TRUE(qobject_cast<IntroPresetsView*>(intro->page())->presetSwitch(chosen.first())->isChecked());
    // Recorded just before the click that leaves the presets page, as that click is the one that
    // adds.
    const QList<Preset*> before = registry().availablePresets();
    bar->mainButton()->click();
    ASSERT_EQ(intro->step(), IntroView::Step::final);
    EXPECT_FALSE(bar->isVisible());
    QStringList added;
    // What is new is found by pointer, so an older preset with the same name is not mistaken for
    // an added one.
    for (const Preset* preset : registry().availablePresets()) {
        if (!before.contains(preset))
            added.append(preset->presetTypeIdentifier() + QLatin1Char('/') + preset->name());
    }
    // Compares the whole list, including its order: a preset added twice by the trip back and
    // forth would make it longer than two.
    EXPECT_EQ(added, (QStringList{chosen.at(0)->presetTypeIdentifier() + QLatin1Char('/') + chosen.at(0)->defaultName(),
                                  chosen.at(1)->presetTypeIdentifier() + QLatin1Char('/') + chosen.at(1)->defaultName()}));
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-Final"));
    // Reaching the final page must not end the introduction yet; the state changes later, when the
    // page's delay has run out.
    EXPECT_EQ(m_state->kind(), PresentationState::Kind::intro);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return m_state->kind() != PresentationState::Kind::intro; }, 10000));
    // The expected end depends on the shared queue, which may hold groups; without any the window
    // shows the empty state.
    EXPECT_EQ(m_state->kind(), ConversionQueue::shared().groups().isEmpty() ? PresentationState::Kind::noContent
                                                                           : PresentationState::Kind::content);
    EXPECT_TRUE(TalvoSettings::application().didShowIntro());
}

// The basic-settings page shows the stores as they are (a fresh
// installation here) and writes nothing by being shown; each of its
// controls writes its own setting at once, to its own store, as the
// settings window's panes do.
TEST_F(IntroViewTest, TheBasicSettingsPageWritesEachSettingAtOnce)
{
    SettingsManager& kit = SettingsManager::talvoKit();
    SettingsManager& application = SettingsManager::shared();
    // Lists the entries by store, since a key belongs to one of two stores: the kit's or the
    // application's. The page's controls write to both.
    const SettingsStoreRestorer restorer(
        {{&kit, QStringLiteral("ZQSaveFilesToSourceFolder")},      {&kit, QStringLiteral("ZQFixedDestinationURL")},
         {&kit, QStringLiteral("ZQFixedDestinationURL.url.bookmark")},
         {&kit, QStringLiteral("ZQProcessDirectoriesRecursively")}, {&kit, QStringLiteral("ZQAutomaticallyAddSubtitles")},
         {&kit, QStringLiteral("ZQDefaultSubtitlesLanguage")},      {&kit, QStringLiteral("ZQDisableThumbnails")},
         {&kit, QStringLiteral("ZQClearsFinishedItemsRightAway")},  {&application, QStringLiteral("ZQPlaysSoundsWhenDone")},
         {&application, QStringLiteral("ZQQuitsWhenDone")},         {&application, QStringLiteral("ZQPutsComputerToSleepWhenDone")},
         {&application, QStringLiteral("ZQBouncesDockIconWhenDone")}});
    // Comes before the window is built, so the controls start from their defaults and not from
    // what this machine has stored.
    restorer.clear();
    IntroView* intro = showIntro();
    // Taken after the window is up but before the page is made, so a write caused by showing the
    // page would move one of the counters.
    const qint64 kitWrites = kit.changeCounter();
    const qint64 applicationWrites = application.changeCounter();
    intro->setStep(IntroView::Step::basicSettings);
    auto* basic = qobject_cast<IntroBasicSettingsView*>(intro->page());
    ASSERT_TRUE(basic);
    // Gives queued work a chance to run first; a write that was merely postponed would otherwise
    // slip past the two checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(kit.changeCounter(), kitWrites);
    EXPECT_EQ(application.changeCounter(), applicationWrites);

    // Four sections: destination and subtitles, then the General pane's
    // performance and when-done sections (and not its automation one).
    QStringList headers;
    // The headers are compared as one list, so a missing section, an extra one or a changed order
    // fails alike.
    for (const SettingsFormSection* section : basic->findChildren<SettingsFormSection*>())
        headers << section->header()->text();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Destination"), QStringLiteral("External Subtitles"),
                                    QStringLiteral("Performance"), QStringLiteral("When done processing files")}));
    GeneralSettingsPane::GeneralSettingsView* general = basic->generalSections();
    ASSERT_TRUE(general);
    // The General pane's view is reused here with one section left out, so its accessor gives null
    // and must be checked before use.
    EXPECT_EQ(general->automationSection(), nullptr);
    EXPECT_EQ(basic->destinationPicker()->popup()->currentText(), QStringLiteral("Same as source"));
    EXPECT_TRUE(basic->recursiveToggle()->isChecked());
    EXPECT_TRUE(basic->subtitlesToggle()->isChecked());
    // The subtitles' language is always set, as in the Subtitles pane.
    EXPECT_FALSE(basic->languagePicker()->isOptional());
    // findText() gives -1 when no row has the text, which shows that the row for no language is
    // absent.
    EXPECT_EQ(basic->languagePicker()->findText(QStringLiteral("No Language Selected")), -1);
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-BasicSettings-Sections"));

    const struct {
        const char* title;
        // Null where the page has no accessor for the control; the loop then looks it up by its
        // title in the General sections.
        FixedImageSizeToggle* toggle;
        SettingsManager* store;
        const char* key;
        // The value in the store after one click from the default, not the switch's position. The
        // thumbnail row shows the difference: the switch goes off, and the key, which says
        // "disable", becomes true.
        bool storedWhenClicked;
    } rows[] = {
        {"Process folders recursively", basic->recursiveToggle(), &kit, "ZQProcessDirectoriesRecursively", false},
        {"Automatically detect external subtitles", basic->subtitlesToggle(), &kit, "ZQAutomaticallyAddSubtitles", false},
        {"Enable Thumbnail Generation", nullptr, &kit, "ZQDisableThumbnails", true},
        {"Play a sound", nullptr, &application, "ZQPlaysSoundsWhenDone", false},
        {"Quit Talvo", nullptr, &application, "ZQQuitsWhenDone", true},
        {"Put computer to sleep", nullptr, &application, "ZQPutsComputerToSleepWhenDone", true},
        {"Bounce icon in the Dock", nullptr, &application, "ZQBouncesDockIconWhenDone", true},
        {"Automatically remove completed conversions", nullptr, &kit, "ZQClearsFinishedItemsRightAway", true},
    };
    for (const auto& row : rows) {
        FixedImageSizeToggle* toggle = row.toggle ? row.toggle : general->toggle(QString::fromUtf8(row.title));
        ASSERT_NE(toggle, nullptr) << row.title;
        // The store that must stay untouched; its change counter would reveal a write sent to the
        // wrong place, even one under another key.
        SettingsManager& other = row.store == &kit ? application : kit;
        const qint64 otherWrites = other.changeCounter();
        // A real mouse click on the check box, followed at once by the read: no Next button or
        // event loop run comes between them.
        QTest::mouseClick(toggle->checkBox(), Qt::LeftButton);
        EXPECT_EQ(row.store->storedObject(QString::fromUtf8(row.key)), QVariant(row.storedWhenClicked)) << row.title;
        EXPECT_EQ(other.changeCounter(), otherWrites) << row.title;
    }

    // The destination menu writes the kit's store as the Destination pane's
    // does.
    ASSERT_TRUE(SettingsPanesTesting::choose(basic->destinationPicker()->popup(), QStringLiteral("Always ask")));
    // "Same as source" stands for true in this entry, so choosing to be asked turns it to false;
    // the typed accessor must agree with the raw entry.
    EXPECT_EQ(kit.storedObject(QStringLiteral("ZQSaveFilesToSourceFolder")), QVariant(false));
    EXPECT_FALSE(TalvoKitSettings::kit().saveFilesToSourceFolder());
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-BasicSettings-Changed"));
    auto* scroll = basic->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    // The last section may lie below the visible part of the page, so it is scrolled into view for
    // the picture.
    scroll->ensureWidgetVisible(general->whenDoneSection());
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-BasicSettings-WhenDone"));
}

// A valid backup is restored and leads to the final page without adding
// presets; a file that is no backup says so and the page stays.
TEST_F(IntroViewTest, ImportFromBackup)
{
    const QString backup = m_folder.filePath(QStringLiteral("settings.talvo4backup"));
    // Made from the settings in force, so restoring it gives a valid backup without bringing in
    // foreign values.
    TalvoTestSupport::writeFile(backup, Backup::current().propertyListData());
    const QString other = m_folder.filePath(QStringLiteral("other.talvo4backup"));
    TalvoTestSupport::writeFile(other, "not a backup at all");
    IntroView* intro = showIntro();
    intro->setStep(IntroView::Step::basicSettings);
    IntroBottomBar* bar = intro->bottomBar();

    // Two ways to fail are tried: first bytes that are no property list at all, then a well-formed
    // property list whose content is not a backup.
    bar->restoreBackup(other);
    QMessageBox* alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->text().isEmpty());
    alert->accept();
    // The closed alert has to be gone before the next one is looked for, or openAlert() could find
    // the old one.
    ASSERT_TRUE(HV::Testing::waitUntil([alert] { return !alert->isVisible(); }));
    const QString wrongShape = m_folder.filePath(QStringLiteral("shape.talvo4backup"));
    // One unrelated entry is enough: the file can be read, so the refusal must come from checking
    // its shape.
    TalvoTestSupport::writeFile(wrongShape, HV::PropertyList::xmlData(QVariantMap{{QStringLiteral("a"), 1}}).value());
    bar->restoreBackup(wrongShape);
    alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("The file format is invalid."));
    alert->accept();
    ASSERT_TRUE(HV::Testing::waitUntil([alert] { return !alert->isVisible(); }));
    // Checked after both failures, which must leave the user on the page the import was started
    // from.
    EXPECT_EQ(intro->step(), IntroView::Step::basicSettings);

    // Counted before the restore: the import jumps over the presets page, so nothing from that
    // page may be added.
    const qsizetype presets = registry().availablePresets().size();
    bar->restoreBackup(backup);
    alert = openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Talvo settings have been restored."));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Some settings like fixed destination folder will not get "
                                                       "restored. Review the app's settings afterwards."));
    HV::Testing::saveScreenshot(alert, QStringLiteral("IntroView-Restored"));
    // The move to the final page hangs on the alert being answered, so OK is pressed before the
    // step is read.
    ASSERT_TRUE(HV::Testing::pressButton(alert, QStringLiteral("OK")));
    EXPECT_EQ(intro->step(), IntroView::Step::final);
    EXPECT_EQ(registry().availablePresets().size(), presets);
    // The final page ends the introduction by itself.
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return m_state->kind() != PresentationState::Kind::intro; }, 10000));
}

// "Disagree" ends the program with status 0.
TEST_F(IntroViewTest, DisagreeEndsTheProgram)
{
    IntroView* intro = showIntro();
    intro->bottomBar()->leftButton()->click();
    // The fixture's terminator noted the status; an empty value would mean that the button did not
    // end the program.
    EXPECT_EQ(m_exitStatus, std::optional<int>(0));
}

// The disk-access page of store builds offers the grant until the sandbox
// is extended.
TEST_F(IntroViewTest, TheDiskAccessPageOffersTheGrant)
{
    IntroView* intro = showIntro();
    // Jumps straight to the page, because Next would pass it by in this build.
    intro->setStep(IntroView::Step::fullDiskAccess);
    auto* page = qobject_cast<IntroFullDiskAccessView*>(intro->page());
    ASSERT_TRUE(page);
    // Depends on the machine the tests run on, so the checks below follow this value: the grant
    // and information buttons on one side, the granted view on the other, are never expected
    // together.
    const bool extended = AppStoreSandboxExtender::shared().isSandboxExtended();
    EXPECT_EQ(page->grantButton()->isVisible(), !extended);
    EXPECT_EQ(page->moreInformationButton()->isVisible(), !extended);
    EXPECT_EQ(page->moreInformationButton()->text(), QStringLiteral("More Information..."));
    EXPECT_EQ(page->grantedView()->isVisible(), extended);
    EXPECT_EQ(intro->bottomBar()->leftButton()->text(), QStringLiteral("Previous"));
    HV::Testing::saveScreenshot(m_host.get(), QStringLiteral("IntroView-DiskAccess"));

    // The Destination pane's button: it opens at the disk's root and takes
    // no other folder for the whole disk.
    page->grantButton()->click();
    ASSERT_NE(page->grantButton()->folderChooser(), nullptr);
    EXPECT_EQ(page->grantButton()->folderChooser()->directory().absolutePath(), QDir::rootPath());
    // Chooses the test's folder where the disk's root is required; that must give an error and
    // leave the sandbox as it was.
    SettingsPanesTesting::finish(page->grantButton()->folderChooser(), m_folder.path());
    EXPECT_TRUE(page->grantButton()->errorManager()->error().has_value());
    EXPECT_EQ(AppStoreSandboxExtender::shared().isSandboxExtended(), extended);
    // Clears the error again, so it does not stay with the button after the test.
    page->grantButton()->errorManager()->setError(std::nullopt);
}

// "Import from Backup..." opens its chooser in the home folder at first,
// then in the folder of the file last chosen there; never in the process's
// scratch folder.
TEST_F(IntroViewTest, TheBackupChooserStartsAtHomeThenWhereItWasLastUsed)
{
    // Declared first, so that the chooser folders this test leads to are under its control from
    // the first opening on.
    const SettingsPanesTesting::ScopedChooserFolders recorded;
    const QString folder = m_folder.filePath(QStringLiteral("backups"));
    // The folder has to exist, since it is both where the chosen file lies and where the chooser
    // is expected to open next.
    QDir().mkpath(folder);
    const QString other = folder + QStringLiteral("/other.talvo4backup");
    TalvoTestSupport::writeFile(other, "not a backup at all");
    IntroView* intro = showIntro();
    intro->setStep(IntroView::Step::basicSettings);
    // Clicks the import button and waits until its chooser, found by object name, is visible. If
    // the wait runs out, it returns whatever was found, which may be null, so callers check the
    // result.
    const auto open = [&]() -> QFileDialog* {
        intro->bottomBar()->importButton()->click();
        QFileDialog* chooser = nullptr;
        HV::Testing::waitUntil([&] {
            chooser = intro->window()->findChild<QFileDialog*>(QStringLiteral("IntroBackupChooser"));
            return chooser && chooser->isVisible();
        });
        return chooser;
    };
    QFileDialog* chooser = open();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->directory().absolutePath(), QDir::homePath());
    // The chosen file is no backup, which brings up the alert; its folder must be remembered all
    // the same.
    SettingsPanesTesting::finish(chooser, other);
    QMessageBox* alert = openAlert();
    ASSERT_TRUE(alert);
    alert->accept();
    ASSERT_TRUE(HV::Testing::waitUntil([alert] { return !alert->isVisible(); }));
    // Deletes objects waiting for deleteLater(). Without this the first chooser could still be a
    // child of the window and be found by name in place of the second.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    chooser = open();
    ASSERT_NE(chooser, nullptr);
    // Compared with the folder of the file chosen above, not with home, which the first opening
    // showed.
    EXPECT_EQ(chooser->directory().absolutePath(), folder);
    chooser->reject();
}

// Return in an open pop-up of the basic-settings page chooses its row and
// closes it; the page stays (Next is not pressed).
TEST_F(IntroViewTest, ReturnInAnOpenPopUpStaysOnTheBasicSettingsPage)
{
    SettingsManager& kit = SettingsManager::talvoKit();
    // The three pop-ups below really choose a row, and a choice is stored at once, so the entries
    // behind them are put back afterwards.
    const SettingsStoreRestorer restorer({{&kit, QStringLiteral("ZQSaveFilesToSourceFolder")},
                                          {&kit, QStringLiteral("ZQDefaultSubtitlesLanguage")},
                                          {&kit, QStringLiteral("HVMaxNumberOfConcurrentConversions")},
                                          {&SettingsManager::shared(), LanguagePicker::selectedLanguagesKey().persistenceKey.rawValue}});
    IntroView* intro = showIntro();
    intro->setStep(IntroView::Step::basicSettings);
    auto* basic = qobject_cast<IntroBasicSettingsView*>(intro->page());
    ASSERT_TRUE(basic);
    // Down moves to the next row, which Return chooses.
    const struct {
        const char* name;
        QComboBox* popup;
        // Read while the table is built, before any key is sent, so the loop can tell that a new
        // row was chosen.
        QString before;
    } cases[] = {
        {"destination", basic->destinationPicker()->popup(), basic->destinationPicker()->popup()->currentText()},
        {"language", basic->languagePicker(), basic->languagePicker()->currentText()},
        {"maximum", basic->generalSections()->maximumPicker(), basic->generalSections()->maximumPicker()->currentText()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(entry.popup, nullptr);
        // The window is active again once a pop-up has gone, as on a desktop.
        QApplication::setActiveWindow(m_host.get());
        // Activation arrives through the event loop; without an active window the pop-up might not
        // get the focus or the keys.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == m_host.get(); }));
        entry.popup->setFocus();
        entry.popup->showPopup();
        // The keys are sent to the pop-up's list, which has to be on screen before they can act on
        // it.
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return entry.popup->view()->isVisible(); }));
        // Needs a row below the current one: on the last row Down would not move, and the text
        // check at the end would fail.
        QTest::keyClick(entry.popup->view(), Qt::Key_Down);
        QTest::keyClick(entry.popup->view(), Qt::Key_Return);
        ASSERT_TRUE(HV::Testing::waitUntil([&] { return !entry.popup->view()->isVisible(); }));
        // Lets anything still queued by Return run, so that a page change caused by it would show
        // in the next check.
        QCoreApplication::processEvents();
        EXPECT_EQ(intro->step(), IntroView::Step::basicSettings);
        // Staying on the page is not enough, since a Return that was ignored would pass too; the
        // changed text shows that it chose the row.
        EXPECT_NE(entry.popup->currentText(), entry.before);
    }
    // Return with no pop-up open moves on.
    QApplication::setActiveWindow(m_host.get());
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return QApplication::activeWindow() == m_host.get(); }));
    QTest::keyClick(m_host.get(), Qt::Key_Return);
    // The counterpart of the loop: the same key does press Next once no pop-up takes it. The
    // expected page is computed, so this holds in either kind of build.
    EXPECT_EQ(intro->step(), IntroView::next(IntroView::Step::basicSettings, IntroView::isAppStoreBuild()));
}

// Without a privacy page the welcome page's "Privacy Policy" opens the help
// book at its privacy article.
TEST_F(IntroViewTest, ThePrivacyPolicyOpensTheHelpBooksArticleWithoutAWebsite)
{
    // The help book is used just when there is no web page, so the test stops here if the build
    // names one.
    ASSERT_TRUE(MakerWebPages::privacyPolicyURL().isEmpty());
    WindowRegistry& registry = WindowRegistry::shared();
    // The window group has to be known to the registry before the click asks for its window.
    HelpBookWindow::declare();
    IntroView* intro = showIntro();
    auto* initial = qobject_cast<IntroInitialView*>(intro->page());
    ASSERT_TRUE(initial);
    initial->privacyPolicyButton()->click();
    const QList<QWidget*> windows = registry.groupWindows(HelpBookWindow::windowGroupID);
    // Exactly one window, so the click opened the help book once, and first() below has something
    // to give.
    ASSERT_EQ(windows.size(), 1);
    HelpBookViewer* viewer = qobject_cast<HelpBookWindow*>(windows.first())->viewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(viewer->selectedArticle());
    EXPECT_EQ(viewer->selectedArticle()->identifier, QStringLiteral("privacy"));
    HV::Testing::saveScreenshot(windows.first(), QStringLiteral("IntroView-PrivacyArticle"));
    // Works on the list taken earlier, so closing a window cannot disturb the loop even if the
    // registry's own list changes.
    for (QWidget* window : windows)
        window->close();
    // The registry is shared by the process, so the group declared above is registered again under
    // the same id, with nullptr in place of what declare() gave it.
    registry.registerWindowGroup<HelpBookAnchor>(HelpBookWindow::windowGroupID, nullptr);
    QApplication::processEvents();
}
