/*
 * Checks the order of the language picker's rows and how a choice is remembered through the shared
 * settings. A choice is written to the binding and to the stored list of codes, and a picker built
 * or refreshed later puts those languages in front. The fixture empties that list before the test,
 * since the row counts depend on it, and restores it afterwards.
 */
#include "Talvo_4/SettingsPanes/LanguagePicker.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Puts the remembered languages back afterwards.
class LanguagePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_before = SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey());
        SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), {});
    }
    void TearDown() override { SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(), m_before); }

    // QComboBox marks a separator by this text in the accessible description role. Separators are
    // rows too, so they count in count() and shift the indexes of the items after them.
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
    // The two extra rows are the "none" entry at index 0 and the separator at index 1.
    EXPECT_EQ(picker.count(), 2 + all);

    // Choosing French remembers it, once.
    const int french = picker.findText(QStringLiteral("French"));
    ASSERT_GT(french, 1);
    // The index is looked up again each round, as remembering a language may move its row.
    for (int round = 0; round < 2; ++round) {
        const int index = picker.findText(QStringLiteral("French"));
        picker.setCurrentIndex(index);
        // setCurrentIndex() doesn't emit activated(), which Qt reserves for a user's choice, so it
        // is emitted here.
        Q_EMIT picker.activated(index);
    }
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->code(), QStringLiteral("fr"));
    EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()), QList<QString>{QStringLiteral("fr")});

    // Another picker lists it at the top, and only there.
    std::optional<Language> other;
    LanguagePicker next(HV::Binding<std::optional<Language>>::variable(&other));
    EXPECT_EQ(next.itemText(2), QStringLiteral("French"));
    EXPECT_EQ(separators(next), 2);
    // "None", a separator, French and a second separator make four rows, and the other all - 1
    // languages follow: 4 + all - 1 = 3 + all.
    EXPECT_EQ(next.count(), 3 + all);
    int listed = 0;
    for (int index = 0; index < next.count(); ++index)
        listed += next.itemText(index) == QStringLiteral("French") ? 1 : 0;
    EXPECT_EQ(listed, 1);

    // Unknown stored codes are skipped; none chosen writes nothing.
    SettingsManager::shared().setValue(LanguagePicker::selectedLanguagesKey(),
                                       {QStringLiteral("fr"), QStringLiteral("xx"), QStringLiteral("de")});
    const QList<Language> recent = LanguagePicker::recentLanguages();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(0).code(), QStringLiteral("fr"));
    EXPECT_EQ(recent.at(1).code(), QStringLiteral("de"));
    next.refresh();
    Q_EMIT next.activated(0);
    EXPECT_FALSE(other.has_value());
    // Still three codes: the unknown one is left out when the list is read but is not removed from
    // the settings.
    EXPECT_EQ(SettingsManager::shared().value(LanguagePicker::selectedLanguagesKey()).size(), 3);
}
