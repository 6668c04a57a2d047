/*
 * Builds a page whose controls are bound straight to the settings, so there is no step that saves.
 * Both toggles and the language picker get a binding that makes a TalvoKitSettings over the page's
 * store for a read or a write. A change made in a control goes through the setter into the store.
 * In the other direction the store's change signal makes these three controls read again. The
 * destination picker and the General sections are given no store here and take no part in that
 * refresh.
 */
#include "Talvo_4/Introduction/IntroView+BasicSettings.h"

#include "Talvo_4/Introduction/IntroView+Header.h"
#include "Talvo_4/SettingsPanes/DestinationSelectionPicker.h"
#include "Talvo_4/SettingsPanes/SettingsFormSection.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/LanguagePicker.h"

#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// A flag of the page's store, read and written through the kit's getter
// and setter.
HV::Binding<bool> flag(SettingsManager* store, bool (TalvoKitSettings::*get)() const,
                       void (TalvoKitSettings::*set)(bool))
{
    // The lambdas keep copies of the store's pointer and of the two member pointers and read the
    // store at each call, so the binding itself caches no value. The store has to outlive the
    // control that holds the binding.
    return HV::Binding<bool>([store, get] { return (TalvoKitSettings(*store).*get)(); },
                             [store, set](const bool& on) { (TalvoKitSettings(*store).*set)(on); });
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
    // Made without a parent on purpose: centredForm() below puts it into the layout of the scroll
    // area's content, which takes it over.
    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setSpacing(18);
    // A pointer to the store, so that the lambdas copy it and need not capture the page.
    SettingsManager* store = &m_settings;

    auto* destination = new SettingsFormSection(localized("Destination"), form);
    m_destination = new DestinationSelectionPicker(destination);
    destination->addRow(m_destination);
    m_recursive = new FixedImageSizeToggle(
        localized("Process folders recursively"), QStringLiteral("folder"),
        flag(store, &TalvoKitSettings::processDirectoriesRecursively, &TalvoKitSettings::setProcessDirectoriesRecursively),
        destination);
    destination->addRow(m_recursive);
    sections->addWidget(destination);

    auto* subtitles = new SettingsFormSection(localized("External Subtitles"), form);
    m_subtitles = new FixedImageSizeToggle(localized("Automatically detect external subtitles"),
                                           QStringLiteral("document"),
                                           flag(store, &TalvoKitSettings::automaticallyDetectExternalSubtitles,
                                                &TalvoKitSettings::setAutomaticallyDetectExternalSubtitles),
                                           subtitles);
    subtitles->addRow(m_subtitles);
    auto* languageRow = new QHBoxLayout;
    languageRow->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the label the row's spare width, which pushes the picker to the far
    // end.
    languageRow->addWidget(new FixedImageLabel(localized("Default language"), QStringLiteral("flag"), subtitles), 1);
    // The subtitles' language is always set: no "No Language Selected".
    m_language = new LanguagePicker(
        HV::Binding<Language>([store] { return TalvoKitSettings(*store).defaultSubtitlesLanguage(); },
                              [store](const Language& language) {
                                  TalvoKitSettings(*store).setDefaultSubtitlesLanguage(language);
                              }),
        subtitles);
    languageRow->addWidget(m_language);
    subtitles->addRow(languageRow);
    sections->addWidget(subtitles);

    using Section = GeneralSettingsPane::GeneralSettingsView::Section;
    m_general = new GeneralSettingsPane::GeneralSettingsView({Section::performance, Section::whenDone}, {}, form);
    // The General sections bring a layout of their own; without this its margins would indent them
    // against the two sections above.
    m_general->layout()->setContentsMargins(0, 0, 0, 0);
    sections->addWidget(m_general);
    // Takes the height left over, so the sections stay together at the top and are not spread
    // apart.
    sections->addStretch(1);

    // With the stretch of 1 the scroll area gets the height below the header, so a long form
    // scrolls while the header stays in place.
    column->addWidget(IntroPageHeader::centredForm(form, this), 1);

    // A restore from the bottom bar changes the same settings.
    connect(store, &SettingsManager::changeCounterChanged, this, [this] {
        // A write that goes to the store past these controls does not pass through their bindings'
        // setters, so each has to be told to read again.
        m_recursive->refresh();
        m_subtitles->refresh();
        m_language->refresh();
    });
}
