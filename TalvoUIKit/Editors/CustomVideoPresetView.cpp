/*
 * Shows the names of a custom preset's audio and video formats above the default video preset
 * view. One lambda writes both labels; it runs once at the start and again whenever the preset
 * signals a new audio or video format.
 */
#include "TalvoUIKit/Editors/CustomVideoPresetView.h"

#include "TalvoUIKit/Bundle+TalvoUIKit.h"
#include "TalvoUIKit/Editors/VideoPresetDefaultView.h"

#include "HVCore/Localization/Localized.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

CustomVideoPresetView::CustomVideoPresetView(CustomVideoPreset& preset, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_audio = new QLabel(this);
    // Plain text keeps a format name that looks like markup from being rendered as rich text.
    m_audio->setTextFormat(Qt::PlainText);
    column->addWidget(m_audio);
    m_video = new QLabel(this);
    m_video->setTextFormat(Qt::PlainText);
    column->addWidget(m_video);
    // The lambda holds a guarded pointer, so once the preset is destroyed it returns and leaves
    // the labels as they are.
    const QPointer<CustomVideoPreset> guarded(&preset);
    const auto follow = [this, guarded] {
        if (!guarded)
            return;
        m_audio->setText(Localized(QStringLiteral("Audio"), HV::Bundle::talvoUIKit()) + QStringLiteral(": ")
                         + guarded->audioFormat().name());
        m_video->setText(Localized(QStringLiteral("Video"), HV::Bundle::talvoUIKit()) + QStringLiteral(": ")
                         + guarded->videoFormat().name());
    };
    connect(&preset, &AudioPreset::audioFormatChanged, this, follow);
    connect(&preset, &VideoPreset::videoFormatChanged, this, follow);
    follow();
    m_defaultView = new VideoPresetDefaultView(preset, this);
    column->addWidget(m_defaultView);
}
