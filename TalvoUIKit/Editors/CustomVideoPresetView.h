#pragma once

#include "TalvoKit/Presets/CustomVideoPreset.h"

#include <QWidget>

class QLabel;
class VideoPresetDefaultView;

// The editor of a custom video preset: the names of its audio and video
// formats ("Audio: AAC", "Video: H.264"), following format changes, above
// the default video editor.
class CustomVideoPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit CustomVideoPresetView(CustomVideoPreset& preset, QWidget* parent = nullptr);

    QLabel* audioLine() const { return m_audio; }
    QLabel* videoLine() const { return m_video; }
    VideoPresetDefaultView* defaultView() const { return m_defaultView; }

private:
    QLabel* m_audio = nullptr;
    QLabel* m_video = nullptr;
    VideoPresetDefaultView* m_defaultView = nullptr;
};
