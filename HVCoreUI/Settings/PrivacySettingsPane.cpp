/*
 * Builds the privacy settings page: a fixed header, a scrolling list with one switch per privacy
 * rule, and a fixed bar with help and policy links. The rules come from the policies provider, and
 * both the page and its search phrases are derived from them. Switch states are not kept here:
 * binding() translates between a switch and the stored setting, and an observer carries changes
 * made elsewhere back to the switch.
 */
#include "HVCoreUI/Settings/PrivacySettingsPane.h"

#include "HVCoreUI/Application/MakerPages.h"
#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Bundle+HVCoreUI.h"
#include "HVCoreUI/Controls/OpenURLButton.h"
#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Geometry/TextStyles.h"
#include "HVCoreUI/HelpBook/HelpButton.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Support/SupportConfiguration.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The displayed sentence is itself the lookup key, so rewording a string in this file also changes
// the key that is looked up.
QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::coreUI());
}

// A band across the pane on the light material, its content 16 points in.
QHBoxLayout* materialBand(const QString& name, int spacing, QWidget* parent)
{
    // The layout is returned instead of the widget; callers get the band back through
    // parentWidget().
    auto* band = new QWidget(parent);
    band->setObjectName(name);
    // A plain child widget paints no background unless this is on; the role set next picks the
    // palette colour it fills with.
    band->setAutoFillBackground(true);
    band->setBackgroundRole(QPalette::AlternateBase);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* headerBand(QWidget* parent)
{
    QHBoxLayout* layout = materialBand(QStringLiteral("privacyHeader"), 16, parent);
    QWidget* band = layout->parentWidget();
    auto* logo = new QLabel(band);
    logo->setPixmap(HV::StandardImages::logoRounded().pixmap(64, 64));
    logo->setAccessibleName(QString());
    // Without a stretch and aligned to the top, the logo keeps its place beside text that wraps to
    // several lines; the text column takes the remaining width.
    layout->addWidget(logo, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(8);
    auto* stance = new QLabel(text("We at Halvard Software value your privacy - we hate companies spying on us, so we "
                                   "decided to have a fully transparent privacy policy. We never sell or pass information "
                                   "to other entities and we never store any information that can be traced back to you."),
                              band);
    stance->setWordWrap(true);
    // font() gives a value, so the change to the copy takes effect only through setFont().
    QFont bold = stance->font();
    bold.setBold(true);
    stance->setFont(bold);
    texts->addWidget(stance);
    auto* overview = new QLabel(text("Please see the help article about privacy policy for a full overview of data that "
                                     "may be collected with examples and the way this data is used. You can access the "
                                     "help article using the help button below."),
                                band);
    overview->setWordWrap(true);
    HV::TextStyles::apply(overview, HV::TextStyles::Style::subheadline);
    texts->addWidget(overview);
    layout->addLayout(texts, 1);
    return band;
}

// Makes the group for one rule. The callbacks hold their own copy of the rule, because they run
// long after the caller's reference has ended.
QWidget* ruleSection(const HVPrivacyPolicyRule& rule, QWidget* parent)
{
    auto* section = new QGroupBox(parent);
    section->setObjectName(QStringLiteral("privacyRule"));
    auto* layout = new QVBoxLayout(section);
    auto* toggle = new QCheckBox(rule.name, section);
    toggle->setObjectName(QStringLiteral("privacySwitch"));
    HV::bind(toggle, PrivacySettingsPane::binding(rule));
    layout->addWidget(toggle);
    // The switch follows writes made elsewhere.
    SettingsManager::shared().observe(rule.settingsKey, toggle, [toggle, rule] {
        // setChecked() emits toggled() when the state changes. Blocking it keeps a value just read
        // from the settings from being treated as a click and written back.
        const QSignalBlocker blocking(toggle);
        toggle->setChecked(PrivacySettingsPane::binding(rule).get());
    });
    // The description is optional; without one the group holds the switch alone.
    if (rule.description) {
        auto* description = new QLabel(*rule.description, section);
        description->setWordWrap(true);
        HV::TextStyles::apply(description, HV::TextStyles::Style::subheadline);
        layout->addWidget(description);
    }
    return section;
}

QWidget* bottomBar(QWidget* parent)
{
    QHBoxLayout* layout = materialBand(QStringLiteral("privacyBottomBar"), 8, parent);
    QWidget* bar = layout->parentWidget();
    // Without a help book the button and its hint are both left out, and the bar still gets its
    // stretch and, where there is a page, the policy button.
    if (const HelpBook* book = SupportConfiguration::helpBook()) {
        layout->addWidget(new HelpButton(QStringLiteral("privacy"), *book, bar));
        auto* hint = new QLabel(text("Open help article with more information"), bar);
        HV::TextStyles::apply(hint, HV::TextStyles::Style::subheadline);
        layout->addWidget(hint);
    }
    // The stretch takes the free width, which puts the help items at the leading edge and the
    // policy button at the trailing one.
    layout->addStretch(1);
    // A build without the maker's website has no page to open.
    if (const std::optional<QUrl> page = MakerPages::current().websitePage(QStringLiteral("/policy/privacy/"))) {
        auto* policy = new OpenURLButton(text("Open Privacy Policy..."), *page, bar);
        policy->setObjectName(QStringLiteral("privacyPolicyButton"));
        policy->setFlat(false);
        HV::TextStyles::apply(policy, HV::TextStyles::Style::subheadline);
        layout->addWidget(policy);
    }
    return bar;
}

} // namespace

const QString PrivacySettingsPane::paneIdentifier = QStringLiteral("com.halvard.settings.privacy");

// Both arguments are taken by value and moved into the members. The builder may be empty;
// makeBody() tests it before calling.
PrivacySettingsPane::PrivacySettingsPane(OptionsViewBuilder additionalOptionsView, QStringList additionalSearchablePhrases)
    : m_additionalOptionsView(std::move(additionalOptionsView)),
      m_additionalSearchablePhrases(std::move(additionalSearchablePhrases))
{
}

QIcon PrivacySettingsPane::icon() const
{
    return HV::StandardImages::privacySettings();
}

QString PrivacySettingsPane::name() const
{
    return text("Privacy");
}

QStringList PrivacySettingsPane::searchablePhrases() const
{
    // The names are fetched from the provider at each call, so search covers the same rules that
    // makeBody() shows, followed by the caller's extra phrases.
    QStringList phrases;
    for (const HVPrivacyPolicyRule& rule : HVPrivacyPoliciesProvider::privacyPolicies())
        phrases.append(rule.name);
    return phrases + m_additionalSearchablePhrases;
}

SettingsPaneIconConfiguration PrivacySettingsPane::enhancedIcon() const
{
    return SettingsPaneIconConfiguration(QStringLiteral("hand.raised.fill"), QColor(255, 59, 48));
}

QWidget* PrivacySettingsPane::makeBody() const
{
    // The body is made without a parent, and each call builds a fresh one, so the caller has to
    // take ownership. Everything added below ends up as its descendant.
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerBand(body));

    auto* form = new QScrollArea(body);
    form->setObjectName(QStringLiteral("privacyRules"));
    form->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the viewport's width, so that long descriptions wrap; with the
    // horizontal bar off, overflowing content could not be scrolled to.
    form->setWidgetResizable(true);
    form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form->viewport()->setAutoFillBackground(false);
    auto* rules = new QWidget();
    rules->setAutoFillBackground(false);
    auto* rulesLayout = new QVBoxLayout(rules);
    rulesLayout->setContentsMargins(16, 16, 16, 16);
    rulesLayout->setSpacing(12);
    for (const HVPrivacyPolicyRule& rule : HVPrivacyPoliciesProvider::privacyPolicies())
        rulesLayout->addWidget(ruleSection(rule, rules));
    if (m_additionalOptionsView) {
        // The builder may return null to add nothing. Otherwise the layout takes the widget in
        // below the rules and gives it their parent.
        if (QWidget* options = m_additionalOptionsView())
            rulesLayout->addWidget(options);
    }
    // When the rules are shorter than the viewport, the stretch takes the spare height and keeps
    // them together at the top.
    rulesLayout->addStretch(1);
    // The layout is already in place here, as QScrollArea requires of a widget it is to show; the
    // area now owns the widget.
    form->setWidget(rules);
    // Only the scroll area has a stretch factor, so it takes the extra height while header and
    // bottom bar stay in view.
    layout->addWidget(form, 1);

    layout->addWidget(bottomBar(body));
    return body;
}

// The switch state and the stored value need not be equal: the rule converts in both directions.
// Both functions copy the rule and go to the shared settings at each call, so the binding caches
// nothing and may outlive the argument.
HV::Binding<bool> PrivacySettingsPane::binding(const HVPrivacyPolicyRule& rule)
{
    return HV::Binding<bool>(
        [rule] { return rule.isSwitchOn(SettingsManager::shared().value(rule.settingsKey)); },
        [rule](const bool& switchOn) { SettingsManager::shared().setValue(rule.settingsKey, rule.storedValueForSwitch(switchOn)); });
}
