/*
 * Describes the subtitles and audio pane by name, search phrases and icon, and builds its body.
 * The body keeps no copy of a setting: its controls write straight to the kit's store, whose
 * change counter then runs refresh(), which reads the stored values back into the controls.
 * Changes made elsewhere reach an open pane by the same path. On App Store builds a disk access
 * warning is added, and it follows the sandbox extender's own signal.
 */
#include "Talvo_4/SettingsPanes/SubtitlesSettingsPane.h"

#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/LanguagePicker.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"
#include "TalvoKit/Recognition/EncodingManager.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/HelpBook/HelpButton.h"
#include "HVCoreUI/Images/StandardImages.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The key is the English text itself, read as UTF-8 and looked up in the main bundle.
QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// A row of a symbol label and its control.
QHBoxLayout* labelledRow(const char* title, const QString& symbol, QWidget* control, QWidget* parent)
{
    // The layout is made without a parent; the caller's addLayout() takes it over. The stretch
    // pushes the control to the trailing edge.
    auto* row = new QHBoxLayout();
    row->addWidget(new FixedImageLabel(text(title), symbol, parent));
    row->addStretch(1);
    row->addWidget(control);
    return row;
}

} // namespace

const QString SubtitlesSettingsPane::paneIdentifier = QStringLiteral("com.halvard.talvo.subtitle");

QString SubtitlesSettingsPane::name() const
{
    return text("Subtitles & Audio");
}

QStringList SubtitlesSettingsPane::searchablePhrases() const
{
    // The phrases go through the same lookup as the visible titles, so a search matches the
    // language on screen. The keys repeat those used in the view: a title changed there must be
    // changed here too, or searching for it finds nothing. "Default language" stands once for both
    // pickers.
    QStringList phrases;
    for (const char* key : {"External Subtitles", "Automatically detect external subtitles",
                            "Automatically detect external subtitles language", "Default encoding", "Default language",
                            "Audio Tracks"})
        phrases.append(text(key));
    return phrases;
}

// Every call makes a new view without a parent, so the receiver has to take ownership.
QWidget* SubtitlesSettingsPane::makeBody() const
{
    return new SubtitlesSettingsView();
}

SettingsPaneIconConfiguration SubtitlesSettingsPane::enhancedIcon() const
{
    return SettingsPaneIconConfiguration(QStringLiteral("captions.bubble.fill"), QColor(52, 199, 89));
}

// The three paragraphs are localized one by one and joined by a blank line, so a translation can
// cover each on its own.
QString SubtitlesSettingsPane::externalSubtitlesHelpText()
{
    return QStringList{text("Talvo will detect subtitles that are named the same as the input file if enabled. For "
                            "example, for file named 'Video.mp4', Talvo will pick up automatically 'Video.srt' file "
                            "placed in the same folder."),
                       text("Additionally, if the subtitles include language code in them in the following format, "
                            "multiple subtitles can be picked up automatically: 'Video [ger].srt' and 'Video [eng].srt' "
                            "will be automatically added to the input file with German and English languages selected."),
                       text("Please refer to the help for more information.")}
        .join(QStringLiteral("\n\n"));
}

