/*
 * Keeps one editor widget in step with the preset's current format. Both construction and the
 * preset's signal lead to rebuild(), which reads the format, retires the old editor and puts a new
 * one in the column. A flag stops the signal raised by that read from starting a nested rebuild.
 */
#include "TalvoUIKit/Editors/VideoFormatEditorSlot.h"

#include "TalvoUIKit/Editors/VideoFormatEditorView.h"

#include <QVBoxLayout>

VideoFormatEditorSlot::VideoFormatEditorSlot(VideoPreset& preset, QWidget* parent) : QWidget(parent), m_preset(&preset)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(&preset, &VideoPreset::videoFormatChanged, this, &VideoFormatEditorSlot::rebuild);
    rebuild();
}

void VideoFormatEditorSlot::rebuild()
{
    if (!m_preset || m_rebuilding)
        return;
    // The first read makes the format and signals it: that is this very
    // rebuild, not a second editor.
    m_rebuilding = true;
    VideoFormat& format = m_preset->videoFormat();
    m_rebuilding = false;
    retire(m_editor);
    m_editor = VideoFormatEditorView::makeOrBasic(format, this);
    m_column->addWidget(m_editor);
    m_editor->show();
}

void VideoFormatEditorSlot::retire(QPointer<QWidget>& editor)
{
    if (!editor)
        return;
    // Losing its parent also takes the widget out of the layout. The pointer is the caller's own,
    // so clearing it leaves the slot free for the next editor.
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
    editor = nullptr;
}
