/*
 * Builds the form for destination, metadata, processing and removal options over the kit's
 * settings store and keeps its switches in step with that store. The pane supplies the name, icon
 * and search phrases and creates the view in makeBody(). The view's constructor lays out the
 * sections through addSection() and addToggle(), which record what they make in m_sections and
 * m_toggles. A switch writes to the store, the store's change signal calls refresh(), and
 * refresh() reloads the switches and decides which dependent rows show.
 */
#include "Talvo_4/SettingsPanes/DestinationSettingsPane.h"

#include "Talvo_4/SettingsPanes/SettingsPaneParts.h"
#include "Talvo_4/Shared/FixedImageWidthComponents.h"
#include "Talvo_4/Shared/HelpBook+Talvo.h"

#include "TalvoKit/Arguments/AppStoreSandboxExtender.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include "HVCoreUI/HelpBook/HelpBookButton.h"
#include "HVCoreUI/Images/StandardImages.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// Asked both for the search phrases and for the form, so the disk access phrases are offered just
// where their section exists.
bool isAppStoreBuild()
{
    return AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
}

} // namespace

const QString DestinationSettingsPane::paneIdentifier = QStringLiteral("com.halvard.talvo.destination");

QString DestinationSettingsPane::name() const
{
    return text("Destination");
}

// The keys are repeated by hand from the view and follow the order of its sections. A row added or
// renamed there needs the same change here, or a search will not find it under its title.
QStringList DestinationSettingsPane::searchablePhrases() const
{
    QList<const char*> keys{"Destination", "Include preset name in file name"};
    if (isAppStoreBuild())
        keys << "Disk Access" << "Grant Access...";
    keys << "Metadata" << "Preserve creation date" << "Preserve modification date" << "Processing"
         << "Process folders recursively" << "Preserve subfolder hierarchy" << "Include root folder in subpath"
         << "Automatically start conversions from external sources" << "Advanced" << "Remove original file"
         << "Remove Action" << "Remove original subtitle files";
    QStringList phrases;
    for (const char* key : std::as_const(keys))
        phrases.append(text(key));
    return phrases;
}

QWidget* DestinationSettingsPane::makeBody() const
{
    return new DestinationSettingsView();
}

SettingsPaneIconConfiguration DestinationSettingsPane::enhancedIcon() const
{
    return SettingsPaneIconConfiguration(QStringLiteral("folder.fill"), QColor(175, 82, 222));
}

