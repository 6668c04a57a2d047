/*
 * Stacks up to three selection rows in a form, each working on the same format object and aligned
 * through addTo().
 */
#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"

#include "TalvoUIKit/Editors/AudioChannelSelectionView.h"
#include "TalvoUIKit/Editors/AudioFrequencySelectionView.h"
#include "TalvoUIKit/Editors/AudioSampleBitsSelectionView.h"

#include <QFormLayout>

LosslessAudioFormatOptionsView::LosslessAudioFormatOptionsView(LosslessAudioFormat& format, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_channels = new AudioChannelSelectionView(format, this);
    m_channels->addTo(form);
    // The lists are read once, at construction; an empty one adds no row and leaves the member
    // null, so callers must check it.
    if (!format.supportedFrequencies().isEmpty()) {
        m_frequency = new AudioFrequencySelectionView(format, this);
        m_frequency->addTo(form);
    }
    if (!format.supportedSampleBits().isEmpty()) {
        m_sampleBits = new AudioSampleBitsSelectionView(format, this);
        m_sampleBits->addTo(form);
    }
}
