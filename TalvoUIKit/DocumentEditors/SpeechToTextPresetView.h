#pragma once

#include "TalvoKit/Presets/SpeechPresets.h"

#include <QList>
#include <QLocale>
#include <QPointer>
#include <QWidget>

class ErrorManager;
class LabeledValuesPicker;
class QLabel;
class QPushButton;

// The settings of a speech-to-text preset: "Output Type" ("Text" or
// "Subtitles (SRT)") and "Language", over the locales that have a
// speech model in the kit's table (SpeechRecognitionLanguage), by display
// name. While the chosen language's model is not installed, a footer says so
// with "Install...": models are Debian packages, which the editor cannot
// install, so the button names the package (or says that none exists) in
// the view's own alert, and the footer stays until the view is made again
// with the model in place. Edits are written at once.
class SpeechToTextPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit SpeechToTextPresetView(SpeechToTextPreset& preset, QWidget* parent = nullptr);

    LabeledValuesPicker* outputTypePicker() const { return m_outputType; }
    LabeledValuesPicker* languagePicker() const { return m_language; }
    QWidget* footer() const { return m_footer; }
    QPushButton* installButton() const { return m_install; }
    ErrorManager* errorManager() const { return m_errorManager; }

    // The text of the alert that "Install..." shows for the preset's language.
    static QString installationAdvice(const QLocale& language);

private:
    void refreshFooter();

    QPointer<SpeechToTextPreset> m_preset;
    ErrorManager* m_errorManager = nullptr;
    QList<QLocale> m_supportedLocales;
    QList<QLocale> m_installedLocales;
    LabeledValuesPicker* m_outputType = nullptr;
    LabeledValuesPicker* m_language = nullptr;
    QWidget* m_footer = nullptr;
    QPushButton* m_install = nullptr;
};
