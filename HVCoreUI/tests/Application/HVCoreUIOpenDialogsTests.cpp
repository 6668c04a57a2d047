/*
 * Shows the launch prompts as real message boxes, presses their buttons and checks what is opened
 * and what is stored. The fixture gives each test a settings store with a unique name and collects
 * opened addresses in a list. present() ties the steps together: it starts the prompt as a
 * coroutine, waits for the modal box, lets the test answer it and waits for the coroutine to
 * finish. The last test looks at the system configuration instead and needs no fixture.
 */
#include "HVCoreUI/Application/HVCoreUIOpenDialogs.h"

#include "HVCoreUI/Application/LaunchChecks.h"
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/InterfaceLanguage.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/Settings/SettingsManager.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using Prompt = HVCoreUIOpenDialogs::Prompt;

namespace {

// Two different addresses, so that a prompt opening the wrong page is noticed.
const QUrl olderPage(QStringLiteral("https://example.com/older-systems"));
const QUrl prereleasePage(QStringLiteral("https://example.com/pre-release"));

// Fixture with a settings store of its own, whose file is removed after each test. The dialogs it
// makes point to its store and append to its list, so they must not be used after the fixture is
// gone.
class PromptsTest : public ::testing::Test
{
protected:
    ~PromptsTest() override { QFile::remove(SettingsManager::suiteFilePath(m_suite)); }

    // Without pages both addresses are absent, which takes the second button away from the system
    // notices.
    HVCoreUIOpenDialogs dialogs(bool withPages)
    {
        return HVCoreUIOpenDialogs(HVCoreUIOpenDialogs::Configuration{
            &store, QStringLiteral("Talvo"), withPages ? std::optional<QUrl>(olderPage) : std::nullopt,
            withPages ? std::optional<QUrl>(prereleasePage) : std::nullopt, [this](const QUrl& url) { opened.append(url); }});
    }

    // Presents the prompt, waits for its alert and hands it to `answer`;
    // true once the prompt completed.
    bool present(const HVCoreUIOpenDialogs& presenter, const Prompt& prompt, const std::function<void(QMessageBox*)>& answer)
    {
        // The flag is shared because the coroutine may still be running when this method gives up
        // and returns false. A local bool would be gone by the time it is written.
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes its arguments by value, so they are copied into
        // the coroutine's frame. Captures would belong to the temporary lambda, which is destroyed
        // at the end of this statement while the coroutine may still be suspended.
        [](HVCoreUIOpenDialogs presenter, Prompt prompt, std::shared_ptr<bool> done) -> QCoro::Task<> {
            auto presenting = presenter.present(prompt);
            co_await presenting;
            *done = true;
        }(presenter, prompt, done);
        // The box appears only as events are processed, so it is waited for. False here means that
        // no modal widget came up.
        if (!HV::Testing::waitUntil([] { return HV::Testing::openModalWidget() != nullptr; }))
            return false;
        auto* alert = qobject_cast<QMessageBox*>(HV::Testing::openModalWidget());
        if (!alert)
            return false;
        answer(alert);
        // Answering the box does not finish the prompt by itself: the coroutine still has to
        // resume and set the flag.
        return HV::Testing::waitUntil([done] { return *done; });
    }

    // The order of buttons in a message box depends on the platform's style, so the titles are
    // sorted. Expected lists must be sorted too: "More Information..." comes before "OK".
    static QStringList buttonTitles(QMessageBox* alert)
    {
        QStringList titles;
        for (QAbstractButton* button : alert->buttons())
            titles.append(button->text());
        titles.sort();
        return titles;
    }

    // A new wrapper for each call, over the same store, so values set through one are seen through
    // the next.
    HVCoreUISettings settings() { return HVCoreUISettings(store); }

    QList<QUrl> opened;

private:
    // Has to stay declared before the store: members are initialised in the order of declaration,
    // and the store is built from this name. The random part keeps test runs from sharing a file.
    QString m_suite = QStringLiteral("test.prompts.") + QUuid::createUuid().toString(QUuid::WithoutBraces);

protected:
    SettingsManager store{m_suite};
};

} // namespace

