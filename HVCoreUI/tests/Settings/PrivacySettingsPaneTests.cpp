/*
 * Shows the privacy pane in a window, clicks its switches and buttons and compares the result with
 * the stored settings and the addresses asked for. What the pane shows depends on state shared by
 * the whole process: the rules, the settings, the help book and the maker's pages. Each test
 * therefore sets that state before it makes a pane and puts the book and pages back at the end.
 * ShownPane holds the window and catches the addresses, so no browser opens.
 */
#include "SettingsTestSupport.h"

#include "HVCoreUI/Application/HVPrivacyPolicyRule+Analytics.h"
#include "HVCoreUI/Application/MakerPages.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/HelpBook/HelpButton.h"
#include "HVCoreUI/Settings/PrivacySettingsPane.h"
#include "HVCoreUI/Support/SupportConfiguration.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/HelpBook/HelpBook.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace SettingsTesting;

namespace {

// The pane's content in a window of the detail's size that records the
// addresses it opens.
struct ShownPane
{
    // The pane may be a temporary that is gone once the constructor returns, as in most tests
    // here. The body must go on working without it, because the clicks come later.
    explicit ShownPane(const PrivacySettingsPane& pane)
    {
        window.resize(640, 630);
        // Replaces the opening of addresses for this window and what lies in it. The action
        // captures this object's address, so a ShownPane must stay where it was made and not be
        // copied or moved.
        HV::Environment::set(&window, HV::Environment::openURLKey,
                             HV::Environment::OpenURLAction([this](const QUrl& url) { opened.append(url); }));
        body = pane.makeBody();
        // The window now owns the body and deletes it. This comes before show() because a child
        // added to a window already visible would stay hidden until shown itself.
        body->setParent(&window);
        body->resize(640, 630);
        window.show();
        QApplication::processEvents();
    }

    QWidget window;
    // Not owned through this pointer; it is valid as long as the window is.
    QWidget* body = nullptr;
    QList<QUrl> opened;
};

// One article titled "Privacy" with a single paragraph is enough for the pane to offer its help
// button.
HelpBook smallBook(const QTemporaryDir& folder)
{
    HelpBook book(QUrl::fromLocalFile(folder.path()),
                  {HelpBookArticle(QStringLiteral("Privacy"), {{HelpBookArticle::ItemType::paragraph, QStringLiteral("Words")}}, 0)},
                  HelpBookConfiguration());
    return book;
}

} // namespace

// The pane's identity and phrases: the rules' names, then the extra ones;
// never its own name.
TEST(PrivacySettingsPane, IdentityAndPhrases)
{
    ScopedPrivacyRules rules({HV::analyticsRule()});
    const PrivacySettingsPane plain;
    EXPECT_EQ(plain.id(), QStringLiteral("com.halvard.settings.privacy"));
    EXPECT_EQ(plain.name(), QStringLiteral("Privacy"));
    EXPECT_FALSE(plain.requiresScrollView());
    EXPECT_FALSE(plain.icon().isNull());
    EXPECT_EQ(plain.enhancedIcon().systemImage, QStringLiteral("hand.raised.fill"));
    // The list comes from the one rule set above and leaves out the pane's own name, "Privacy".
    EXPECT_EQ(plain.searchablePhrases(), QStringList{QStringLiteral("Send Anonymous Analytics")});
    const PrivacySettingsPane extended([] { return new QLabel(QStringLiteral("More")); }, {QStringLiteral("Cookies")});
    EXPECT_EQ(extended.searchablePhrases(),
              (QStringList{QStringLiteral("Send Anonymous Analytics"), QStringLiteral("Cookies")}));
    ShownPane shown(extended);
    EXPECT_NE(shown.body->findChild<QLabel*>(), nullptr);
}

