/*
 * Runs the subtitles and audio pane in a real settings window and checks what it shows, what a
 * choice stores and what its texts say. The fixture snapshots the stored entries before a test
 * body and puts them back afterwards, because the controls write to the real stores. Each window
 * test opens a PaneWindow, takes the pane's view out of it and works its pickers and switches as a
 * user would. The first test is one long sequence: later checks depend on the choices made before
 * them, and a second window finally reads the results back.
 */
#include "Talvo_4/tests/SettingsPanes/SettingsPanesTestSupport.h"

#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/LanguagePicker.h"

#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/HelpBook/HelpButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace SettingsPanesTesting;

namespace {

// GoogleTest builds a new fixture for each test, so every test takes its own snapshot and restores
// it even when an ASSERT ends the body early.
class SubtitlesPaneTest : public ::testing::Test
{
protected:
    // A key that a test changes through the pane has to be in this list, or its new value outlives
    // the test. Each key is saved from both the application's and the kit's store, so it does not
    // matter here which of the two a control writes to.
    ScopedStoredEntries m_entries{{QStringLiteral("ZQDefaultSubtitlesEncoding"), QStringLiteral("ZQDefaultSubtitlesLanguage"),
                                   QStringLiteral("HVDefaultAudioLanguage"), QStringLiteral("ZQAutomaticallyAddSubtitles"),
                                   QStringLiteral("ZQAutomaticallyDetectSubtitlesLanguage"),
                                   QStringLiteral("HVLanguagePicker.selectedLanguages")}};
};

} // namespace

// A new user's pane: both switches on, UTF-8, the unspecified subtitle
// language, no audio language; no warning outside store builds. A choice
// in each control lands in the kit's store, German in the recent
// languages, which the other picker then lists first.
TEST_F(SubtitlesPaneTest, DefaultsAndChoicesGoToTheKitsStore)
{
    PaneWindow window(SubtitlesSettingsPane::paneIdentifier);
    auto* view = window.body<SubtitlesSettingsPane::SubtitlesSettingsView>();
    ASSERT_NE(view, nullptr);
    // The count is asserted, not just expected, because the toggles are later reached by at(0) and
    // at(1).
    ASSERT_EQ(view->toggles().size(), 2);
    for (FixedImageSizeToggle* toggle : view->toggles())
        EXPECT_TRUE(toggle->isChecked()) << toggle->label()->title().toStdString();
    // Each row carries the encoding's raw number as its data, so the choice is checked by value
    // first and by its displayed name after that.
    EXPECT_EQ(view->encodingPicker()->currentData().toULongLong(), StringEncoding::utf8().rawValue);
    EXPECT_EQ(view->encodingPicker()->currentText(), EncodingManager::localizedName(StringEncoding::utf8()));
    EXPECT_EQ(view->subtitlesLanguagePicker()->currentText(), Language::unspecified().name());
    // The unspecified language is a choice of its own, so this picker needs no empty row; the
    // audio picker is the one that can be left without a language.
    EXPECT_FALSE(view->subtitlesLanguagePicker()->isOptional());
    EXPECT_EQ(view->audioLanguagePicker()->currentText(), QStringLiteral("No Language Selected"));
    EXPECT_EQ(view->diskAccessWarning(), nullptr);
    EXPECT_EQ(view->sections().size(), 2);
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("SubtitlesPane-Defaults"));

    // The encodings in the kit's order, each by its name.
    const QList<StringEncoding> encodings = EncodingManager::shared().sortedEncodings();
    ASSERT_EQ(view->encodingPicker()->count(), encodings.size());
    // Looked up by raw value, not by text, so the test does not depend on how the encoding's name
    // is worded.
    const int latin1 = view->encodingPicker()->findData(QVariant::fromValue(StringEncoding::isoLatin1().rawValue));
    ASSERT_GE(latin1, 0);
    view->encodingPicker()->setCurrentIndex(latin1);
    // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the test has to
    // send it itself.
    Q_EMIT view->encodingPicker()->activated(latin1);
    EXPECT_EQ(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQDefaultSubtitlesEncoding")).toULongLong(),
              StringEncoding::isoLatin1().rawValue);

    // The click goes to the inner check box because QTest clicks the centre of the widget it is
    // given, which on the whole row could miss the box.
    QTest::mouseClick(view->toggles().at(0)->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(TalvoKitSettings::kit().automaticallyDetectExternalSubtitles());
    // Switching detection off must not disable the second switch; the two are independent.
    EXPECT_TRUE(view->toggles().at(1)->isEnabled());

    ASSERT_TRUE(choose(view->subtitlesLanguagePicker(), QStringLiteral("German")));
    // The store holds the language code, not the name shown: choosing "German" stores "de".
    EXPECT_EQ(SettingsManager::talvoKit().storedObject(QStringLiteral("ZQDefaultSubtitlesLanguage")).toString(),
              QStringLiteral("de"));
    // The recent languages are kept in the application's store, unlike the defaults. The whole
    // list is compared, so a second or repeated code would fail.
    EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()), QList<QString>{QStringLiteral("de")});
    // This picker was built before German was chosen, so finding it at row 2 shows that an open
    // picker takes up the new recent language.
    EXPECT_EQ(view->audioLanguagePicker()->itemText(2), QStringLiteral("German"));
    ASSERT_TRUE(choose(view->audioLanguagePicker(), QStringLiteral("French")));
    EXPECT_EQ(TalvoKitSettings::kit().defaultAudioLanguage()->code(), QStringLiteral("fr"));
    ASSERT_TRUE(choose(view->audioLanguagePicker(), QStringLiteral("No Language Selected")));
    // Choosing the empty row removes the entry. An empty string stored in its place would still be
    // a valid QVariant and fail here.
    EXPECT_FALSE(SettingsManager::talvoKit().storedObject(QStringLiteral("HVDefaultAudioLanguage")).isValid());
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("SubtitlesPane-Chosen"));

    // Shown anew, the pane reads what was stored.
    PaneWindow again(SubtitlesSettingsPane::paneIdentifier);
    // The first window is still open; the second has panes and a selection of its own, so the
    // values can reach it only through what the panes share, such as the stores.
    auto* reopened = again.body<SubtitlesSettingsPane::SubtitlesSettingsView>();
    EXPECT_EQ(reopened->encodingPicker()->currentData().toULongLong(), StringEncoding::isoLatin1().rawValue);
    EXPECT_EQ(reopened->subtitlesLanguagePicker()->currentText(), QStringLiteral("German"));
}

