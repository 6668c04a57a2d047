/*
 * Stacks two editors that work on the same format object; neither knows the other, and both are
 * child widgets that Qt deletes with this view.
 */
#include "TalvoUIKit/Editors/FLACFormatView.h"

#include "TalvoUIKit/Editors/FLACCompressionLevelSelectionView.h"
#include "TalvoUIKit/Editors/LosslessAudioFormatOptionsView.h"

#include <QVBoxLayout>

FLACFormatView::FLACFormatView(FLACFormat& format, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_options = new LosslessAudioFormatOptionsView(format, this);
    column->addWidget(m_options);
    m_compressionLevel = new FLACCompressionLevelSelectionView(format, this);
    column->addWidget(m_compressionLevel);
}
