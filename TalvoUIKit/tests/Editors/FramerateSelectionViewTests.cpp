/*
 * Drives a framerate picker and its custom number field against a real H264Format, and checks both
 * what the format stores and what the widgets show. FramerateWindow ties the pieces together: it
 * seeds the format, builds the view on it and picks entries by row. Input arrives as pop-up
 * clicks, typed text or direct calls on the format, and the results are read back from the format
 * and the view.
 */
#include "TalvoUIKit/Editors/FramerateSelectionView.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/NumberField.h"

#include "TalvoKit/Formats/H264Format.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using EditorTesting::localeText;
using Framerate = VideoFormat::Framerate;

namespace {

// A rate without its two optional strings, the form in which custom rates are stored. The strings
// count in comparisons: plain(23.98) is not the standard 23.98 entry, which carries both.
Framerate plain(double rate)
{
    return {rate, std::nullopt, std::nullopt};
}

struct FramerateWindow
{
    explicit FramerateWindow(std::optional<Framerate> initial = std::nullopt)
    {
        // Set before the view is built, so a test can check how the view starts from a rate that
        // is already stored.
        format.setFramerate(initial);
        auto* layout = new QVBoxLayout(&window);
        view = new FramerateSelectionView(format);
        layout->addWidget(view);
        window.resize(360, 120);
    }

    // Opens the pop-up and clicks the row.
    void pick(int row) { EditorTesting::pickInPopUp(view->picker(), row); }
    // Gives -1 when no entry has this text, as findText does.
    int rowOf(const QString& text) const { return view->picker()->findText(text); }

    // The view works on this format, so it is declared before the window: members are destroyed in
    // reverse order, and the window takes the view with it while the format still exists.
    H264Format format;
    QWidget window;
    FramerateSelectionView* view = nullptr;
};

} // namespace

// The picker lists Automatic, the eleven standard rates and Custom; what a
// choice stores, what the picker then shows and whether the field shows.
TEST(FramerateSelectionView, PickingEntriesStoresTheirRates)
{
    const QStringList labels{QStringLiteral("Same as source"), QStringLiteral("PAL"), QStringLiteral("NTSC"),
                             QStringLiteral("10fps"), QStringLiteral("15fps"), QStringLiteral("20fps"),
                             QStringLiteral("23.98"), QStringLiteral("24fps"), QStringLiteral("30fps"),
                             QStringLiteral("50fps"), QStringLiteral("60fps")};
    {
        FramerateWindow window;
        QComboBox* picker = window.view->picker();
        // The eleven labels with Automatic and Custom make only 13 of the 15 rows, so a label's
        // index is not its row; the rows are asked for through standardRow and customRow.
        ASSERT_EQ(picker->count(), 15);
        EXPECT_EQ(picker->itemText(0), QStringLiteral("Automatic"));
        for (int index = 0; index < labels.size(); ++index)
            EXPECT_EQ(picker->itemText(FramerateSelectionView::standardRow(index)), labels.at(index));
        EXPECT_EQ(picker->itemText(window.view->customRow()), QStringLiteral("Custom"));
        EXPECT_EQ(FramerateSelectionView::standardFramerates().at(6), (Framerate{23.98, "23.98", "23.98"}));
        EXPECT_EQ(picker->currentIndex(), 0);
        EXPECT_FALSE(window.view->isCustomFieldVisible());
    }
    struct Case
    {
        // Entries picked one after the other in the same window; the expectations below hold after
        // the last pick.
        QStringList picks;
        std::optional<Framerate> stored;
        QString shown;
        bool field;
        // The rate the view keeps for Custom. It follows picks that have a number (30fps makes it
        // 30) and stays at 25 for Same as source and Automatic.
        double custom;
    };
    // Custom stores the kept rate without strings, and the picker then shows whatever entry equals
    // it. After 30fps that is plain(30), equal to the standard entry, so the picker reads 30fps
    // and the field stays hidden. After 23.98 the plain rate differs from the entry with strings,
    // so Custom and the field appear.
    const Case cases[] = {
        {{QStringLiteral("PAL")}, Framerate::pal(), QStringLiteral("PAL"), false, 25},
        {{QStringLiteral("NTSC")}, Framerate::ntsc(), QStringLiteral("NTSC"), false, 29.97},
        {{QStringLiteral("Same as source")}, Framerate::sameAsSource(), QStringLiteral("Same as source"), false, 25},
        {{QStringLiteral("Custom")}, plain(25), QStringLiteral("Custom"), true, 25},
        {{QStringLiteral("30fps"), QStringLiteral("Custom")}, plain(30), QStringLiteral("30fps"), false, 30},
        {{QStringLiteral("23.98"), QStringLiteral("Custom")}, plain(23.98), QStringLiteral("Custom"), true, 23.98},
        {{QStringLiteral("PAL"), QStringLiteral("Automatic")}, std::nullopt, QStringLiteral("Automatic"), false, 25},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.picks.join(QStringLiteral(", ")).toStdString());
        FramerateWindow window;
        // isVisible is true only when the parents are shown as well, so without this the cases
        // expecting a visible field would fail.
        window.window.show();
        for (const QString& pick : entry.picks)
            window.pick(window.rowOf(pick));
        EXPECT_EQ(window.format.framerate(), entry.stored);
        EXPECT_EQ(window.view->picker()->currentText(), entry.shown);
        EXPECT_EQ(window.view->customField()->isVisible(), entry.field);
        EXPECT_EQ(window.view->customFramerate(), entry.custom);
    }
}

