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
    if (!m_preset)
        return;
    retire(m_editor);
    m_editor = VideoFormatEditorView::makeOrBasic(m_preset->videoFormat(), this);
    m_column->addWidget(m_editor);
    m_editor->show();
}

void VideoFormatEditorSlot::retire(QPointer<QWidget>& editor)
{
    if (!editor)
        return;
    editor->hide();
    editor->setParent(nullptr);
    editor->deleteLater();
    editor = nullptr;
}
