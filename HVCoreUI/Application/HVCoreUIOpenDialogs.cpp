/*
 * Words the library's notices, shows them as alerts and records that they were shown. The prompt's
 * kind selects the texts, the page and the setting in one switch per method. present() puts these
 * results into a message box, waits for the answer, then calls either openMoreInformation() or
 * recordShown(); the former ends in the latter, so both answers are recorded. Name, pages, browser
 * and settings come from m_configuration.
 */
#include "HVCoreUI/Application/HVCoreUIOpenDialogs.h"

#include "HVCoreUI/Application/MakerPages.h"
#include "HVCoreUI/Application/Runtime+Idiom.h"
#include "HVCoreUI/Application/SettingsManager+HVCoreUI.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Platform/DesktopOpener.h"
#include "HVCoreUI/Windows/AlertButtons.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <QCoroSignal>

#include <memory>

namespace {

// The arguments fill the %@ places in order, so a value that a text uses twice is listed twice.
QString text(const char* key, const QVariantList& arguments)
{
    return Localized(QString::fromUtf8(key), arguments, HV::Bundle::coreUI());
}

// A page of the maker's web site named by the build: an absolute http or
// https address, else none.
QString buildApplicationName()
{
    // The executable's name is lower case here; the application's own name
    // is the one its users know.
    const QVariant name = ApplicationSetup::mainInformationDictionary().value(QStringLiteral("CFBundleName"));
    // A missing entry or one of another type fails the type check, and an empty name is refused
    // too; both fall back to the process name.
    if (name.typeId() == QMetaType::QString && !name.toString().isEmpty())
        return name.toString();
    return ApplicationSetup::processName();
}

// The whole string, line breaks included, is the key message() passes to Localized(), so an edit
// here also changes the key.
const char* const debugLogSteps =
    "1) If this isn't your first debug log you are sending, please, select Clear Debug Log from the Debug menu.\n"
    "2) In the Debug menu, make sure that Debug Logging is On.\n"
    "3) Perform whatever task you are having issues with.\n"
    "4) In the Debug menu, turn Debug Logging Off.\n"
    "5) In the Debug menu, select Show Log in File Manager. This selects the log file in the file manager and you can "
    "easily send it to me. Please, attach the file to the email rather than copy-pasting the information.\n"
    "\n"
    "The log file doesn't contain any personal data which can be verified by opening the log file (it is a simple text "
    "file). If you consider some of the data confidential or personal, please, replace them with something that can be "
    "easily identified as a placeholder (e.g. XXXXXXXX) and let me know that you've modified the log file.";

} // namespace

// Like the other factories, fills only the field its kind uses and leaves the rest at defaults.
// Two prompts of the same kind and value therefore compare equal.
HVCoreUIOpenDialogs::Prompt HVCoreUIOpenDialogs::Prompt::osDeprecationNotice(QString nonDeprecatedVersion)
{
    return Prompt(Case::osDeprecationNotice, std::move(nonDeprecatedVersion), Version());
}

HVCoreUIOpenDialogs::Prompt HVCoreUIOpenDialogs::Prompt::futureRequiredOSVersionNotice(Version nextRequiredVersion)
{
    return Prompt(Case::futureRequiredOSVersionNotice, QString(), nextRequiredVersion);
}

HVCoreUIOpenDialogs::Prompt HVCoreUIOpenDialogs::Prompt::betaOSNotice()
{
    return Prompt(Case::betaOSNotice, QString(), Version());
}

HVCoreUIOpenDialogs::Prompt HVCoreUIOpenDialogs::Prompt::aboutDebugLog()
{
    return Prompt(Case::aboutDebugLog, QString(), Version());
}

HVCoreUIOpenDialogs::Configuration HVCoreUIOpenDialogs::Configuration::system()
{
    Configuration configuration;
    configuration.settings = &SettingsManager::shared();
    configuration.applicationName = buildApplicationName();
    configuration.olderSystemsPage = MakerPages::informationPage(QStringLiteral("HVOlderSystemsPage"));
    configuration.prereleaseSystemsPage = MakerPages::informationPage(QStringLiteral("HVPrereleaseSystemsPage"));
    // The active window is looked up when a page is opened, not when the configuration is made.
    configuration.openURL = [](const QUrl& url) { HV::DesktopOpener::openOrSay(url, QApplication::activeWindow()); };
    return configuration;
}

