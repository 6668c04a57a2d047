#pragma once

#include "TalvoKit/Formats/Audio/FLACFormat.h"

#include <QWidget>

class FLACCompressionLevelSelectionView;
class LosslessAudioFormatOptionsView;

// The editor of a FLAC format: the lossless options, then its compression
// level.
class FLACFormatView final : public QWidget
{
    Q_OBJECT

public:
    explicit FLACFormatView(FLACFormat& format, QWidget* parent = nullptr);

    LosslessAudioFormatOptionsView* options() const { return m_options; }
    FLACCompressionLevelSelectionView* compressionLevel() const { return m_compressionLevel; }

private:
    LosslessAudioFormatOptionsView* m_options = nullptr;
    FLACCompressionLevelSelectionView* m_compressionLevel = nullptr;
};
