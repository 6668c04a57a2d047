#pragma once

#include "TalvoUIKit/Editors/EditorSection.h"

#include "TalvoKit/Formats/Audio/LosslessAudioFormat.h"

// The "Audio" section of a lossless audio format: the editor of its own
// for FLAC, raw PCM and WAV, the shared lossless options for every other.
class LosslessAudioFormatSection final : public EditorSection
{
    Q_OBJECT

public:
    explicit LosslessAudioFormatSection(LosslessAudioFormat& format, QWidget* parent = nullptr);

    // The format's editor.
    QWidget* editor() const { return m_editor; }

private:
    QWidget* m_editor = nullptr;
};
