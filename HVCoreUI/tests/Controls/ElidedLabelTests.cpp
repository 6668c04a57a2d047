/*
 * Lays out four overlong labels and one short one in a host fixed at 240 wide, then checks what
 * each draws and what the shared tooltip manager shows while a pointer is simulated over it. Each
 * overlong label is entered, compared and left in turn, because the tooltip manager is one object
 * for all of them. The short label then takes a long text and the host is widened, which covers
 * the way back from elided to whole.
 */
#include "HVCoreUI/Controls/ElidedLabel.h"

#include "HVCoreUI/Tooltips/TooltipManager.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// In a row narrower than its text the label ends in "…" and never widens
// the row; under the pointer it shows the whole text, and a text that fits
// shows whole with no tooltip. Any script.
TEST(ElidedLabel, FitsItsRowAndShowsTheWholeTextUnderThePointer)
{
    const QString ellipsis = QStringLiteral("\u2026");
    // The samples differ in how they can be cut: left to right, right to left, emoji joined from
    // several code points, and 255 letters with no space to break at.
    const QStringList texts{
        QStringLiteral("Family holiday videos 2024, full quality, for the TV archive"),
        QStringLiteral("הגדרה ארוכה מאוד לסרטוני החופשה המשפחתית באיכות מלאה לארכיון"),
        QStringLiteral("🎬 Film night 🍿 with the whole family 👨‍👩‍👧‍👦 in full quality"),
        QString(255, QLatin1Char('W')),
    };
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    QList<ElidedLabel*> labels;
    for (const QString& text : texts) {
        auto* row = new QHBoxLayout;
        labels << new ElidedLabel(text, &host);
        row->addWidget(labels.last(), 1);
        column->addLayout(row);
    }
    auto* fitting = new ElidedLabel(QStringLiteral("MP4"), &host);
    column->addWidget(fitting);
    host.setFixedWidth(240);
    ASSERT_TRUE(HV::Testing::showActivated(&host));
    // The host's minimum comes from its layout, so a label that asked for its whole text as a
    // minimum would push this above 240.
    EXPECT_LE(host.minimumSizeHint().width(), 240);

    TooltipManager& tooltips = TooltipManager::shared();
    for (ElidedLabel* label : std::as_const(labels)) {
        const std::string context = label->fullText().toStdString();
        EXPECT_LE(label->width(), 240) << context;
        EXPECT_TRUE(label->isElided()) << context;
        // The ellipsis is looked for anywhere in the string, not just as its last character.
        EXPECT_TRUE(label->text().contains(ellipsis)) << context;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << context;
        HV::Testing::hoverEnter(label);
        EXPECT_TRUE(tooltips.isShownFor(label)) << context;
        EXPECT_EQ(tooltips.text(), label->fullText()) << context;
        HV::Testing::hoverLeave(label);
        tooltips.hideFor(label);
    }
    EXPECT_FALSE(fitting->isElided());
    EXPECT_EQ(fitting->text(), QStringLiteral("MP4"));
    HV::Testing::hoverEnter(fitting);
    EXPECT_FALSE(tooltips.isShownFor(fitting));
    HV::Testing::hoverLeave(fitting);
    HV::Testing::saveScreenshot(&host, QStringLiteral("ElidedLabel-scripts"));

    // Widened, the text comes back whole and the tooltip goes.
    fitting->setFullText(texts.first());
    EXPECT_TRUE(fitting->isElided());
    // The size hint is read while the label is elided, so it has to measure the full text; the
    // extra 40 leaves room for the layout's margins.
    host.setFixedWidth(fitting->sizeHint().width() + 40);
    // The new width reaches the label through the layout, so the test waits for it.
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !fitting->isElided(); }));
    EXPECT_EQ(fitting->text(), texts.first());
    HV::Testing::hoverEnter(fitting);
    EXPECT_FALSE(tooltips.isShownFor(fitting));
    HV::Testing::hoverLeave(fitting);
}