TEST_F(PromptsTest, Texts)
{
    const HVCoreUIOpenDialogs presenter = dialogs(true);
    const QString future = presenter.title(Prompt::futureRequiredOSVersionNotice(Version(15, 0, 0)));
    // The opening sentence checked below accounts for one of the two version numbers and two of
    // the three mentions of Linux. The rest of the title holds the others.
    EXPECT_EQ(future.count(QStringLiteral("15.0.0")), 2) << future.toStdString();
    EXPECT_EQ(future.count(QStringLiteral("Linux")), 3);
    EXPECT_TRUE(future.startsWith(QStringLiteral("You seem to be running a Linux version earlier than Linux 15.0.0.")));
    // The developer tools meant are this system's.
    EXPECT_FALSE(presenter.message(Prompt::futureRequiredOSVersionNotice(Version(15, 0, 0))).contains(QStringLiteral("Apple")));
    EXPECT_TRUE(presenter.title(Prompt::osDeprecationNotice(QStringLiteral("15.0.0")))
                    .contains(QStringLiteral("While Talvo runs and works on this version on Linux")));
    EXPECT_EQ(presenter.title(Prompt::betaOSNotice()).count(QStringLiteral("Talvo")), 3);

    // The debug log's prompt names the application once, its steps not at
    // all; the steps name the menu's items by their titles.
    EXPECT_EQ(presenter.title(Prompt::aboutDebugLog()).count(QStringLiteral("Talvo")), 1);
    const QString steps = presenter.message(Prompt::aboutDebugLog());
    EXPECT_EQ(steps.count(QStringLiteral("Talvo")), 0);
    EXPECT_EQ(steps.count(QLatin1Char('\n')), 6);
    EXPECT_TRUE(steps.contains(QStringLiteral("\n\nThe log file doesn't contain any personal data")));
    // These pieces must match the wording of the menu items, or the steps would send the user to
    // items that do not exist.
    for (const char* item : {"select Clear Debug Log", "Debug Logging is On", "Debug Logging Off", "select Show Log in File Manager"})
        EXPECT_TRUE(steps.contains(QString::fromLatin1(item))) << item;

    // Only the system notices with a page have a second button.
    EXPECT_EQ(presenter.moreInformationTitle(Prompt::betaOSNotice()), QStringLiteral("More Information..."));
    EXPECT_EQ(presenter.moreInformationTitle(Prompt::aboutDebugLog()), std::nullopt);
    EXPECT_EQ(dialogs(false).moreInformationTitle(Prompt::osDeprecationNotice(QStringLiteral("15.0.0"))), std::nullopt);

    // The presenter was made before the language changes, yet the texts below are German: they are
    // looked up when asked for, not when the presenter is built.
    const HV::Testing::ScopedInterfaceLanguage german(QStringLiteral("de"));
    EXPECT_EQ(presenter.moreInformationTitle(Prompt::betaOSNotice()), QStringLiteral("Weitere Informationen..."));
    EXPECT_TRUE(presenter.title(Prompt::futureRequiredOSVersionNotice(Version(15, 0, 0)))
                    .startsWith(QStringLiteral("Sie verwenden anscheinend eine Linux-Version, die älter ist als Linux 15.0.0.")));
    EXPECT_TRUE(presenter.message(Prompt::aboutDebugLog()).contains(QStringLiteral("„Protokoll im Dateimanager zeigen“")));
}

