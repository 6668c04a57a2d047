/*
 * Picks one editor widget by the concrete type of the audio format and places it as the section's
 * single row.
 */
#include "TalvoUIKit/Editors/LosslessAudioFormatSection.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/FLACFormatView.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"
#include "TalvoUIKit/Editors/PCMFormatView.h"
#include "TalvoUIKit/Editors/WAVFormatView.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>

LosslessAudioFormatSection::LosslessAudioFormatSection(LosslessAudioFormat& format, QWidget* parent)
    : EditorSection(Localized(QStringLiteral("Audio"), HV::Bundle::talvoUIKit()), parent)
{
    // The first matching cast wins and also matches derived classes. The last branch takes
    // whatever is left, so m_editor is set for every format.
    if (auto* flac = dynamic_cast<FLACFormat*>(&format))
        m_editor = new FLACFormatView(*flac, this);
    else if (auto* pcm = dynamic_cast<PCMFormat*>(&format))
        m_editor = new PCMFormatView(*pcm, this);
    else if (auto* wav = dynamic_cast<WAVFormat*>(&format))
        m_editor = new WAVFormatView(*wav, this);
    else
        m_editor = new LosslessAudioFormatOptionsView(format, this);
    form()->addRow(m_editor);
}
