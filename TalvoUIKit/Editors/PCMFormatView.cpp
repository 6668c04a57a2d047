/*
 * Stacks the lossless options, a form with the byte order row and a wrapped note in one column.
 * The first two edit the same live format; the note is fixed text that does not depend on the
 * chosen bits.
 */
#include "TalvoUIKit/Editors/PCMFormatView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/AudioEncodingSelectionView.h"
#include "TalvoUIKit/Editors/EditorFonts.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"
#include "TalvoUIKit/Editors/WrappedLabel.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QVBoxLayout>

PCMFormatView::PCMFormatView(PCMFormat& format, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_options = new LosslessAudioFormatOptionsView(format, this);
    column->addWidget(m_options);
    // The byte order selection adds itself to a form, so it gets a plain widget with a form layout
    // of its own, without margins to line up with the column.
    auto* encoding = new QWidget(this);
    auto* form = new QFormLayout(encoding);
    form->setContentsMargins(0, 0, 0, 0);
    // The wrapper compiles only for a lossless format that has the usesBigEndian() getter and its
    // setter.
    m_encoding = new AudioEncodingSelectionView(LosslessAudioFormatWithEncoding(format), encoding);
    m_encoding->addTo(form);
    column->addWidget(encoding);
    m_note = new WrappedLabel(Localized(QStringLiteral("If sample bits are set to 32 or higher, floating point representation "
                                                 "of the samples is used."),
                                  HV::Bundle::talvoUIKit()),
                        this);
    m_note->setFont(TalvoUIKit::subheadlineFont(m_note->font()));
    column->addWidget(m_note);
}
