/*
 * Stacks the lossy audio editor in one column, with the quality section above a collapsible
 * section that holds a form. Both parts work on the same live format, so the view keeps no copy of
 * its values.
 */
#include "TalvoUIKit/Editors/LossyAudioFormatView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AudioChannelSelectionView.h"
#include "TalvoUIKit/Editors/AudioFrequencySelectionView.h"
#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/CollapsibleSection.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QVBoxLayout>

LossyAudioFormatView::LossyAudioFormatView(LossyAudioFormat& format, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_quality = new AudioQualitySection(format, this);
    column->addWidget(m_quality);
    m_advanced = new CollapsibleSection(Localized(QStringLiteral("Advanced Audio Options"), HV::Bundle::talvoUIKit()), this);
    // The form sits on the section's content widget, which is also the parent of its rows.
    auto* form = new QFormLayout(m_advanced->content());
    form->setContentsMargins(0, 0, 0, 0);
    (new AudioChannelSelectionView(format, m_advanced->content()))->addTo(form);
    (new AudioFrequencySelectionView(format, m_advanced->content()))->addTo(form);
    column->addWidget(m_advanced);
    // Takes the spare height, so that the sections stay at the top.
    column->addStretch(1);
}
