#pragma once

#include "TalvoKit/Presets/VideoPreset.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The place of a video preset's format editor: the format's own editor or
// the basic one (VideoFormatEditorView::makeOrBasic), made again whenever
// the preset gets another format. A replaced editor is taken out at once
// and deleted later, since the change may come from inside it.
class VideoFormatEditorSlot final : public QWidget
{
    Q_OBJECT

public:
    explicit VideoFormatEditorSlot(VideoPreset& preset, QWidget* parent = nullptr);

    // The editor now shown.
    QWidget* editor() const { return m_editor; }

    // Takes a replaced editor out of its place at once and deletes it later.
    static void retire(QPointer<QWidget>& editor);

private:
    void rebuild();

    QPointer<VideoPreset> m_preset;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_editor;
    bool m_rebuilding = false;
};
