/*
 * Holds the interface language for a scope by saving state first and writing it back last. The
 * constructor reads the core bundle's localization and both stored settings in its initializer
 * list, so the switch in its body cannot alter what was saved.
 */
#include "HVCoreUI/tests/support/InterfaceLanguage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/HVLocalizationCenter.h"
#include "HVCore/Settings/SettingsManager.h"

namespace HV::Testing {

namespace {

const QString languageListKey = QStringLiteral("AppleLanguages");
const QString languageSettingKey = QStringLiteral("HVLanguage");

} // namespace

ScopedInterfaceLanguage::ScopedInterfaceLanguage(const QString& language)
    : m_previousLanguage(HVLocalizationCenter::shared().localizationIdentifier(HVBundle::core())),
      m_previousList(SettingsManager::shared().storedObject(languageListKey)),
      m_previousSetting(SettingsManager::shared().storedObject(languageSettingKey))
{
    HVLocalizationCenter::shared().setCurrentLocalizationIdentifier(language);
}

ScopedInterfaceLanguage::~ScopedInterfaceLanguage()
{
    // The language goes back first, because switching it writes both settings again; storing the
    // saved values afterwards leaves the settings as they were.
    HVLocalizationCenter::shared().setCurrentLocalizationIdentifier(m_previousLanguage);
    SettingsManager::shared().storeObject(m_previousList, languageListKey);
    SettingsManager::shared().storeObject(m_previousSetting, languageSettingKey);
}

} // namespace HV::Testing
