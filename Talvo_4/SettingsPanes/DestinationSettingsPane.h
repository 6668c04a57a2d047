#pragma once

#include "Talvo_4/SettingsPanes/DestinationSelectionPicker.h"
#include "Talvo_4/SettingsPanes/GrantAccessButton.h"
#include "Talvo_4/SettingsPanes/RemoveActionView.h"

#include "HVCoreUI/Settings/SettingsPane.h"

#include <QList>
#include <QWidget>

class FixedImageSizeToggle;
class TalvoKitSettings;
class QGroupBox;
class QHBoxLayout;

// The settings pane "com.halvard.talvo.destination": where converted files
// go, the preset name in file names, the file dates carried over, how
// dropped folders are walked, whether conversions from outside start by
// themselves and what becomes of the originals. Every control writes the
// kit's store at once. Store builds also hold the full-disk grant in a
// section of its own.
class DestinationSettingsPane final : public EnhancedIconSettingsPane
{
public:
    using DestinationSelectionPicker = ::DestinationSelectionPicker;
    using RemoveActionView = ::RemoveActionView;
    using GrantAccessButton = ::GrantAccessButton;
    class DestinationSettingsView;

    static const QString paneIdentifier;

    QString id() const override { return paneIdentifier; }
    QString name() const override;
    // The titles of the sections and rows of the form.
    QStringList searchablePhrases() const override;
    QWidget* makeBody() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override;
};

// The pane's form: "Destination", "Disk Access" (store builds only),
// "Metadata", "Processing" and "Advanced". Rows that depend on a switch
// ("Include root folder in subpath", the two remove-action views) are
// shown while it is on; hiding one keeps its setting. It follows the kit's
// store and the granted folder while it is shown. Main thread.
class DestinationSettingsPane::DestinationSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit DestinationSettingsView(QWidget* parent = nullptr);

    // The sections, in their order.
    const QList<QGroupBox*>& sections() const { return m_sections; }
    DestinationSelectionPicker* destinationPicker() const { return m_picker; }
    // The switch of a row by its title, null when there is none.
    FixedImageSizeToggle* toggle(const QString& title) const;
    RemoveActionView* originalsActionView() const { return m_originalsAction; }
    RemoveActionView* subtitlesActionView() const { return m_subtitlesAction; }
    // The disk access row's content (store builds): the grant, or its
    // granted state with "Revoke Access".
    QWidget* grantRow() const { return m_grantRow; }
    QWidget* grantedRow() const { return m_grantedRow; }

private:
    QGroupBox* addSection(const QString& header, const QString& footer = {});
    FixedImageSizeToggle* addToggle(QGroupBox* section, const char* title, const QString& symbol,
                                    bool (TalvoKitSettings::*getter)() const, void (TalvoKitSettings::*setter)(bool));
    void addDiskAccessSection();
    void refresh();

    QList<QGroupBox*> m_sections;
    QList<FixedImageSizeToggle*> m_toggles;
    DestinationSelectionPicker* m_picker = nullptr;
    FixedImageSizeToggle* m_includeRootFolder = nullptr;
    FixedImageSizeToggle* m_removeOriginals = nullptr;
    FixedImageSizeToggle* m_removeSubtitles = nullptr;
    RemoveActionView* m_originalsAction = nullptr;
    RemoveActionView* m_subtitlesAction = nullptr;
    QWidget* m_grantRow = nullptr;
    QWidget* m_grantedRow = nullptr;
};