// Sections appear in the order they are added, since addSection() appends to the layout installed
// at the start; without that layout it would have nothing to append to.
DestinationSettingsPane::DestinationSettingsView::DestinationSettingsView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("destinationSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);

    QGroupBox* destination = addSection(text("Destination"));
    m_picker = new DestinationSelectionPicker(destination);
    destination->layout()->addWidget(m_picker);
    addToggle(destination, "Include preset name in file name", QStringLiteral("characters.lowercase"),
              &TalvoKitSettings::includePresetNameInFileName, &TalvoKitSettings::setIncludePresetNameInFileName);

    // In other builds m_grantRow and m_grantedRow stay null, which refresh() tests for.
    if (isAppStoreBuild())
        addDiskAccessSection();

    QGroupBox* metadata = addSection(text("Metadata"));
    addToggle(metadata, "Preserve creation date", QStringLiteral("calendar.day.timeline.left"),
              &TalvoKitSettings::preservesCreationDate, &TalvoKitSettings::setPreservesCreationDate);
    addToggle(metadata, "Preserve modification date", QStringLiteral("calendar"),
              &TalvoKitSettings::preservesModificationDate, &TalvoKitSettings::setPreservesModificationDate);

    QGroupBox* processing = addSection(text("Processing"));
    addToggle(processing, "Process folders recursively", QStringLiteral("folder"),
              &TalvoKitSettings::processDirectoriesRecursively, &TalvoKitSettings::setProcessDirectoriesRecursively);
    addToggle(processing, "Preserve subfolder hierarchy", QStringLiteral("text.below.folder"),
              &TalvoKitSettings::preserveRelativeDirectoryStructure,
              &TalvoKitSettings::setPreserveRelativeDirectoryStructure);
    m_includeRootFolder = addToggle(processing, "Include root folder in subpath", QStringLiteral("arrow.up.folder"),
                                    &TalvoKitSettings::includeRootFolderInSubpath,
                                    &TalvoKitSettings::setIncludeRootFolderInSubpath);
    addToggle(processing, "Automatically start conversions from external sources", QStringLiteral("play"),
              &TalvoKitSettings::automaticallyStartConversionsFromExternalSources,
              &TalvoKitSettings::setAutomaticallyStartConversionsFromExternalSources);

    QGroupBox* advanced = addSection(text("Advanced"));
    // A style may answer -1 when it has no single spacing value, and 0 would give no visible
    // indent; both become 8. A style that answers 6 indents by 6.
    const int indent = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) > 0
                           ? style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing)
                           : 8;
    const auto indented = [indent](QWidget* view) {
        view->setContentsMargins(indent, 0, 0, 0);
        return view;
    };
    m_removeOriginals = addToggle(advanced, "Remove original file", QStringLiteral("trash"),
                                  &TalvoKitSettings::removeOriginalFiles, &TalvoKitSettings::setRemoveOriginalFiles);
    // Both functions fetch the kit's settings anew at each call, so the view needs no second copy
    // of the action that could fall behind the store.
    m_originalsAction = new RemoveActionView(
        HV::Binding<RemoveAction>([] { return TalvoKitSettings::kit().removeOriginalFilesAction(); },
                                  [](const RemoveAction& action) { TalvoKitSettings::kit().setRemoveOriginalFilesAction(action); }),
        advanced);
    advanced->layout()->addWidget(indented(m_originalsAction));
    m_removeSubtitles = addToggle(advanced, "Remove original subtitle files", QStringLiteral("captions.bubble"),
                                  &TalvoKitSettings::removeOriginalSubtitleFiles,
                                  &TalvoKitSettings::setRemoveOriginalSubtitleFiles);
    m_subtitlesAction = new RemoveActionView(
        HV::Binding<RemoveAction>(
            [] { return TalvoKitSettings::kit().removeOriginalSubtitleFilesAction(); },
            [](const RemoveAction& action) { TalvoKitSettings::kit().setRemoveOriginalSubtitleFilesAction(action); }),
        advanced);
    advanced->layout()->addWidget(indented(m_subtitlesAction));
    layout->addStretch(1);

    // The signal also follows writes made by the form's own switches, which is how turning on
    // "Remove original file" brings up the action view below it. With the view as receiver, the
    // connection ends when the view is destroyed.
    connect(&SettingsManager::talvoKit(), &SettingsManager::changeCounterChanged, this,
            &DestinationSettingsView::refresh);
    // Sets the first state without waiting for a change. It must stay below the rows: refresh()
    // uses m_includeRootFolder and the two action views without a null check.
    refresh();
}

// Returns a group box that is already in the form and already has an empty vertical layout,
// because addToggle() and the constructor add rows through section->layout(). A footer goes into
// the form below the box, not inside it; an empty one adds no widget.
QGroupBox* DestinationSettingsPane::DestinationSettingsView::addSection(const QString& header, const QString& footer)
{
    auto* section = new QGroupBox(header, this);
    section->setObjectName(QStringLiteral("settingsSection"));
    new QVBoxLayout(section);
    layout()->addWidget(section);
    m_sections.append(section);
    if (!footer.isEmpty()) {
        layout()->addWidget(SettingsPaneParts::footer(footer, this));
    }
    return section;
}

// The getter and setter must belong to the same setting, as the switch shows what the first reads
// and stores through the second. Recording the switch in m_toggles is what lets refresh() and
// toggle() reach it.
FixedImageSizeToggle* DestinationSettingsPane::DestinationSettingsView::addToggle(
    QGroupBox* section, const char* title, const QString& symbol, bool (TalvoKitSettings::*getter)() const,
    void (TalvoKitSettings::*setter)(bool))
{
    FixedImageSizeToggle* toggle = SettingsPaneParts::kitToggle(title, symbol, getter, setter, section);
    section->layout()->addWidget(toggle);
    m_toggles.append(toggle);
    return toggle;
}

