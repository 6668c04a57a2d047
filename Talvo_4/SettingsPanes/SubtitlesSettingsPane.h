#pragma once

#include "HVCoreUI/Settings/SettingsPane.h"

#include <QList>
#include <QWidget>

class FixedImageSizeToggle;
class HelpButton;
class LanguagePicker;
class QComboBox;
class QGroupBox;
class QLabel;

// The settings pane "com.halvard.talvo.subtitle" ("Subtitles & Audio"):
// whether subtitle files beside an input video are picked up and their
// language recognised, the encoding subtitle files are read with, the
// language a subtitle file gets and the one of audio tracks that name
// none. Every control writes the kit's store at once.
class SubtitlesSettingsPane final : public EnhancedIconSettingsPane
{
public:
    class SubtitlesSettingsView;

    static const QString paneIdentifier;

    QString id() const override { return paneIdentifier; }
    QString name() const override;
    // The titles of the sections and rows of the form.
    QStringList searchablePhrases() const override;
    QWidget* makeBody() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override;

    // The help text of the "External Subtitles" header: three paragraphs,
    // one empty line between them.
    static QString externalSubtitlesHelpText();
};

// The pane's form: "External Subtitles" (its header with a help button;
// in store builds, while no disk access is granted, a warning footer) and
// "Audio Tracks". Main thread.
class SubtitlesSettingsPane::SubtitlesSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit SubtitlesSettingsView(QWidget* parent = nullptr);

    const QList<QGroupBox*>& sections() const { return m_sections; }
    const QList<FixedImageSizeToggle*>& toggles() const { return m_toggles; }
    QComboBox* encodingPicker() const { return m_encoding; }
    LanguagePicker* subtitlesLanguagePicker() const { return m_subtitlesLanguage; }
    LanguagePicker* audioLanguagePicker() const { return m_audioLanguage; }
    HelpButton* helpButton() const { return m_helpButton; }
    // The warning of store builds without disk access; null in other builds.
    QWidget* diskAccessWarning() const { return m_diskAccessWarning; }

private:
    void refresh();

    QList<QGroupBox*> m_sections;
    QList<FixedImageSizeToggle*> m_toggles;
    QComboBox* m_encoding = nullptr;
    LanguagePicker* m_subtitlesLanguage = nullptr;
    LanguagePicker* m_audioLanguage = nullptr;
    HelpButton* m_helpButton = nullptr;
    QWidget* m_diskAccessWarning = nullptr;
};