HVCoreUIOpenDialogs::HVCoreUIOpenDialogs(Configuration configuration) : m_configuration(std::move(configuration)) {}

HVCoreUIOpenDialogs& HVCoreUIOpenDialogs::shared()
{
    // The configuration is read once, on the first call, and kept from then on.
    static HVCoreUIOpenDialogs dialogs(Configuration::system());
    return dialogs;
}

QString HVCoreUIOpenDialogs::title(const Prompt& prompt) const
{
    const QString platform = HV::platformName(HV::idiom(Runtime::current()));
    const QString& application = m_configuration.applicationName;
    switch (prompt.kind()) {
    case Prompt::Case::osDeprecationNotice:
        // With platform "Linux", version "6.1" and application "Demo", the start reads "a Linux
        // version earlier than Linux 6.1. While Demo runs"; the last argument names the platform
        // once more.
        return text("You seem to be running a %@ version earlier than %@ %@. While %@ runs and works on this version on "
                    "%@, support for it is deprecated and limited.",
                    {platform, platform, prompt.nonDeprecatedVersion(), application, platform});
    case Prompt::Case::futureRequiredOSVersionNotice: {
        const QString version = prompt.nextRequiredVersion().versionString();
        return text("You seem to be running a %@ version earlier than %@ %@. Please note that this version of OS will "
                    "soon no longer be supported and future updates may require %@ %@.",
                    {platform, platform, version, platform, version});
    }
    case Prompt::Case::betaOSNotice:
        return text("You seem to be running a pre-release version of %@. While %@ may work correctly, please keep in mind "
                    "that %@ is not fully supported on pre-release platforms and you can encounter crashes and erratic "
                    "behavior unrelated to %@.",
                    {platform, application, application, application});
    case Prompt::Case::aboutDebugLog:
        return text("Debug log is a text file that contains some technical details about what %@ performs in the "
                    "background. It is fairly useful to me in order to fix things quickly since it allows me to see "
                    "what's going on. To get the debug log, follow these simple steps:",
                    {application});
    }
    // Each kind returns above, so only a value outside the enumeration gets here.
    return {};
}

QString HVCoreUIOpenDialogs::message(const Prompt& prompt) const
{
    const QString platform = HV::platformName(HV::idiom(Runtime::current()));
    switch (prompt.kind()) {
    case Prompt::Case::osDeprecationNotice:
        return text("Older %@ versions are used by a small percentage of users, support for them is hard to maintain and "
                    "prevents us from adopting new technologies and features on newer %@ versions.",
                    {platform, platform});
    case Prompt::Case::futureRequiredOSVersionNotice:
        return text("Support for older %@ versions depends on various aspects including active userbase using that %@ "
                    "version as well as support for the older versions in Apple's developer tools.",
                    {platform, platform});
    case Prompt::Case::betaOSNotice:
        // This text has no %@ places, so it uses the form of Localized() without arguments.
        return Localized(QStringLiteral("Pre-release platforms are betas for a reason - they are not production-ready "
                                        "(otherwise they'd already be released officially). While you are free to "
                                        "install them, keep this in mind."),
                         HV::Bundle::coreUI());
    case Prompt::Case::aboutDebugLog:
        return text(debugLogSteps, {m_configuration.applicationName});
    }
    return {};
}

// Decides both whether the alert has a second button and what that button opens. The two notices
// about older systems share one page.
std::optional<QUrl> HVCoreUIOpenDialogs::moreInformationPage(const Prompt& prompt) const
{
    switch (prompt.kind()) {
    case Prompt::Case::osDeprecationNotice:
    case Prompt::Case::futureRequiredOSVersionNotice:
        return m_configuration.olderSystemsPage;
    case Prompt::Case::betaOSNotice:
        return m_configuration.prereleaseSystemsPage;
    case Prompt::Case::aboutDebugLog:
        break;
    }
    return std::nullopt;
}

