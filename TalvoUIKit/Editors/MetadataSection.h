#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Presets/Preset.h"

#include <QPointer>

class QCheckBox;

// The "Metadata" section of a preset's editor: "Copy Metadata" for every
// preset; "Generate Cover Image" for audio presets that are no video
// presets; "Allow QuickTime Metadata", with a note as footer, for video
// presets. Each toggle writes its flag into the preset at once and follows
// the preset's change of it.
class MetadataSection final : public EditorSection
{
    Q_OBJECT

public:
    explicit MetadataSection(Preset& preset, QWidget* parent = nullptr);

    QCheckBox* copyMetadata() const { return m_copyMetadata; }
    // Null where the preset has no such flag.
    QCheckBox* generateCoverImage() const { return m_generateCoverImage; }
    QCheckBox* allowQuickTimeMetadata() const { return m_allowQuickTimeMetadata; }

private:
    QCheckBox* m_copyMetadata = nullptr;
    QCheckBox* m_generateCoverImage = nullptr;
    QCheckBox* m_allowQuickTimeMetadata = nullptr;
};
