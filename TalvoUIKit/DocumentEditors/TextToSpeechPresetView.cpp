/*
 * Binds the controls to one preset and plays its sample text. The picker and slider write through
 * bindings and refresh on the preset's own signals, while the text editor is kept in step by a
 * pair of hand-written slots. preview() raises the playing flag, registers a completion handler
 * with the shared speech delegate and then speaks; the handler lowers the flag again. The preset
 * is held weakly, so code that runs after construction checks it first.
 */
#include "TalvoUIKit/DocumentEditors/TextToSpeechPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/DocumentEditors/SpeechDelegate.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"

#include "TalvoUIKit/DocumentEditors/LabeledOption.h"

#include "HVCoreUI/Bindings/ControlBindings.h"
#include "HVCoreUI/Pickers/LabeledValuesPicker.h"
#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

const QList<SpeechVoice>& TextToSpeechPresetView::voices()
{
    // The list is built on the first call and kept for the life of the process, so voices
    // installed later do not appear in it. Callers may hold the reference, since the list never
    // changes afterwards.
    static const QList<SpeechVoice> sorted = [] {
        QList<SpeechVoice> list = SpeechVoice::installedVoices();
        // The stable sort leaves names that differ only in letter case in the order
        // installedVoices() gave them.
        std::stable_sort(list.begin(), list.end(), [](const SpeechVoice& left, const SpeechVoice& right) {
            return left.name().compare(right.name(), Qt::CaseInsensitive) < 0;
        });
        return list;
    }();
    return sorted;
}

QString TextToSpeechPresetView::label(const SpeechVoice& voice)
{
    // Only the first language is shown: a voice "Anna" whose first tag is "de-DE" becomes "Anna –
    // de-DE". A voice without languages keeps the dash with nothing after it.
    const QString language = voice.languages().isEmpty() ? QString() : voice.languages().first().tag;
    return voice.name() + QStringLiteral(" \u2013 ") + language;
}

TextToSpeechPresetView::TextToSpeechPresetView(TextToSpeechPreset& preset, QWidget* parent)
    : QWidget(parent), m_preset(&preset)
{
    setObjectName(QStringLiteral("TextToSpeechPresetView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* voiceSection = new EditorSection(QString(), this);
    using Option = LabeledOption<SpeechVoice>;
    QList<Option> options;
    for (const SpeechVoice& voice : voices())
        options.append(Option(voice, label(voice), voice.identifier()));
    m_voice = new LabeledValuesPicker(
        localized("Voice"), options,
        Option::binding(options, HV::Binding<SpeechVoice>::property(&preset, &TextToSpeechPreset::voice, &TextToSpeechPreset::setVoice)));
    m_voice->setObjectName(QStringLiteral("Voice"));
    // A long voice name is elided in the picker, not widening the editor
    // past its pane; the open list shows it whole.
    if (QComboBox* box = m_voice->comboBox()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Under this policy the width hint comes from these 16 characters and not from the longest
        // entry.
        box->setMinimumContentsLength(16);
    }
    m_voice->refreshOn(&preset, &TextToSpeechPreset::voiceChanged);
    voiceSection->form()->addRow(m_voice);
    const HV::Binding<float> rate = HV::Binding<float>::property(&preset, &TextToSpeechPreset::rate, &TextToSpeechPreset::setRate);
    // The factor 200 maps the preset's fraction to whole slider steps: a rate of 0.5 shows as 100,
    // and choosing 50 writes 0.25.
    m_rate = new IntegralSlider(localized("Rate"), HV::Bindings::convert<qint64>(rate, 200.0f), 1,
                                IntegralSlider::Range(0, 200), voiceSection);
    m_rate->refreshOn(&preset, &TextToSpeechPreset::rateChanged);
    m_rate->addTo(voiceSection->form());
    column->addWidget(voiceSection);

    auto* textSection = new EditorSection(QString(), this);
    m_text = new QPlainTextEdit(textSection);
    m_text->setObjectName(QStringLiteral("PreviewText"));
    m_text->setFixedHeight(68);
    // Filled before the slot below is connected, so opening the editor does not write to the
    // preset.
    m_text->setPlainText(preset.previewText());
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // The comparison here and in the slot below stops the two signals from answering each
        // other without end. It also keeps setPlainText(), which resets the cursor and the undo
        // history, from running while the user types.
        if (m_preset && m_preset->previewText() != m_text->toPlainText())
            m_preset->setPreviewText(m_text->toPlainText());
        // This covers changes from outside too, because setPlainText() in the slot below fires
        // textChanged again.
        refreshButton();
    });
    connect(&preset, &TextToSpeechPreset::previewTextChanged, this, [this] {
        if (m_preset && m_preset->previewText() != m_text->toPlainText())
            m_text->setPlainText(m_preset->previewText());
    });
    textSection->form()->addRow(m_text);
    auto* footer = new QHBoxLayout;
    m_spinner = new CircularProgressView(CircularProgressView::ControlSize::small, textSection);
    m_spinner->hide();
    footer->addWidget(m_spinner);
    m_preview = new QPushButton(HV::symbolIcon(QStringLiteral("play.circle")), localized("Preview"), textSection);
    m_preview->setFlat(true);
    // The hidden button keeps its space in the layout, so the footer does not collapse while the
    // spinner shows.
    QSizePolicy keepsPlace = m_preview->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_preview->setSizePolicy(keepsPlace);
    connect(m_preview, &QPushButton::clicked, this, &TextToSpeechPresetView::preview);
    footer->addWidget(m_preview);
    footer->addStretch(1);
    // The cast is unchecked and relies on EditorSection having a QVBoxLayout as its top layout.
    static_cast<QVBoxLayout*>(textSection->layout())->addLayout(footer);
    column->addWidget(textSection);
    refreshButton();
}

void TextToSpeechPresetView::preview()
{
    // A call during playback is dropped, so one view never has two previews of its own running.
    if (!m_preset || m_preset->previewText().isEmpty() || m_isPlaying)
        return;
    // The flag goes up before the handler is registered, so a completion reported at once still
    // leaves it down at the end.
    setPlaying(true);
    // The delegate is shared and can outlive this view, so the handler holds only a weak pointer
    // and does nothing once the view is gone.
    QPointer<TextToSpeechPresetView> view(this);
    SpeechDelegate::shared().addCompletionHandler([view] {
        if (view)
            view->setPlaying(false);
    });
    SpeechDelegate::shared().speak({m_preset->previewText(), m_preset->voice(), m_preset->rate()});
}

// After construction this is the one place that changes the flag, which keeps the spinner and the
// button opposite to each other.
void TextToSpeechPresetView::setPlaying(bool playing)
{
    m_isPlaying = playing;
    m_spinner->setVisible(playing);
    m_preview->setVisible(!playing);
    refreshButton();
}

void TextToSpeechPresetView::refreshButton()
{
    m_preview->setEnabled(m_preset && !m_preset->previewText().isEmpty());
}