std::optional<QString> HVCoreUIOpenDialogs::moreInformationTitle(const Prompt& prompt) const
{
    // Tying the title to the page means the button is offered only when there is a page to open.
    if (!moreInformationPage(prompt))
        return std::nullopt;
    return Localized(QStringLiteral("More Information..."), HV::Bundle::coreUI());
}

void HVCoreUIOpenDialogs::openMoreInformation(const Prompt& prompt) const
{
    // Calling an empty std::function would throw, so an unset opener is skipped. The prompt is
    // recorded below even if nothing was opened.
    if (const std::optional<QUrl> page = moreInformationPage(prompt); page && m_configuration.openURL)
        m_configuration.openURL(*page);
    recordShown(prompt);
}

void HVCoreUIOpenDialogs::recordShown(const Prompt& prompt) const
{
    // Without a settings store the prompts still work, but leave no record.
    if (!m_configuration.settings)
        return;
    HVCoreUISettings settings(*m_configuration.settings);
    switch (prompt.kind()) {
    case Prompt::Case::osDeprecationNotice:
        settings.setDidShowDeprecatedOSVersionWarning(true);
        break;
    case Prompt::Case::futureRequiredOSVersionNotice:
        // Keeps the version, not just a flag, so the record tells which requirement was announced.
        settings.setRequiredOSVersionWarning(prompt.nextRequiredVersion());
        break;
    case Prompt::Case::betaOSNotice:
        settings.setDidShowPrereleaseOSVersionWarning(true);
        break;
    case Prompt::Case::aboutDebugLog:
        break;
    }
}

// The prompt is taken by value because the coroutine still needs it after the wait, when a
// caller's object may be gone. For the same reason the copy made below is used throughout instead
// of this object.
QCoro::Task<> HVCoreUIOpenDialogs::present(Prompt prompt) const
{
    // The prompt acts with the configuration it was shown with.
    const HVCoreUIOpenDialogs dialogs(m_configuration);
    auto* alert = new QMessageBox();
    alert->setObjectName(QStringLiteral("HVCoreUIPrompt"));
    // Deleted here once answered: an alert deleted on closing would take the
    // answer's delivery with it.
    alert->setWindowModality(Qt::ApplicationModal);
    // Stops Qt from guessing the format and reading markup into a name or translation.
    alert->setTextFormat(Qt::PlainText);
    alert->setText(dialogs.title(prompt));
    alert->setInformativeText(dialogs.message(prompt));
    // The secondary text has a label of its own, found by Qt's internal object name. It is created
    // by setInformativeText(), so the search must come after that call; if nothing is found, the
    // format is left alone.
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    if (const QIcon icon = HV::StandardImages::applicationIcon(); !icon.isNull())
        alert->setIconPixmap(icon.pixmap(64, 64));
    HV::addOKButton(alert);
    QPushButton* moreInformation = nullptr;
    if (const std::optional<QString> title = dialogs.moreInformationTitle(prompt))
        moreInformation = alert->addButton(*title, QMessageBox::ActionRole);
    // Shared by the click handler and the coroutine, so the answer does not depend on the alert's
    // lifetime. It stays false if the alert is closed without a button click, which then counts as
    // a plain dismissal.
    auto pressedMoreInformation = std::make_shared<bool>(false);
    QObject::connect(alert, &QMessageBox::buttonClicked, alert, [moreInformation, pressedMoreInformation](QAbstractButton* button) {
        *pressedMoreInformation = moreInformation && button == moreInformation;
    });
    // Application-modal: open() would make it modal to a window only.
    alert->show();
    // Becomes null if the alert is destroyed by someone else, which keeps the cleanup below off a
    // dangling pointer.
    QPointer<QMessageBox> guard(alert);
    auto finished = qCoro(alert, &QDialog::finished);
    co_await finished;
    if (guard)
        guard->deleteLater();
    // Only one branch may run: openMoreInformation() already records the prompt itself.
    if (*pressedMoreInformation)
        dialogs.openMoreInformation(prompt);
    else
        dialogs.recordShown(prompt);
}
