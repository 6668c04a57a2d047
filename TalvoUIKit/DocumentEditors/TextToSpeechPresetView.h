#pragma once

#include "TalvoKit/Presets/SpeechPresets.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CircularProgressView;
class IntegralSlider;
class LabeledValuesPicker;
class QPlainTextEdit;
class QPushButton;

// The settings of a text-to-speech preset: the "Voice" picker over every
// installed voice sorted by name (letter case ignored), each "name –
// language"; the "Rate" slider (0 to 200 over the rate × 200, cut toward
// zero); the sample text; and "Preview", which speaks the sample with the
// preset's voice and rate through the shared speech delegate. While it
// plays, a spinner shows in place of the button; the delegate's next
// finished or cancelled report ends it. "Preview" is disabled while the
// sample is empty. Edits are written at once.
class TextToSpeechPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit TextToSpeechPresetView(TextToSpeechPreset& preset, QWidget* parent = nullptr);

    // The installed voices sorted by name, case-insensitively; made once.
    static const QList<SpeechVoice>& voices();
    static QString label(const SpeechVoice& voice);

    bool isPlaying() const { return m_isPlaying; }
    LabeledValuesPicker* voicePicker() const { return m_voice; }
    IntegralSlider* rateSlider() const { return m_rate; }
    QPlainTextEdit* textEditor() const { return m_text; }
    QPushButton* previewButton() const { return m_preview; }
    CircularProgressView* spinner() const { return m_spinner; }

    void preview();

private:
    void setPlaying(bool playing);
    void refreshButton();

    QPointer<TextToSpeechPreset> m_preset;
    bool m_isPlaying = false;
    LabeledValuesPicker* m_voice = nullptr;
    IntegralSlider* m_rate = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_preview = nullptr;
    CircularProgressView* m_spinner = nullptr;
};
