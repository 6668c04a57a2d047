/*
 * Drives the general settings view through its widgets and checks what reaches the two settings
 * stores, the kit's and the application's, and how often the view asks for a new conversion queue.
 * The model's static functions come first, without a widget. The first fixture clears the pane's
 * settings, shows a view whose callback counts rebuilds, and lets tests click, pick and write from
 * outside. The second builds views without that callback and runs real conversions, so that a
 * choice made in the pane shows in the FFmpeg children. The stores are shared between tests, so
 * settings are cleared before a view is built.
 */
#include "Talvo_4/SettingsPanes/GeneralSettingsPane.h"

#include "../QueueViews/QueueViewTestSupport.h"
#include "SettingsStoreRestorer.h"
#include "Talvo_4/FileIntake/AutomationURLConfirmationProcessor.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/HVPreferences+Talvo.h"

#include "TalvoKit/Conversion/ConversionTaskQueue.h"
#include "TalvoKit/Queue/TaskSupport.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Entry = GeneralSettingsModel::MaximumEntry;

// The settings the pane writes, put back afterwards and cleared before.
class GeneralSettingsPaneTest : public ::testing::Test
{
protected:
    // ZQDisableThumbnails is listed for both stores: the pane writes the kit's entry, and one test
    // also requires that the application's store has none, which a leftover entry would spoil.
    GeneralSettingsPaneTest()
        : m_restorer({{&SettingsManager::talvoKit(), QStringLiteral("HVMaxNumberOfConcurrentConversions")},
                      {&SettingsManager::talvoKit(), QStringLiteral("HVLowPowerMode")},
                      {&SettingsManager::talvoKit(), QStringLiteral("ZQDisableThumbnails")},
                      {&SettingsManager::talvoKit(), QStringLiteral("ZQClearsFinishedItemsRightAway")},
                      {&SettingsManager::shared(), QStringLiteral("ZQPlaysSoundsWhenDone")},
                      {&SettingsManager::shared(), QStringLiteral("ZQQuitsWhenDone")},
                      {&SettingsManager::shared(), QStringLiteral("ZQPutsComputerToSleepWhenDone")},
                      {&SettingsManager::shared(), QStringLiteral("ZQBouncesDockIconWhenDone")},
                      {&SettingsManager::shared(), QStringLiteral("HVAllowAutomationURLsWithoutAsking")},
                      {&SettingsManager::shared(), QStringLiteral("ZQDisableThumbnails")}})
    {
        m_restorer.clear();
    }