// Makes both rows, granted and not granted, and leaves it to refresh() to show one of them, so a
// change of access needs no rebuilding.
void DestinationSettingsPane::DestinationSettingsView::addDiskAccessSection()
{
    QGroupBox* section = addSection(
        text("Disk Access"),
        text("For best experience with Talvo, grant access to your entire disk. While Talvo will work without it, some "
             "features may be unavailable - for example, Talvo will be unable to detect external .srt files, files "
             "associated with .cue sheets, etc."));
    m_grantedRow = new QWidget(section);
    auto* granted = new QHBoxLayout(m_grantedRow);
    granted->setContentsMargins(0, 0, 0, 0);
    auto* check = new QLabel(m_grantedRow);
    check->setPixmap(HV::StandardImages::greenCheck().pixmap(16, 16));
    granted->addWidget(check);
    auto* grantedText = new QLabel(text("Access Granted"), m_grantedRow);
    QFont bold = grantedText->font();
    bold.setBold(true);
    grantedText->setFont(bold);
    granted->addWidget(grantedText);
    granted->addStretch(1);
    auto* revoke = new QPushButton(HV::symbolIcon(QStringLiteral("xmark")), text("Revoke Access"), m_grantedRow);
    revoke->setObjectName(QStringLiteral("revokeAccessButton"));
    // The rows are not touched here; they swap when isSandboxExtendedChanged reaches refresh().
    connect(revoke, &QPushButton::clicked, this, [] { AppStoreSandboxExtender::shared().revokeAccess(); });
    granted->addWidget(revoke);
    section->layout()->addWidget(m_grantedRow);

    m_grantRow = new QWidget(section);
    auto* grant = new QHBoxLayout(m_grantRow);
    grant->setContentsMargins(0, 0, 0, 0);
    grant->addWidget(new GrantAccessButton(m_grantRow));
    grant->addWidget(new HelpBookButton(TalvoHelpBook::shared(), QStringLiteral("app_store"),
                                        text("More Information..."), {}, m_grantRow));
    grant->addStretch(1);
    section->layout()->addWidget(m_grantRow);
    // Access has a signal of its own, apart from the store's change counter; both lead to the same
    // refresh().
    connect(&AppStoreSandboxExtender::shared(), &AppStoreSandboxExtender::isSandboxExtendedChanged, this,
            &DestinationSettingsView::refresh);
}

// Compares with the title the label holds and returns the first match. Hidden rows are found too.
FixedImageSizeToggle* DestinationSettingsPane::DestinationSettingsView::toggle(const QString& title) const
{
    for (FixedImageSizeToggle* toggle : m_toggles) {
        if (toggle->label()->title() == title)
            return toggle;
    }
    return nullptr;
}

// Works from the current state alone and remembers nothing between calls, so either signal can
// trigger it, in any order.
void DestinationSettingsPane::DestinationSettingsView::refresh()
{
    for (FixedImageSizeToggle* toggle : m_toggles)
        toggle->refresh();
    const TalvoKitSettings kit = TalvoKitSettings::kit();
    m_includeRootFolder->setVisible(kit.preserveRelativeDirectoryStructure());
    m_originalsAction->setVisible(kit.removeOriginalFiles());
    m_subtitlesAction->setVisible(kit.removeOriginalSubtitleFiles());
    m_originalsAction->refresh();
    m_subtitlesAction->refresh();
    // The two rows are created together, so one test covers both. Granted access shows
    // m_grantedRow and hides m_grantRow; otherwise the reverse.
    if (m_grantRow) {
        const bool extended = AppStoreSandboxExtender::shared().isSandboxExtended();
        m_grantedRow->setVisible(extended);
        m_grantRow->setVisible(!extended);
    }
}
