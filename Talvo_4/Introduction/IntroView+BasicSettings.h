#pragma once

#include "Talvo_4/SettingsPanes/GeneralSettingsPane.h"

#include <QWidget>

class DestinationSelectionPicker;
class FixedImageSizeToggle;
class LanguagePicker;
class SettingsManager;

// The introduction's basic settings, written at once to the stores the
// settings window shows: where converted files go, processing folders
// recursively, detecting external subtitles and their default language
// (over the page's store, the kit's), then the General pane's own
// performance and when-done sections. Showing the page writes nothing.
class IntroBasicSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit IntroBasicSettingsView(SettingsManager& settings, QWidget* parent = nullptr);

    DestinationSelectionPicker* destinationPicker() const { return m_destination; }
    FixedImageSizeToggle* recursiveToggle() const { return m_recursive; }
    FixedImageSizeToggle* subtitlesToggle() const { return m_subtitles; }
    LanguagePicker* languagePicker() const { return m_language; }
    // The performance and when-done sections, as the General pane makes them.
    GeneralSettingsPane::GeneralSettingsView* generalSections() const { return m_general; }

private:
    SettingsManager& m_settings;
    DestinationSelectionPicker* m_destination = nullptr;
    FixedImageSizeToggle* m_recursive = nullptr;
    FixedImageSizeToggle* m_subtitles = nullptr;
    LanguagePicker* m_language = nullptr;
    GeneralSettingsPane::GeneralSettingsView* m_general = nullptr;
};