    // The view, shown, counting the queue rebuilds.
    std::unique_ptr<GeneralSettingsPane::GeneralSettingsView> show()
    {
        // The callback holds the fixture's this, so the view must not outlive the fixture. Tests
        // keep it in a local, which is gone before the fixture is destroyed.
        auto view = std::make_unique<GeneralSettingsPane::GeneralSettingsView>([this] { ++m_rebuilds; });
        view->resize(640, 560);
        view->show();
        // EXPECT and not ASSERT, because a fatal assertion returns void and cannot be used in a
        // function that returns the view.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // Turns the picker into a flat list that can be compared as one string. Separators count as
    // items in a QComboBox and are known by their accessible description, so they appear as "|"
    // and add to the size.
    static QStringList pickerTexts(const QComboBox& picker)
    {
        QStringList texts;
        for (int index = 0; index < picker.count(); ++index) {
            const bool separator =
                picker.itemData(index, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator");
            texts.append(separator ? QStringLiteral("|") : picker.itemText(index));
        }
        return texts;
    }

    // Picks an entry as a user would. Setting the index from code does not make QComboBox emit
    // activated, so the signal is sent by hand afterwards, when the picker already shows the new
    // entry.
    static void choose(QComboBox* picker, const QString& text)
    {
        const int index = picker->findText(text);
        // A missing text ends only this helper. The calling test goes on with the picker
        // unchanged, so its later failures may stem from here.
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
    }

    SettingsStoreRestorer m_restorer;
    // Calls of the view's rebuild callback so far. It starts at zero for each test, since
    // GoogleTest makes a new fixture object every time; the checks below compare running totals,
    // not differences.
    int m_rebuilds = 0;
};

} // namespace

// A stored maximum gets an entry of its own only if the fixed numbers lack it: 4 leaves the list
// as it is, 7 adds one more group before "Custom...".
TEST(GeneralSettingsModel, MaximumEntriesFooterAndCustomNumbers)
{
    const auto titles = [](std::optional<qint64> stored) {
        QStringList texts;
        for (const Entry& entry : GeneralSettingsModel::maximumEntries(stored))
            texts.append(entry.kind == Entry::Kind::divider ? QStringLiteral("|") : entry.title);
        return texts.join(QLatin1Char(' '));
    };
    EXPECT_EQ(titles(std::nullopt), QStringLiteral("Default | 1 2 3 4 5 10 | Custom..."));
    EXPECT_EQ(titles(4), QStringLiteral("Default | 1 2 3 4 5 10 | Custom..."));
    EXPECT_EQ(titles(7), QStringLiteral("Default | 1 2 3 4 5 10 | 7 | Custom..."));
    // With 7 stored the list has twelve entries: "Default" at 0, a divider at 1, the six fixed
    // numbers at 2 to 7, a divider at 8, the 7 at 9, a divider at 10 and "Custom..." at 11.
    const QList<Entry> entries = GeneralSettingsModel::maximumEntries(7);
    EXPECT_EQ(entries.first().value, std::nullopt);
    EXPECT_EQ(entries.at(9).value, 7);
    // "Custom..." carries a marker value instead of a maximum, which tells it from "Default",
    // whose value is empty.
    EXPECT_EQ(entries.last().value, GeneralSettingsModel::customEntryValue);

    // The custom field starts from the stored number, or from 3 when nothing is stored.
    EXPECT_EQ(GeneralSettingsModel::initialCustomMaximum(std::nullopt), 3);
    EXPECT_EQ(GeneralSettingsModel::initialCustomMaximum(7), 7);

    // A fixed locale, because "1,000" is one thousand only where the comma groups digits; the
    // machine's own locale could read it differently.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* text;
        std::optional<qint64> maximum;
    } typed[] = {{"7", 7}, {" 12 ", 12}, {"1,000", 1000}, {"1", 1}, {"0", std::nullopt},
                 {"-2", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {"2.5", std::nullopt}};
    // Surrounding spaces and group separators are accepted. Zero, negative numbers, fractions and
    // words give no maximum, and 1 is the smallest number that passes.
    for (const auto& entry : typed)
        EXPECT_EQ(GeneralSettingsModel::customMaximum(QString::fromUtf8(entry.text), english), entry.maximum)
            << entry.text;

    // Low power mode decides first: its footer shows even with a maximum of 4 stored. Without it,
    // only an unset maximum has a footer, and a chosen number has none.
    EXPECT_TRUE(GeneralSettingsModel::performanceFooter(true, 4)->startsWith(QStringLiteral("Conversions may take longer")));
    EXPECT_TRUE(GeneralSettingsModel::performanceFooter(false, std::nullopt)->startsWith(QStringLiteral("Number of concurrent")));
    EXPECT_FALSE(GeneralSettingsModel::performanceFooter(false, 4).has_value());
    EXPECT_FALSE(GeneralSettingsModel::showsMaximumRow(true));
    EXPECT_TRUE(GeneralSettingsModel::showsMaximumRow(false));
}

TEST_F(GeneralSettingsPaneTest, PaneAnswersAndShowingWritesNothing)
{
    GeneralSettingsPane pane;
    EXPECT_EQ(pane.id(), QStringLiteral("com.halvard.talvo.general"));
    EXPECT_EQ(pane.name(), QStringLiteral("General"));
    EXPECT_EQ(pane.enhancedIcon().systemImage, QStringLiteral("gear"));
    EXPECT_FALSE(pane.requiresScrollView());

    // Both counters are read just before the view is built, so a write made while it loads its
    // controls would show as a difference, even one that stores the value already there by
    // default.
    const qint64 kitWrites = SettingsManager::talvoKit().changeCounter();
    const qint64 applicationWrites = SettingsManager::shared().changeCounter();
    const auto view = show();
    EXPECT_EQ(SettingsManager::talvoKit().changeCounter(), kitWrites);
    EXPECT_EQ(SettingsManager::shared().changeCounter(), applicationWrites);
    EXPECT_EQ(m_rebuilds, 0);

    // A fresh installation: thumbnails on, a sound, "Default" with its footer.
    EXPECT_TRUE(view->toggle(QStringLiteral("Enable Thumbnail Generation"))->isChecked());
    EXPECT_TRUE(view->toggle(QStringLiteral("Play a sound"))->isChecked());
    EXPECT_FALSE(view->toggle(QStringLiteral("Quit Talvo"))->isChecked());
    EXPECT_EQ(view->maximumPicker()->currentText(), QStringLiteral("Default"));
    EXPECT_TRUE(view->performanceSection()->footer()->isVisible());
    EXPECT_TRUE(view->performanceSection()->footer()->text().startsWith(QStringLiteral("Number of concurrent")));
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("GeneralSettingsPane"));
}

