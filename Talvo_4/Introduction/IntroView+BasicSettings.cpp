#include "Talvo_4/Introduction/IntroView+BasicSettings.h"

#include "Talvo_4/Introduction/IntroView+Header.h"
#include "Talvo_4/SettingsPanes/LanguagePicker.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QCheckBox* toggle(const QString& title, const QString& symbol, QWidget* parent)
{
    auto* box = new QCheckBox(title, parent);
    box->setIcon(HV::symbolIcon(symbol));
    return box;
}

} // namespace

IntroBasicSettingsView::IntroBasicSettingsView(SettingsManager& settings, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("IntroBasicSettingsView"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(IntroPageHeader::make(
        localized("Basic Settings"),
        {localized("Talvo comes with a lot of different settings. Here are some basic ones to get you quickly started. If "
              "you ever need to adjust anything, visit the app's Settings.")},
        this));
    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    const TalvoKitSettings kit(m_settings);

    auto* destination = new QGroupBox(localized("Destination"), form);
    auto* destinationRows = new QVBoxLayout(destination);
    m_recursive = toggle(localized("Process folders recursively"), QStringLiteral("folder"), destination);
    m_recursive->setChecked(kit.processDirectoriesRecursively());
    connect(m_recursive, &QCheckBox::toggled, this,
            [this](bool on) { TalvoKitSettings(m_settings).setProcessDirectoriesRecursively(on); });
    destinationRows->addWidget(m_recursive);
    sections->addWidget(destination);

    auto* subtitles = new QGroupBox(localized("External Subtitles"), form);
    auto* subtitleRows = new QFormLayout(subtitles);
    m_subtitles = toggle(localized("Automatically detect external subtitles"), QStringLiteral("document"), subtitles);
    m_subtitles->setChecked(kit.automaticallyDetectExternalSubtitles());
    connect(m_subtitles, &QCheckBox::toggled, this,
            [this](bool on) { TalvoKitSettings(m_settings).setAutomaticallyDetectExternalSubtitles(on); });
    subtitleRows->addRow(m_subtitles);
    SettingsManager* store = &m_settings;
    m_language = new LanguagePicker(
        HV::Binding<std::optional<Language>>(
            [store] { return std::optional<Language>(TalvoKitSettings(*store).defaultSubtitlesLanguage()); },
            [store](const std::optional<Language>& language) {
                TalvoKitSettings(*store).setDefaultSubtitlesLanguage(language.value_or(Language::unspecified()));
            }),
        subtitles);
    auto* languageLabel = new QWidget(subtitles);
    auto* labelRow = new QHBoxLayout(languageLabel);
    labelRow->setContentsMargins(0, 0, 0, 0);
    auto* flag = new QLabel(languageLabel);
    flag->setPixmap(HV::symbolIcon(QStringLiteral("flag")).pixmap(16, 16));
    labelRow->addWidget(flag);
    labelRow->addWidget(new QLabel(localized("Default language"), languageLabel));
    subtitleRows->addRow(languageLabel, m_language);
    sections->addWidget(subtitles);
    sections->addStretch(1);

    column->addWidget(IntroPageHeader::centredForm(form, this), 1);
}
