#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

#include <QPointer>

class FileSizeRestrictionView;
class QCheckBox;
class QLabel;
class ScalingView;

// The "Restrictions" section of a still-image format: its scaling, its
// file-size limit (pictures' range and default, the unit remembered for
// pictures) and, for formats that can meet the limit by compressing harder,
// while a limit is set, the switch that has them do so, with its
// explanation. Hidden, the switch keeps its value. Every edit is written
// into the format at once; the section follows the format's changed().
class ImageFormatRestrictionsSection final : public EditorSection
{
    Q_OBJECT

public:
    explicit ImageFormatRestrictionsSection(BitmapImageFormat& format, QWidget* parent = nullptr);

    ScalingView* scaling() const { return m_scaling; }
    FileSizeRestrictionView* fileSizeRestriction() const { return m_fileSizeRestriction; }
    // Null for formats without scalable compression.
    QWidget* scalableCompression() const { return m_scalableCompression; }
    QCheckBox* compressionToggle() const { return m_compressionToggle; }

private:
    void refresh();

    QPointer<BitmapImageFormat> m_format;
    ScalingView* m_scaling = nullptr;
    FileSizeRestrictionView* m_fileSizeRestriction = nullptr;
    QWidget* m_scalableCompression = nullptr;
    QCheckBox* m_compressionToggle = nullptr;
};