// One click on each toggle, starting from cleared settings, has to change the right key in the
// right store and leave the other store's change counter alone.
TEST_F(GeneralSettingsPaneTest, EachToggleWritesItsOwnSettingInItsStore)
{
    const auto view = show();
    const struct {
        const char* title;
        SettingsManager* store;
        const char* key;
        // The value expected after one click, not the toggle's state. "Play a sound" starts on and
        // so stores false. The thumbnail toggle also starts on but shows the opposite of its key,
        // so switching it off stores true.
        bool storedWhenClicked;
    } rows[] = {
        {"Play a sound", &SettingsManager::shared(), "ZQPlaysSoundsWhenDone", false},
        {"Quit Talvo", &SettingsManager::shared(), "ZQQuitsWhenDone", true},
        {"Put computer to sleep", &SettingsManager::shared(), "ZQPutsComputerToSleepWhenDone", true},
        {"Bounce icon in the Dock", &SettingsManager::shared(), "ZQBouncesDockIconWhenDone", true},
        {"Automatically remove completed conversions", &SettingsManager::talvoKit(), "ZQClearsFinishedItemsRightAway", true},
        {"Enable Thumbnail Generation", &SettingsManager::talvoKit(), "ZQDisableThumbnails", true},
        {"Let automation URLs remove originals and call back without asking", &SettingsManager::shared(),
         "HVAllowAutomationURLsWithoutAsking", true},
    };
    for (const auto& row : rows) {
        FixedImageSizeToggle* toggle = view->toggle(QString::fromUtf8(row.title));
        ASSERT_NE(toggle, nullptr) << row.title;
        // The counter of whichever store this row does not use, read before the click for the
        // comparison after it.
        const qint64 otherStoreWrites = (row.store == &SettingsManager::shared() ? SettingsManager::talvoKit()
                                                                                  : SettingsManager::shared())
                                            .changeCounter();
        QTest::mouseClick(toggle->checkBox(), Qt::LeftButton);
        EXPECT_EQ(row.store->storedObject(QString::fromUtf8(row.key)).toBool(), row.storedWhenClicked) << row.title;
        EXPECT_EQ((row.store == &SettingsManager::shared() ? SettingsManager::talvoKit() : SettingsManager::shared())
                      .changeCounter(),
                  otherStoreWrites)
            << row.title;
    }
    // The thumbnail switch lives in the kit's store, not the application's.
    EXPECT_FALSE(SettingsManager::shared().storedObject(QStringLiteral("ZQDisableThumbnails")).isValid());
    // The typed accessors must read the same entries that the loop checked by their raw keys.
    EXPECT_TRUE(TalvoKitSettings::kit().disableThumbnails());
    EXPECT_TRUE(SettingsManager::shared().value(AutomationURLConfirmationProcessor::allowsWithoutAskingKey()));
    // None of these seven settings concerns the conversion queue, so no click may ask for a new
    // one.
    EXPECT_EQ(m_rebuilds, 0);

    // Written elsewhere: the toggle follows.
    TalvoSettings::application().setQuitWhenDone(false);
    EXPECT_FALSE(view->toggle(QStringLiteral("Quit Talvo"))->isChecked());
}

