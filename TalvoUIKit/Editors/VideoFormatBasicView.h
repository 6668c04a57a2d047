#pragma once

#include "TalvoUIKit/Editors/VideoAdvancedSection.h"

#include "TalvoKit/Formats/VideoFormat.h"

#include <QWidget>

class EditorSection;
class ScalingView;
class VideoQualitySection;

// The basic editor of a video format, which every video format without an
// editor of its own gets: the "Video" section with the quality rows, the
// scaling (unless the format does not allow a custom size) and the rows the
// embedding editor adds, then "Advanced Video Options" with the rows it adds
// there.
class VideoFormatBasicView final : public QWidget
{
    Q_OBJECT

public:
    using AdditionalContent = VideoAdvancedSection::AdditionalContent;

    explicit VideoFormatBasicView(VideoFormat& format, const AdditionalContent& additionalContent = {},
                                  const AdditionalContent& additionalAdvancedContent = {}, QWidget* parent = nullptr);

    EditorSection* videoSection() const { return m_video; }
    VideoQualitySection* quality() const { return m_quality; }
    ScalingView* scaling() const { return m_scaling; }
    VideoAdvancedSection* advanced() const { return m_advanced; }

private:
    EditorSection* m_video = nullptr;
    VideoQualitySection* m_quality = nullptr;
    ScalingView* m_scaling = nullptr;
    VideoAdvancedSection* m_advanced = nullptr;
};