// Builds the controls empty of stored values, connects them, and leaves it to the refresh() at the
// end to fill them. First display and later updates thus share one path.
SubtitlesSettingsPane::SubtitlesSettingsView::SubtitlesSettingsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("subtitlesSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);

    // The header of the first section: its title and the help button.
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(text("External Subtitles"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title);
    header->addStretch(1);
    m_helpButton = HelpButton::withHelpText(SubtitlesSettingsPane::externalSubtitlesHelpText(), this);
    header->addWidget(m_helpButton);
    layout->addLayout(header);

    auto* subtitles = new QGroupBox(this);
    subtitles->setObjectName(QStringLiteral("settingsSection"));
    // The box has no visible title, because the heading stands above it beside the help button.
    // The accessible name gives assistive tools the same text.
    subtitles->setAccessibleName(text("External Subtitles"));
    auto* rows = new QVBoxLayout(subtitles);
    // Captures by reference, which holds because it is called only within this constructor.
    // Appending to m_toggles is what lets refresh() reach the switch.
    const auto addToggle = [&](const char* toggleTitle, const QString& symbol, bool (TalvoKitSettings::*getter)() const,
                               void (TalvoKitSettings::*setter)(bool)) {
        auto* toggle = SettingsPaneParts::kitToggle(toggleTitle, symbol, getter, setter, subtitles);
        rows->addWidget(toggle);
        m_toggles.append(toggle);
    };
    addToggle("Automatically detect external subtitles", QStringLiteral("document"),
              &TalvoKitSettings::automaticallyDetectExternalSubtitles,
              &TalvoKitSettings::setAutomaticallyDetectExternalSubtitles);
    addToggle("Automatically detect external subtitles language", QStringLiteral("globe"),
              &TalvoKitSettings::automaticallyDetectSubtitlesLanguage,
              &TalvoKitSettings::setAutomaticallyDetectSubtitlesLanguage);

    m_encoding = new QComboBox(subtitles);
    m_encoding->setObjectName(QStringLiteral("encodingPicker"));
    m_encoding->setAccessibleName(text("Default encoding"));
    // Each row carries its encoding's raw value. The row number depends on the sorted list, so it
    // could not identify a stored encoding.
    for (const StringEncoding encoding : EncodingManager::shared().sortedEncodings())
        m_encoding->addItem(EncodingManager::localizedName(encoding), QVariant::fromValue(encoding.rawValue));
    // activated reports the user's picks only. With currentIndexChanged, the index set in
    // refresh() would be written back to the store as if it had been chosen.
    connect(m_encoding, &QComboBox::activated, this, [this](int index) {
        TalvoKitSettings::kit().setDefaultSubtitlesEncoding(m_encoding->itemData(index).toULongLong());
    });
    rows->addLayout(labelledRow("Default encoding", QStringLiteral("number"), m_encoding, subtitles));

    m_subtitlesLanguage = new LanguagePicker(
        HV::Binding<Language>([] { return TalvoKitSettings::kit().defaultSubtitlesLanguage(); },
                              [](const Language& language) { TalvoKitSettings::kit().setDefaultSubtitlesLanguage(language); }),
        subtitles);
    rows->addLayout(labelledRow("Default language", QStringLiteral("flag"), m_subtitlesLanguage, subtitles));
    layout->addWidget(subtitles);
    m_sections.append(subtitles);

    // Other builds get no warning widget, which is why refresh() tests the pointer before using
    // it.
    if (AppSetup().buildType() == ApplicationSetup::BuildType::appStore()) {
        m_diskAccessWarning = new QWidget(this);
        auto* warning = new QHBoxLayout(m_diskAccessWarning);
        warning->setContentsMargins(0, 0, 0, 0);
        auto* symbol = new QLabel(m_diskAccessWarning);
        symbol->setPixmap(HV::StandardImages::yellowWarning().pixmap(16, 16));
        warning->addWidget(symbol, 0, Qt::AlignTop);
        warning->addWidget(SettingsPaneParts::footer(text("Some of these features are not available without granted disk access in the "
                                       "Destination section of Settings."),
                                  m_diskAccessWarning),
                           1);
        layout->addWidget(m_diskAccessWarning);
        // Lets the warning appear or go as soon as disk access changes, without waiting for a
        // change in the settings store.
        connect(&AppStoreSandboxExtender::shared(), &AppStoreSandboxExtender::isSandboxExtendedChanged, this,
                &SubtitlesSettingsView::refresh);
    }

    auto* audio = new QGroupBox(text("Audio Tracks"), this);
    audio->setObjectName(QStringLiteral("settingsSection"));
    auto* audioRows = new QVBoxLayout(audio);
    // This binding is over an optional language, so having no default is a value that can be
    // stored. The subtitles' binding above carries a plain language.
    m_audioLanguage = new LanguagePicker(
        HV::Binding<std::optional<Language>>(
            [] { return TalvoKitSettings::kit().defaultAudioLanguage(); },
            [](const std::optional<Language>& language) { TalvoKitSettings::kit().setDefaultAudioLanguage(language); }),
        audio);
    audioRows->addLayout(labelledRow("Default language", QStringLiteral("flag"), m_audioLanguage, audio));
    layout->addWidget(audio);
    // The probe names a track's language only when the file marks one: an
    // unmarked track has none to replace.
    layout->addWidget(SettingsPaneParts::footer(text("This language will be applied to audio tracks whose language is marked as "
                                                     "undetermined (\"und\") or is a code Talvo does not know. Tracks that "
                                                     "carry no language mark at all stay without a language."),
                                                this));
    // Only the two group boxes are listed as sections; the footer and the disk access warning sit
    // between them in the layout alone.
    m_sections.append(audio);
    layout->addStretch(1);

    // The counter also reports writes made by this pane, so refresh() must only read the settings;
    // a write there could set off the next refresh. With this view as the receiver, the connection
    // ends when the view is destroyed.
    connect(&SettingsManager::talvoKit(), &SettingsManager::changeCounterChanged, this, &SubtitlesSettingsView::refresh);
    refresh();
}

// Reads every control's value again, whichever setting changed, since the signal's handler takes
// no detail of the change. It can be called at any time after construction.
void SubtitlesSettingsPane::SubtitlesSettingsView::refresh()
{
    for (FixedImageSizeToggle* toggle : m_toggles)
        toggle->refresh();
    // findData() looks for the stored raw value among the rows. It returns -1 for an encoding that
    // is not listed, and the picker then shows no selection while the setting stays as it is.
    m_encoding->setCurrentIndex(m_encoding->findData(QVariant::fromValue(TalvoKitSettings::kit().defaultSubtitlesEncoding())));
    m_subtitlesLanguage->refresh();
    m_audioLanguage->refresh();
    // The warning is visible only while the sandbox has not been extended.
    if (m_diskAccessWarning)
        m_diskAccessWarning->setVisible(!AppStoreSandboxExtender::shared().isSandboxExtended());
}