// A custom rate stored elsewhere shows the field at once; typed rates are
// stored plain (24 then equals the standard entry, and the field stays); a
// rate of 0, below 0 or not finite is not stored.
TEST(FramerateSelectionView, TypedRatesArePositiveAndPlain)
{
    FramerateWindow window(plain(12.5));
    FramerateSelectionView& view = *window.view;
    // Typing and leaving the field depend on keyboard focus, which needs an active window.
    ASSERT_TRUE(HV::Testing::showActivated(&window.window));
    EXPECT_TRUE(view.customField()->isVisible());
    EXPECT_EQ(view.customField()->text(), localeText("12.5", "12,5"));
    EXPECT_EQ(view.picker()->currentText(), QStringLiteral("Custom"));
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("FramerateSelectionView-custom"));

    EditorTesting::typeAndReturn(view.customField(), QStringLiteral("48"));
    EXPECT_EQ(window.format.framerate(), plain(48));
    // Commits by moving the focus to the picker, where the step before used Return.
    EditorTesting::typeAndLeave(view.customField(), QStringLiteral("24"), view.picker());
    EXPECT_EQ(window.format.framerate(), plain(24));
    EXPECT_EQ(view.picker()->currentText(), QStringLiteral("24fps"));
    // Unlike picking Custom after 30fps, typing a rate that equals a standard entry does not hide
    // the field the user is working in.
    EXPECT_TRUE(view.customField()->isVisible());
    // After each refused text the format still holds 24 and the field goes back to showing 24.
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("nan"), QStringLiteral("inf"),
                                 QStringLiteral("fast")}) {
        EditorTesting::typeAndReturn(view.customField(), typed);
        EXPECT_EQ(window.format.framerate(), plain(24)) << typed.toStdString();
        EXPECT_EQ(view.customField()->text(), QStringLiteral("24"));
    }
    // The format keeps three decimals while the field shows two, so the shown text must not be
    // written back as the rate.
    EditorTesting::typeAndReturn(view.customField(), localeText("29.333", "29,333"));
    EXPECT_EQ(window.format.framerate(), plain(29.333));
    EXPECT_EQ(view.customField()->text(), localeText("29.33", "29,33"));

    // A stored rate that is no entry shows no choice and stays as it is.
    window.format.setFramerate(Framerate{12.0, QStringLiteral("12"), QStringLiteral("Twelve")});
    // The strings keep this rate from counting as a plain custom one, and it equals no standard
    // entry either, hence index -1.
    EXPECT_EQ(view.picker()->currentIndex(), -1);
    // The name would be lost if the view answered the change by storing a rate of its own.
    EXPECT_EQ(window.format.framerate()->name, std::optional<QString>(QStringLiteral("Twelve")));
}

// On a display: the pop-up opens and a click on an entry stores it.
TEST(FramerateSelectionViewOnDisplay, ThePopUpPicksAnEntry)
{
    FramerateWindow window;
    ASSERT_TRUE(HV::Testing::showActivated(&window.window));
    QComboBox* picker = window.view->picker();
    picker->showPopup();
    // The list may become visible only after further events, so the test waits for it before
    // taking the screenshot.
    ASSERT_TRUE(HV::Testing::waitUntil([picker] { return picker->view()->isVisible(); }));
    HV::Testing::saveScreenshot(&window.window, QStringLiteral("FramerateSelectionView-popup"));
    // Closed again because pick opens the pop-up itself.
    picker->hidePopup();
    window.pick(window.rowOf(QStringLiteral("PAL")));
    EXPECT_EQ(window.format.framerate(), Framerate::pal());
    EXPECT_EQ(picker->currentText(), QStringLiteral("PAL"));
}