// Follows one view through a whole series of choices. The steps build on each other: the stored
// number and the rebuild total carry over from one to the next.
TEST_F(GeneralSettingsPaneTest, MaximumPickerDefaultCustomAndCancel)
{
    TalvoKitSettings kit = TalvoKitSettings::kit();
    // Stored before the view exists, so this write is not counted and the total still starts at
    // zero.
    kit.setMaxNumberOfConcurrentConversions(7);
    auto view = show();
    EXPECT_EQ(pickerTexts(*view->maximumPicker()).join(QLatin1Char(' ')),
              QStringLiteral("Default | 1 2 3 4 5 10 | 7 | Custom..."));
    EXPECT_EQ(view->maximumPicker()->currentText(), QStringLiteral("7"));
    EXPECT_FALSE(view->performanceSection()->footer()->isVisible());

    // "Default" removes the entry; the extra entry goes.
    choose(view->maximumPicker(), QStringLiteral("Default"));
    // An invalid object means that the key is gone, not that some number stands for the default.
    EXPECT_FALSE(SettingsManager::talvoKit().storedObject(QStringLiteral("HVMaxNumberOfConcurrentConversions")).isValid());
    EXPECT_EQ(m_rebuilds, 1);
    EXPECT_EQ(pickerTexts(*view->maximumPicker()).size(), 10);

    // "Custom..." with nothing stored opens at 3 and writes nothing yet.
    choose(view->maximumPicker(), QStringLiteral("Custom..."));
    ASSERT_NE(view->customAlert(), nullptr);
    // Picking "Custom..." calls the callback at once, before a number is entered and although
    // nothing is stored.
    EXPECT_EQ(m_rebuilds, 2);
    EXPECT_EQ(view->customField()->text(), QStringLiteral("3"));
    EXPECT_FALSE(kit.maxNumberOfConcurrentConversions().has_value());
    HV::Testing::saveScreenshot(view->customAlert(), QStringLiteral("GeneralSettingsPane-custom-alert"));

    // No maximum below one: OK stays disabled for 0, -1 and text.
    for (const QString& refused : {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("many"), QString()}) {
        view->customField()->setText(refused);
        EXPECT_FALSE(view->customOKButton()->isEnabled()) << refused.toStdString();
    }
    view->customField()->setText(QStringLiteral("12"));
    ASSERT_TRUE(view->customOKButton()->isEnabled());
    QTest::mouseClick(view->customOKButton(), Qt::LeftButton);
    EXPECT_EQ(view->customAlert(), nullptr);
    EXPECT_EQ(kit.maxNumberOfConcurrentConversions(), 12);
    // The accepted 12 is not a fixed number, so the picker needs a new entry for it before it can
    // be selected.
    EXPECT_EQ(view->maximumPicker()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(m_rebuilds, 3);

    // Cancel keeps the stored number and selects it again.
    choose(view->maximumPicker(), QStringLiteral("Custom..."));
    ASSERT_NE(view->customAlert(), nullptr);
    EXPECT_EQ(view->customField()->text(), QStringLiteral("12"));
    // A number that OK would accept, so that the 12 found below is owed to the cancel and not to a
    // refused input.
    view->customField()->setText(QStringLiteral("2"));
    view->customAlert()->reject();
    EXPECT_EQ(kit.maxNumberOfConcurrentConversions(), 12);
    EXPECT_EQ(view->maximumPicker()->currentText(), QStringLiteral("12"));
    // Opening the alert and cancelling it add two calls to the three before, though the stored
    // number never changed.
    EXPECT_EQ(m_rebuilds, 5);

    // A change made elsewhere shows at once.
    kit.setMaxNumberOfConcurrentConversions(4);
    EXPECT_EQ(view->maximumPicker()->currentText(), QStringLiteral("4"));
    // 4 is one of the fixed numbers, so the extra entry for 12 and its divider are gone and ten
    // items remain.
    EXPECT_EQ(pickerTexts(*view->maximumPicker()).size(), 10);
}

// The maximum is only hidden by low power mode, not erased: the 2 stored here has to be back in
// the picker at the end.
TEST_F(GeneralSettingsPaneTest, LowPowerModeHidesTheMaximumAndRebuildsOnce)
{
    TalvoKitSettings kit = TalvoKitSettings::kit();
    kit.setMaxNumberOfConcurrentConversions(2);
    const auto view = show();
    EXPECT_TRUE(view->maximumRow()->isVisible());
    FixedImageSizeToggle* lowPower = view->toggle(QStringLiteral("Low power mode"));
    ASSERT_NE(lowPower, nullptr);
    QTest::mouseClick(lowPower->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(kit.lowPowerMode());
    // One click gives one rebuild, though it also hides the row and changes the footer.
    EXPECT_EQ(m_rebuilds, 1);
    EXPECT_FALSE(view->maximumRow()->isVisible());
    EXPECT_TRUE(view->performanceSection()->footer()->text().startsWith(QStringLiteral("Conversions may take longer")));
    HV::Testing::saveScreenshot(view.get(), QStringLiteral("GeneralSettingsPane-low-power"));

    // Writing the same value again is no change.
    kit.setLowPowerMode(true);
    EXPECT_EQ(m_rebuilds, 1);
    // Off again, here or elsewhere: the row comes back with the stored value.
    kit.setLowPowerMode(false);
    // This write comes from outside the view, yet it has to reach the callback just as a click
    // does.
    EXPECT_EQ(m_rebuilds, 2);
    EXPECT_TRUE(view->maximumRow()->isVisible());
    EXPECT_EQ(view->maximumPicker()->currentText(), QStringLiteral("2"));
    EXPECT_FALSE(view->performanceSection()->footer()->isVisible());
    EXPECT_FALSE(lowPower->isChecked());
}

namespace {

// The settings' queue rules with a real conversion queue.
class GeneralSettingsPaneConversionTest : public QueueViewTesting::QueueViewTest
{
protected:
    GeneralSettingsPaneConversionTest()
        : m_restorer({{&SettingsManager::talvoKit(), QStringLiteral("HVMaxNumberOfConcurrentConversions")},
                      {&SettingsManager::talvoKit(), QStringLiteral("HVLowPowerMode")}})
    {
        // Cleared before the chooser is set, so that no maximum or low power mode left in the
        // store applies to the test.
        m_restorer.clear();
        // Conversions wait on the settings' queue, as the kit's start-up
        // arranges in the application.
        m_chooserBefore = ConversionTaskQueue::setChooser(&TaskSupport::queue);
    }
    ~GeneralSettingsPaneConversionTest() override
    {
        // setChooser handed back the chooser it replaced. Putting that one back keeps later tests
        // from queueing on the settings' queue, which is then made anew.
        ConversionTaskQueue::setChooser(m_chooserBefore);
        TaskSupport::recreateQueue();
    }

    // The FFmpeg children converting into the output folder now.
    // The encoders of the files' conversions: each output is written in a
    // work folder first, so they are told by their input, the conversion's
    // own path to its held source.
    static int runningEncoders(const ConversionGroup::MediaFiles& files)
    {
        // A set of process ids, so that a process found for more than one file counts once.
        QSet<qint64> encoders;
        for (const std::shared_ptr<MediaFile>& file : files) {
            const std::shared_ptr<Conversion> conversion = file->conversion();
            const QStringList arguments = conversion ? conversion->task().arguments() : QStringList();
            // The input is the argument after the first "-i". A file without a conversion, or
            // arguments without an input, adds no process.
            const qsizetype input = arguments.indexOf(QStringLiteral("-i"));
            if (input >= 0 && input + 1 < arguments.size())
                encoders.unite(encodersReading(arguments.at(input + 1)));
        }
        return int(encoders.size());
    }

    // Narrows the processes that mention the path down to encoders by reading /proc, so it depends
    // on Linux. A process that ends before its name can be read is left out.
    static QSet<qint64> encodersReading(const QString& input)
    {
        QSet<qint64> found;
        for (const qint64 pid : TalvoTestSupport::processesMentioning(input)) {
            QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
            if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "ffmpeg")
                continue;
            // A probe of the source or the read-back of a finished output
            // ("ffmpeg -i <file>") is no encoder.
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().count('\0') <= 3)
                continue;
            found.insert(pid);
        }
        return found;
    }

    SettingsStoreRestorer m_restorer;
    ConversionTaskQueue::Chooser m_chooserBefore;
};

} // namespace

