#pragma once

#include "TalvoKit/Presets/HLSStreamPreset.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class IntegralSlider;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One rendition of an HLS stream preset: its name as the header, with a
// button that removes it from the preset, and its "Width", "Height" (20 to
// 9999), "Video Bitrate" (200 to 99999) and "Audio Bitrate" (32 to 512).
class HLSRenditionSection final : public QWidget
{
    Q_OBJECT

public:
    HLSRenditionSection(HLSStreamPreset& preset, std::shared_ptr<HLSStreamRendition> rendition, QWidget* parent = nullptr);

    HLSStreamRendition* rendition() const { return m_rendition.get(); }
    QLineEdit* name() const { return m_name; }
    QPushButton* deleteButton() const { return m_delete; }
    IntegralSlider* width() const { return m_width; }
    IntegralSlider* height() const { return m_height; }
    IntegralSlider* bitrate() const { return m_bitrate; }
    IntegralSlider* audioBitrate() const { return m_audioBitrate; }

private:
    std::shared_ptr<HLSStreamRendition> m_rendition;
    QLineEdit* m_name = nullptr;
    QPushButton* m_delete = nullptr;
    IntegralSlider* m_width = nullptr;
    IntegralSlider* m_height = nullptr;
    IntegralSlider* m_bitrate = nullptr;
    IntegralSlider* m_audioBitrate = nullptr;
};

// The editor of an HLS stream preset: "Renditions" with a plus button that
// puts a new rendition ("1080p", 1920 × 1080, 5000 and 192 kbit/s) first,
// then one section per rendition of the preset, in its order. The list may
// become empty. Nothing else of the preset is shown.
class HLSStreamPresetView final : public QWidget
{
    Q_OBJECT

public:
    explicit HLSStreamPresetView(HLSStreamPreset& preset, QWidget* parent = nullptr);

    QToolButton* addButton() const { return m_add; }
    QList<HLSRenditionSection*> sections() const { return m_sections; }

private:
    void rebuild();

    QPointer<HLSStreamPreset> m_preset;
    QToolButton* m_add = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<HLSRenditionSection*> m_sections;
};