// A switch shows the stored value (inverted for a reversed rule) and
// stores what the user sets.
TEST(PrivacySettingsPane, SwitchesMirrorTheirSetting)
{
    // One setting and the switch position expected for it. The switch is on when stored and
    // reversed differ: a reversed rule stored as false shows on, and stored as true shows off.
    struct Case
    {
        const char* key;
        bool reversed;
        bool stored;
        bool shownOn;
    };
    const QList<Case> cases{
        {"YRAnalyticsEnabled", false, false, false},
        {"YRAnalyticsEnabled", false, true, true},
        {"HVTestReversedRule", true, false, true},
        {"HVTestReversedRule", true, true, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.key) + (testCase.stored ? " stored true" : " stored false"));
        ScopedStoredValue keep(QString::fromLatin1(testCase.key));
        HVPrivacyPolicyRule rule = HV::analyticsRule();
        if (testCase.reversed)
            rule = HVPrivacyPolicyRule{QStringLiteral("Share Nothing"), TypedKey<bool>(testCase.key, false), std::nullopt, true};
        ScopedPrivacyRules rules({rule});
        // Stored before the pane is made, so that the first check sees the switch's starting
        // position and not a later update.
        SettingsManager::shared().setValue(rule.settingsKey, testCase.stored);
        ShownPane shown{PrivacySettingsPane()};
        auto* toggle = shown.body->findChild<QCheckBox*>(QStringLiteral("privacySwitch"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->text(), rule.name);
        EXPECT_EQ(toggle->isChecked(), testCase.shownOn);
        // A check box reacts only over its box and text, and this one may be wider than both.
        // Eight pixels from the left edge at half the height hits the box; the centre could miss.
        QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, toggle->height() / 2));
        EXPECT_EQ(toggle->isChecked(), !testCase.shownOn);
        // Whatever the rule's direction, one click flips the stored value. For a reversed rule
        // stored as false, the switch goes from on to off and true is stored.
        EXPECT_EQ(SettingsManager::shared().value(rule.settingsKey), !testCase.stored);
        // A write elsewhere moves the switch.
        SettingsManager::shared().setValue(rule.settingsKey, testCase.stored);
        // Waits because the change may reach the switch through the event loop and not within
        // setValue().
        EXPECT_TRUE(HV::Testing::waitUntil([&] { return toggle->isChecked() == testCase.shownOn; }));
        // True for just the first of the four cases, so the picture is saved once and not
        // overwritten.
        if (!testCase.reversed && !testCase.stored)
            HV::Testing::saveScreenshot(&shown.window, QStringLiteral("PrivacySettingsPane"));
    }
}

// The help button of the "privacy" article stands there only while a help
// book is configured; the policy button opens the website's policy page,
// and without a website there is none.
TEST(PrivacySettingsPane, HelpAndPolicyButtons)
{
    ScopedPrivacyRules rules({HV::analyticsRule()});
    const HelpBook* previousBook = SupportConfiguration::helpBook();
    // setCurrent() returns the pages it replaces, which are kept for the end of the test.
    const MakerPages previousPages = MakerPages::setCurrent(MakerPages{QUrl(QStringLiteral("https://example.test")), std::nullopt});
    QTemporaryDir folder;
    // The configuration is given only a pointer to this local book, so the previous one must be
    // set again before the function returns.
    const HelpBook book = smallBook(folder);

    SupportConfiguration::setHelpBook(nullptr);
    {
        ShownPane shown{PrivacySettingsPane()};
        EXPECT_EQ(shown.body->findChild<HelpButton*>(), nullptr);
        auto* policy = shown.body->findChild<QPushButton*>(QStringLiteral("privacyPolicyButton"));
        ASSERT_NE(policy, nullptr);
        EXPECT_EQ(policy->text(), QStringLiteral("Open Privacy Policy..."));
        QTest::mouseClick(policy, Qt::LeftButton);
        // The policy's path is appended to the website's address, and the single click is recorded
        // exactly once.
        EXPECT_EQ(shown.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/policy/privacy/"))});
    }
    SupportConfiguration::setHelpBook(&book);
    // Pages without a website. The two halves are opposites: first a website and no book, now a
    // book and no website, so each button is seen both present and absent.
    MakerPages::setCurrent(MakerPages{});
    {
        ShownPane shown{PrivacySettingsPane()};
        EXPECT_NE(shown.body->findChild<HelpButton*>(), nullptr);
        EXPECT_EQ(shown.body->findChild<QPushButton*>(QStringLiteral("privacyPolicyButton")), nullptr);
        HV::Testing::saveScreenshot(&shown.window, QStringLiteral("PrivacySettingsPane-help-no-website"));
    }
    SupportConfiguration::setHelpBook(previousBook);
    MakerPages::setCurrent(previousPages);
}