// A maximum of one chosen in the pane: two conversions of one group never
// run two FFmpeg children at once.
TEST_F(GeneralSettingsPaneConversionTest, AMaximumOfOneRunsOneConversionAtATime)
{
    {
        // The view lives only in this block. The conversions therefore run with the stored setting
        // alone and no pane open.
        GeneralSettingsPane::GeneralSettingsView view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const int one = view.maximumPicker()->findText(QStringLiteral("1"));
        ASSERT_GE(one, 0);
        view.maximumPicker()->setCurrentIndex(one);
        Q_EMIT view.maximumPicker()->activated(one);
    }
    EXPECT_EQ(TalvoKitSettings::kit().maxNumberOfConcurrentConversions(), 1);

    const std::shared_ptr<MediaFile> source = clip(QStringLiteral("pattern.mov"), 3);
    ASSERT_NE(source, nullptr);
    const auto pair = group(QStringLiteral("pair"), QueueViewTesting::copies(*source, 2));
    const ConversionGroup::MediaFiles files = pair->files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(QueueViewTesting::finishes(pair->start()));
    // The largest number of encoders seen in one sample, and the number of samples with at least
    // one.
    int most = 0;
    int sawRunning = 0;
    ASSERT_TRUE(HV::Testing::waitUntil(
        [&] {
            const int now = runningEncoders(files);
            most = std::max(most, now);
            sawRunning += now > 0 ? 1 : 0;
            for (const std::shared_ptr<MediaFile>& file : files) {
                const std::shared_ptr<Conversion> conversion = file->conversion();
                // A conversion that failed also counts as done, so an error ends the wait early
                // and is reported by the check after it.
                if (!conversion || (conversion->state() != Conversion::State::finished && !conversion->error()))
                    return false;
            }
            return true;
        },
        180000));
    // The conversions can be used without a null check here, because the wait succeeds only once
    // every file has one.
    for (const std::shared_ptr<MediaFile>& file : files)
        EXPECT_FALSE(file->conversion()->error().has_value());
    EXPECT_GT(sawRunning, 0);
    // Exactly one: two would mean an overlap, and zero that no encoder was ever seen, which would
    // prove nothing about the limit.
    EXPECT_EQ(most, 1);
    EXPECT_EQ(outputs().size(), 2) << outputs().join(QStringLiteral(", ")).toStdString();
}

