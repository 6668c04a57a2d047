/*
 * Stacks the "Video" section over the advanced section, both working on the same format. The first
 * callback adds rows under the scaling, the second is handed on to the advanced section; both run
 * during construction, so they may use the caller's local state.
 */
#include "TalvoUIKit/Editors/VideoFormatBasicView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/EditorSection.h"
#include "TalvoUIKit/Editors/ScalingView.h"
#include "TalvoUIKit/Editors/VideoQualitySection.h"

#include "HVCore/Localization/Localized.h"

#include <QFormLayout>
#include <QVBoxLayout>

VideoFormatBasicView::VideoFormatBasicView(VideoFormat& format, const AdditionalContent& additionalContent,
                                           const AdditionalContent& additionalAdvancedContent, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_video = new EditorSection(Localized(QStringLiteral("Video"), HV::Bundle::talvoUIKit()), this);
    QFormLayout* form = m_video->form();
    m_quality = new VideoQualitySection(format, m_video);
    form->addRow(m_quality);
    m_scaling = new ScalingView(
        HV::Binding<std::optional<Scaling>>::property(&format, &VideoFormat::scaling, &VideoFormat::setScaling), false, m_video);
    m_scaling->refreshOn(&format, &Format::changed);
    form->addRow(m_scaling);
    // The format is captured by reference and so names the caller's object, not the parameter. The
    // connection ends with the format or the scaling view, whichever goes first, and the direct
    // call below sets the first state.
    const auto followSize = [this, &format] { m_scaling->setVisible(!format.doesNotAllowCustomSize()); };
    connect(&format, &Format::changed, m_scaling, followSize);
    followSize();
    if (additionalContent)
        additionalContent(form, m_video);
    column->addWidget(m_video);
    m_advanced = new VideoAdvancedSection(format, additionalAdvancedContent, this);
    column->addWidget(m_advanced);
}
