/*
 * Lays out the whole editor of a fully custom preset in one column and connects each part to the
 * preset. The container picker and the additional arguments write to the preset through bindings,
 * while the video and audio parts are editors of their own, built on the preset's formats. The
 * confirmation note runs in a loop: its button tells the preset, and the preset's change signal
 * makes followConfirmation() show or hide the note. Callbacks that can outlast the preset hold it
 * weakly.
 */
#include "TalvoUIKit/Editors/FullyCustomVideoPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/FullyCustomFormatView.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/VideoFormatEditorSlot.h"
#include "TalvoUIKit/Editors/WarningView.h"

#include "HVCoreUI/Bindings/ControlBindings.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HV::Bundle::talvoUIKit());
}

} // namespace

FullyCustomVideoPresetView::FullyCustomVideoPresetView(FullyCustomVideoPreset& preset, QWidget* parent)
    : QWidget(parent), m_preset(&preset)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_warning = new WarningView(localized("This is a very advanced preset. It allows you to select any video and audio "
                                          "encoder and specify FFmpeg arguments to be passed to the encoder. "
                                          "Misconfiguring it will result in conversion errors. Refer to help for more "
                                          "information."),
                                this);
    column->addWidget(m_warning);

    m_confirmation = new WarningView(localized("These arguments come from outside Talvo (an imported file, a backup or "
                                               "an earlier version). The preset does not convert until you have looked "
                                               "at them and confirmed them."),
                                     this);
    m_confirmation->setObjectName(QStringLiteral("ArgumentConfirmation"));
    // The button is a child of the note, so it is shown and hidden together with it. Adding it
    // relies on WarningView having set up a layout in its constructor.
    m_confirmButton = new QPushButton(localized("Confirm Arguments"), m_confirmation);
    m_confirmation->layout()->addWidget(m_confirmButton);
    const QPointer<FullyCustomVideoPreset> guarded(&preset);
    // The click only informs the preset and does not hide the note itself, so the note's
    // visibility follows the preset's state, also when that changes elsewhere.
    connect(m_confirmButton, &QPushButton::clicked, this, [guarded] {
        if (guarded)
            guarded->confirmArguments();
    });
    column->addWidget(m_confirmation);
    connect(&preset, &FullyCustomVideoPreset::needsArgumentConfirmationChanged, this,
            &FullyCustomVideoPresetView::followConfirmation);

    auto* containerSection = new EditorSection(QString(), this);
    // The containers are read once and copied into the callback, so the choices stay the same for
    // the life of this view and need no access to the preset.
    const QList<Format::Container> containers = preset.supportedContainers();
    m_container = new OptionPickerRow(
        localized("Container"), std::function<QList<OptionPickerRow::Entry<Format::Container>>()>([containers] {
            QList<OptionPickerRow::Entry<Format::Container>> entries;
            for (Format::Container container : containers)
                entries.append({Format::label(container), container});
            return entries;
        }),
        HV::Binding<Format::Container>::property(&preset, qOverload<>(&VideoPreset::container), &VideoPreset::setContainer),
        containerSection);
    // A container set from elsewhere reaches the picker through this signal.
    m_container->refreshOn(&preset, &VideoPreset::containerChanged);
    m_container->addTo(containerSection->form());
    column->addWidget(containerSection);

    // The video editor sits in a slot that takes the whole preset, whereas the audio section below
    // is built directly on the audio format.
    m_videoSlot = new VideoFormatEditorSlot(preset, this);
    column->addWidget(m_videoSlot);
    m_audio = new FullyCustomFormatView(preset.fullyCustomAudioFormat(), this);
    column->addWidget(m_audio);

    auto* additional = new EditorSection(localized("Additional"), this);
    additional->setFooterText(localized("Additional arguments get placed after the video and audio arguments and may "
                                        "include mapping or metadata options if necessary."));
    m_additionalArguments = new QLineEdit(additional);
    m_additionalArguments->setObjectName(QStringLiteral("Additional arguments"));
    // This title is looked up in HVBundle::main(), while the other texts here come from the
    // TalvoUIKit bundle.
    const QString title = Localized(QStringLiteral("Additional arguments"), HVBundle::main());
    m_additionalArguments->setAccessibleName(title);
    // With the preset gone, the field reads as empty and typed text is dropped.
    HV::bind(m_additionalArguments,
             HV::Binding<QString>([guarded] { return guarded ? guarded->additionalArguments() : QString(); },
                                  [guarded](const QString& text) {
                                      if (guarded)
                                          guarded->setAdditionalArguments(text);
                                  }));
    additional->form()->addRow(title, m_additionalArguments);
    column->addWidget(additional);
    // The signal reports later changes only, so the starting visibility is set here, once the note
    // exists.
    followConfirmation();
}

QWidget* FullyCustomVideoPresetView::videoFormatEditor() const
{
    // Asked of the slot at each call; this view keeps no pointer to the editor.
    return m_videoSlot->editor();
}

void FullyCustomVideoPresetView::followConfirmation()
{
    // Without a preset the note keeps its last visibility.
    if (m_preset)
        m_confirmation->setVisible(m_preset->needsArgumentConfirmation());
}
