/*
 * Checks which rows a language picker offers and what choosing one does to the bound value and to
 * the stored list of recent codes. The tests bind pickers to local variables, imitate a user's
 * choice by setting the index and emitting activated, then read rows, variable and setting back.
 * The pickers share one setting, so a choice in one changes the rows of another. The fixture
 * empties that setting before a test and puts it back afterwards; otherwise fixed row numbers,
 * such as 2 for the first recent language, would depend on what was stored earlier.
 */
#include "Talvo_4/Shared/LanguagePicker.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Puts the remembered languages back afterwards.
class LanguagePickerTest : public ::testing::Test
{
protected:
    // The old list has to be read before it is cleared, since m_before is all that TearDown has to
    // write back.
    void SetUp() override
    {
        m_before = SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey());
        SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), {});
    }
    void TearDown() override { SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), m_before); }

    // A divider is a row like the others and is included in count(), so it is told apart by its
    // accessible description instead of its text.
    static int separators(const QComboBox& picker)
    {
        int count = 0;
        for (int index = 0; index < picker.count(); ++index) {
            if (picker.itemData(index, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator"))
                ++count;
        }
        return count;
    }

    QList<QString> m_before;
};

} // namespace

TEST_F(LanguagePickerTest, OffersNoneTheRecentLanguagesThenTheRest)
{
    std::optional<Language> selection;
    LanguagePicker picker(HV::Binding<std::optional<Language>>::variable(&selection));
    const int all = int(Language::allLanguages().size());
    EXPECT_EQ(picker.itemText(0), QStringLiteral("No Language Selected"));
    EXPECT_EQ(picker.currentIndex(), 0);
    EXPECT_EQ(separators(picker), 1);
    // The row for no language and one divider add two to the languages. Once a language is
    // remembered a second divider comes in, hence 3 + all further down: the recent language moves
    // up instead of being repeated.
    EXPECT_EQ(picker.count(), 2 + all);

    // Choosing French remembers it, once.
    const int french = picker.findText(QStringLiteral("French"));
    ASSERT_GT(french, 1);
    // The row is looked up again in each round because the first choice can move French to another
    // row. Setting the index from code does not make a combo box emit activated, so the signal is
    // sent by hand. The second round shows that choosing the same language again stores no
    // duplicate.
    for (int round = 0; round < 2; ++round) {
        const int index = picker.findText(QStringLiteral("French"));
        picker.setCurrentIndex(index);
        Q_EMIT picker.activated(index);
    }
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->code(), QStringLiteral("fr"));
    EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()), QList<QString>{QStringLiteral("fr")});

    // Another picker lists it at the top, and only there.
    std::optional<Language> other;
    LanguagePicker next(HV::Binding<std::optional<Language>>::variable(&other));
    // Row 0 is the row for no language and row 1 a divider, so recent languages begin at row 2 in
    // an optional picker.
    EXPECT_EQ(next.itemText(2), QStringLiteral("French"));
    EXPECT_EQ(separators(next), 2);
    EXPECT_EQ(next.count(), 3 + all);
    int listed = 0;
    for (int index = 0; index < next.count(); ++index)
        listed += next.itemText(index) == QStringLiteral("French") ? 1 : 0;
    EXPECT_EQ(listed, 1);

    // Unknown stored codes are skipped; none chosen writes nothing.
    SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(),
                                       {QStringLiteral("fr"), QStringLiteral("xx"), QStringLiteral("de")});
    const QList<Language> recent = LanguagePicker::recentLanguages();
    // With "xx" dropped from between them, "fr" and "de" close up to positions 0 and 1.
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(0).code(), QStringLiteral("fr"));
    EXPECT_EQ(recent.at(1).code(), QStringLiteral("de"));
    next.refresh();
    Q_EMIT next.activated(0);
    EXPECT_FALSE(other.has_value());
    // All three codes are still stored, "xx" included: choosing no language neither adds a code
    // nor tidies the list.
    EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()).size(), 3);
}

// Over a language that is always set: no "No Language Selected", the recent
// languages by name (not in stored order) above the one divider and not
// again below it, and a choice in one picker listed first in every other
// picker already on screen.
TEST_F(LanguagePickerTest, TheAlwaysSetPickerListsRecentLanguagesByNameAndFollowsOtherPickers)
{
    // A binding to a plain Language instead of an optional one is what makes isOptional() false.
    // With nothing remembered there is no divider either, so the rows are exactly the languages.
    Language subtitles = Language::unspecified();
    LanguagePicker picker(HV::Binding<Language>::variable(&subtitles));
    EXPECT_FALSE(picker.isOptional());
    EXPECT_EQ(picker.findText(QStringLiteral("No Language Selected")), -1);
    EXPECT_EQ(separators(picker), 0);
    EXPECT_EQ(picker.count(), int(Language::allLanguages().size()));
    EXPECT_EQ(picker.currentText(), Language::unspecified().name());

    std::optional<Language> audio;
    LanguagePicker other(HV::Binding<std::optional<Language>>::variable(&audio));
    const int german = picker.findText(QStringLiteral("German"));
    ASSERT_GE(german, 0);
    picker.setCurrentIndex(german);
    Q_EMIT picker.activated(german);
    EXPECT_EQ(subtitles.code(), QStringLiteral("de"));
    EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()), QList<QString>{QStringLiteral("de")});
    // Neither picker is refreshed by the test. German moves to row 0 here and to row 2 in the
    // optional picker, whose first two rows are taken. Only the list of recent languages is
    // shared; the chosen values stay apart.
    EXPECT_EQ(picker.itemText(0), QStringLiteral("German"));
    EXPECT_EQ(other.itemText(2), QStringLiteral("German"));
    EXPECT_FALSE(audio.has_value()) << "the other picker's value changed";

    struct Case
    {
        QList<QString> stored;
        // Names in the order they are shown, which can differ from the stored one: "de", "fr" is
        // expected as French, German.
        QStringList recentNames;
    };
    const Case cases[] = {
        {{QStringLiteral("de"), QStringLiteral("fr")}, {QStringLiteral("French"), QStringLiteral("German")}},
        // An unknown code stays stored and is not shown.
        {{QStringLiteral("zz"), QStringLiteral("de")}, {QStringLiteral("German")}},
    };
    for (const Case& testCase : cases) {
        SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), testCase.stored);
        for (LanguagePicker* shown : {&picker, &other}) {
            // Recent languages start after the row for no language and its divider, or at the very
            // top without them. With two of them, the divider below is expected at row 4 in the
            // optional picker and at row 2 in the other.
            const int first = shown->isOptional() ? 2 : 0;
            QStringList top;
            for (int index = first; index < first + testCase.recentNames.size(); ++index)
                top << shown->itemText(index);
            EXPECT_EQ(top, testCase.recentNames);
            EXPECT_EQ(shown->itemData(first + int(testCase.recentNames.size()), Qt::AccessibleDescriptionRole).toString(),
                      QStringLiteral("separator"));
            for (const QString& name : testCase.recentNames) {
                int listed = 0;
                for (int index = 0; index < shown->count(); ++index)
                    listed += shown->itemText(index) == name ? 1 : 0;
                EXPECT_EQ(listed, 1) << name.toStdString();
            }
        }
        // Sorting and skipping happen for display only; the setting keeps its order and its
        // unknown codes.
        EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()), testCase.stored);
    }
    // The picker still shows its language at its new place.
    EXPECT_EQ(picker.currentText(), QStringLiteral("German"));
}
