#pragma once

#include <QWidget>

class LanguagePicker;
class QCheckBox;
class SettingsManager;

// The introduction's basic settings, written at once to the stores the
// settings window shows: processing folders recursively, detecting external
// subtitles and their default language. Made over the kit's store.
class IntroBasicSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit IntroBasicSettingsView(SettingsManager& settings, QWidget* parent = nullptr);

    QCheckBox* recursiveToggle() const { return m_recursive; }
    QCheckBox* subtitlesToggle() const { return m_subtitles; }
    LanguagePicker* languagePicker() const { return m_language; }

private:
    SettingsManager& m_settings;
    QCheckBox* m_recursive = nullptr;
    QCheckBox* m_subtitles = nullptr;
    LanguagePicker* m_language = nullptr;
};