// The audio language's note says which tracks take it: those marked with a
// language the kit cannot name ("und" among them), not unmarked ones, which
// the probe gives no language to replace.
TEST_F(SubtitlesPaneTest, TheAudioLanguageNoteSaysWhichTracksTakeIt)
{
    PaneWindow window(SubtitlesSettingsPane::paneIdentifier);
    auto* view = window.body<SubtitlesSettingsPane::SubtitlesSettingsView>();
    ASSERT_NE(view, nullptr);
    QStringList notes;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("This language will be applied")))
            notes << label->text();
    }
    // Exactly one label may start with the phrase. The assertion also guards first(), which must
    // not be called on an empty list.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().contains(QStringLiteral("undetermined (\"und\")"))) << notes.first().toStdString();
    EXPECT_TRUE(notes.first().contains(QStringLiteral("no language mark at all stay without a language")))
        << notes.first().toStdString();
    HV::Testing::saveScreenshot(window.window(), QStringLiteral("SubtitlesPane-AudioLanguageNote"));
}

// The header's help shows three paragraphs, one empty line between them.
TEST_F(SubtitlesPaneTest, TheHelpTextHasThreeParagraphs)
{
    const QStringList paragraphs = SubtitlesSettingsPane::externalSubtitlesHelpText().split(QStringLiteral("\n\n"));
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_TRUE(paragraphs.at(0).startsWith(QStringLiteral("Talvo will detect subtitles")));
    EXPECT_TRUE(paragraphs.at(1).startsWith(QStringLiteral("Additionally,")));
    EXPECT_EQ(paragraphs.at(2), QStringLiteral("Please refer to the help for more information."));
    // Catches a third line break, which the split leaves at the start of the next part: "A\n\n\nB"
    // gives "A" and "\nB". Four breaks would give an extra empty part and fail the count above.
    for (const QString& paragraph : paragraphs)
        EXPECT_FALSE(paragraph.contains(QLatin1Char('\n')));
}
