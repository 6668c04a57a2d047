/*
 * Checks a label that reveals its text in steps, both driven by hand through step() and left to
 * its own timer. The first test compares the shown text with a table of counts, the second changes
 * the text midway and shows the label again once it has finished. Both rest on the progress value,
 * which decides how much of the text shows and carries over to a new text.
 */
#include "HVCoreUI/Controls/AnimatedLabel.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The number of user-perceived characters the label shows.
int shownCharacters(const AnimatedLabel& label, const QStringList& characters)
{
    const QString shown = label.text();
    QString prefix;
    // Runs up to characters.size() inclusive, so the full text is compared too; an empty text
    // matches at 0.
    for (int count = 0; count <= characters.size(); ++count) {
        if (prefix == shown)
            return count;
        if (count < characters.size())
            prefix += characters.at(count);
    }
    return -1; // not a prefix of whole characters
}

} // namespace

TEST(AnimatedLabel, GrowsByTheTimelineAndStopsAtTheTwelfthStep)
{
    struct Case
    {
        QStringList characters;
        std::vector<int> shownPerStep; // after steps 1 to 11
    };
    const QString accented = QStringLiteral("e\u0301"); // e and a combining acute accent
    // Three emoji joined into one character of eight UTF-16 units. Cutting inside it, or between
    // the e and its accent, would make the count -1.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The counts equal int(progress * characters) with 0.1 added per step. Eight such additions
    // give 0.7999999999999999, so ten characters show 7, not 8; at step nine the product rounds to
    // 9.
    const std::vector<Case> cases = {
        {QString::fromUtf8("abcdefghij").split(QString(), Qt::SkipEmptyParts), {1, 2, 3, 4, 5, 6, 7, 7, 9, 9, 10}},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3}},
        {{}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{accented, family, QStringLiteral("x")}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3}},
    };
    for (const Case& entry : cases) {
        const QString text = entry.characters.join(QString());
        AnimatedLabel label(text);
        EXPECT_EQ(label.accessibleName(), text);
        label.show();
        EXPECT_TRUE(label.isAnimating());
        EXPECT_TRUE(label.text().isEmpty());
        // Nothing in this loop returns to the event loop, so the timer adds no steps of its own.
        for (size_t step = 0; step < entry.shownPerStep.size(); ++step) {
            label.step();
            EXPECT_EQ(shownCharacters(label, entry.characters), entry.shownPerStep.at(step))
                << text.toStdString() << " step " << step + 1;
        }
        EXPECT_EQ(label.text(), text);
        EXPECT_DOUBLE_EQ(label.progress(), 1.0999999999999999);
        EXPECT_TRUE(label.isAnimating());
        label.step(); // the twelfth stops the timer
        EXPECT_FALSE(label.isAnimating());
        EXPECT_DOUBLE_EQ(label.progress(), 1.0999999999999999);
        label.step();
        EXPECT_DOUBLE_EQ(label.progress(), 1.0999999999999999);
    }
}

TEST(AnimatedLabel, RunsOnItsTimerFromTheFirstShowAndKeepsItsProgressForANewText)
{
    AnimatedLabel label(QStringLiteral("How can we help you?"));
    EXPECT_FALSE(label.isAnimating()); // not before it shows
    label.show();
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return label.progress() >= 0.45; }, 3000));
    // At a progress of 0.5, for example, five of the ten digits show right after the change.
    label.setTargetText(QStringLiteral("0123456789"));
    EXPECT_EQ(label.text(), QStringLiteral("0123456789").left(int(label.progress() * 10)));
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !label.isAnimating(); }, 3000));
    EXPECT_EQ(label.text(), QStringLiteral("0123456789"));
    // Shown again, it does not start over.
    label.hide();
    label.show();
    EXPECT_FALSE(label.isAnimating());
    // Progress is already past 1, so the whole new text shows at once.
    label.setTargetText(QStringLiteral("Thank you!"));
    EXPECT_EQ(label.text(), QStringLiteral("Thank you!"));
}