// Each prompt with each of its buttons: what is opened and recorded.
TEST_F(PromptsTest, ButtonsAndWhatTheyRecord)
{
    // One row is one prompt answered with one button: the titles the box must show, and the page
    // that must open, absent when none may.
    struct Case
    {
        Prompt prompt;
        bool withPages;
        const char* press;
        QStringList buttons;
        std::optional<QUrl> opens;
    };
    const QStringList both{QStringLiteral("More Information..."), QStringLiteral("OK")};
    const QStringList ok{QStringLiteral("OK")};
    // The debug log's prompt is given the pages as well and must still show only "OK". The beta
    // notice without pages shows that a missing page removes the second button.
    const Case cases[] = {
        {Prompt::osDeprecationNotice(QStringLiteral("15.0.0")), true, "OK", both, std::nullopt},
        {Prompt::osDeprecationNotice(QStringLiteral("15.0.0")), true, "More Information...", both, olderPage},
        {Prompt::futureRequiredOSVersionNotice(Version(15, 0, 0)), true, "OK", both, std::nullopt},
        {Prompt::futureRequiredOSVersionNotice(Version(15, 0, 0)), true, "More Information...", both, olderPage},
        {Prompt::betaOSNotice(), true, "More Information...", both, prereleasePage},
        {Prompt::betaOSNotice(), false, "OK", ok, std::nullopt},
        {Prompt::aboutDebugLog(), true, "OK", ok, std::nullopt},
    };
    for (const Case& c : cases) {
        // The rows share one store and one list of addresses. Without this reset a value recorded
        // by an earlier row would pass for the result of the current one.
        settings().setDidShowDeprecatedOSVersionWarning(false);
        settings().setDidShowPrereleaseOSVersionWarning(false);
        settings().setRequiredOSVersionWarning(std::nullopt);
        opened.clear();
        QStringList buttons;
        const bool completed = present(dialogs(c.withPages), c.prompt, [&](QMessageBox* alert) {
            // The titles are read before the press, while the box is still open.
            buttons = buttonTitles(alert);
            EXPECT_EQ(alert->windowModality(), Qt::ApplicationModal);
            HV::Testing::pressButton(alert, QString::fromLatin1(c.press));
        });
        // Some prompts appear in more than one row, so the label names the pressed button as well
        // as the kind.
        const std::string label = std::to_string(int(c.prompt.kind())) + " " + c.press;
        ASSERT_TRUE(completed) << label;
        EXPECT_EQ(buttons, c.buttons) << label;
        EXPECT_EQ(opened, c.opens ? QList<QUrl>{*c.opens} : QList<QUrl>{}) << label;
        // Either button records a system notice; the debug log records nothing.
        const Prompt::Case kind = c.prompt.kind();
        // The three checks together show that a prompt records its own notice and neither of the
        // other two. For the debug log all three expect the unset value.
        EXPECT_EQ(settings().didShowDeprecatedOSVersionWarning(), kind == Prompt::Case::osDeprecationNotice) << label;
        EXPECT_EQ(settings().didShowPrereleaseOSVersionWarning(), kind == Prompt::Case::betaOSNotice) << label;
        EXPECT_EQ(settings().requiredOSVersionWarning(),
                  kind == Prompt::Case::futureRequiredOSVersionNotice ? std::optional<Version>(Version(15, 0, 0)) : std::nullopt)
            << label;
    }
}

TEST_F(PromptsTest, AboutDebugLogCanBeShownAgainAndAgain)
{
    // The second round would fail while waiting for the box if the first had marked the prompt as
    // already shown.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(present(dialogs(true), Prompt::aboutDebugLog(), [&](QMessageBox* alert) {
            if (time == 0) {
                const QImage shot = HV::Testing::saveScreenshot(alert, QStringLiteral("LaunchNotice-aboutDebugLog"));
                EXPECT_TRUE(HV::Testing::hasInk(shot));
            }
            HV::Testing::pressButton(alert, QStringLiteral("OK"));
        }));
    }
    EXPECT_FALSE(settings().didShowDeprecatedOSVersionWarning());
    // Reads the raw entry: an invalid QVariant means that nothing was written, not merely that the
    // typed getter found no version.
    EXPECT_EQ(store.storedObject(QStringLiteral("HVRequiredOSVersionWarning")), QVariant());
}

// A stock build names no required system version and no pages: no
// deprecation notice, no "More Information..." button.
TEST(LaunchNoticeBuildSettings, AStockBuildRequiresNothing)
{
    EXPECT_EQ(LaunchChecks::Environment::system().requiredSystemVersion, std::nullopt);
    const HVCoreUIOpenDialogs::Configuration configuration = HVCoreUIOpenDialogs::Configuration::system();
    EXPECT_EQ(configuration.olderSystemsPage, std::nullopt);
    EXPECT_EQ(configuration.prereleaseSystemsPage, std::nullopt);
    // The addresses are compared, so the configuration must use the shared store itself and not
    // another store over the same settings.
    EXPECT_EQ(configuration.settings, &SettingsManager::shared());
}
