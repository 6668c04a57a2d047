#pragma once

#include "TalvoKit/Formats/Audio/PCMFormat.h"

#include <QWidget>

class AudioEncodingSelectionView;
class LosslessAudioFormatOptionsView;
class QLabel;

// The editor of raw PCM: the lossless options, the byte order and the note
// that 32 bits and more are floating point.
class PCMFormatView final : public QWidget
{
    Q_OBJECT

public:
    explicit PCMFormatView(PCMFormat& format, QWidget* parent = nullptr);

    LosslessAudioFormatOptionsView* options() const { return m_options; }
    AudioEncodingSelectionView* encoding() const { return m_encoding; }
    QLabel* note() const { return m_note; }

private:
    LosslessAudioFormatOptionsView* m_options = nullptr;
    AudioEncodingSelectionView* m_encoding = nullptr;
    QLabel* m_note = nullptr;
};
