#pragma once

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Settings/SettingsPane.h"

#include "HVCore/Application/HVPrivacyPolicyRule.h"

#include <QStringList>

#include <functional>

// The library's privacy pane ("com.halvard.settings.privacy"): the maker's
// privacy stance, one switch for each rule of HVPrivacyPoliciesProvider
// with its description, the help button of the "privacy" article (while a
// help book is configured) and "Open Privacy Policy..." (the website's
// "/policy/privacy/", disabled without a website). Its phrases are the
// rules' names, then the additional ones. Main thread.
class PrivacySettingsPane final : public EnhancedIconSettingsPane
{
public:
    static const QString paneIdentifier;

    // Builds the view of further options shown under the switches (none
    // when it returns null).
    using OptionsViewBuilder = std::function<QWidget*()>;

    PrivacySettingsPane() = default;
    PrivacySettingsPane(OptionsViewBuilder additionalOptionsView, QStringList additionalSearchablePhrases);

    QIcon icon() const override;
    QString id() const override { return paneIdentifier; }
    QString name() const override;
    QStringList searchablePhrases() const override;
    QWidget* makeBody() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override;

    // The switch of a rule over SettingsManager::shared(), read and written
    // anew on each access.
    static HV::Binding<bool> binding(const HVPrivacyPolicyRule& rule);

private:
    OptionsViewBuilder m_additionalOptionsView;
    QStringList m_additionalSearchablePhrases;
};