// "Enable Thumbnail Generation" switched off in the pane: a picture added
// afterwards shows its placeholder, not its own picture.
TEST_F(GeneralSettingsPaneConversionTest, ThumbnailsOffGivesNewPicturesTheirPlaceholder)
{
    // The fixture looks after only the queue's two settings, so this test saves and clears the
    // thumbnail key itself.
    const SettingsStoreRestorer thumbnails({{&SettingsManager::talvoKit(), QStringLiteral("ZQDisableThumbnails")}});
    thumbnails.clear();
    {
        GeneralSettingsPane::GeneralSettingsView view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        FixedImageSizeToggle* toggle = view.toggle(QStringLiteral("Enable Thumbnail Generation"));
        ASSERT_NE(toggle, nullptr);
        // The click below flips the toggle, so it switches thumbnails off only if they are on now.
        ASSERT_TRUE(toggle->isChecked());
        QTest::mouseClick(toggle->checkBox(), Qt::LeftButton);
    }
    const QString path = m_folder.filePath(QStringLiteral("still.png"));
    ASSERT_TRUE(TalvoTestSupport::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                             QStringLiteral("testsrc=s=320x240"), QStringLiteral("-frames:v"),
                                             QStringLiteral("1"), path}));
    // The file is recognised only after the switch, since the setting is tested for pictures added
    // later.
    const std::shared_ptr<MediaFile> picture = QueueViewTesting::recognise(path);
    ASSERT_NE(picture, nullptr);
    picture->startLoadingThumbnail();
    // Checked first, because two null images could also compare equal. There is no wait: the
    // placeholder has to be there when the call above returns.
    EXPECT_FALSE(picture->thumbnail().isNull());
    EXPECT_EQ(picture->thumbnail(), picture->placeholderImage());
}
