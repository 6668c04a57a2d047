#pragma once

#include "TalvoKit/Formats/Audio/FLACFormat.h"

#include <QWidget>

class OptionPickerRow;
class QCheckBox;

// A FLAC format's compression level: the "Compression Level" switch (on
// sets level 5, off sets none) and, while a level is set, its picker of the
// levels 0 to 12. The view follows the format's changed().
class FLACCompressionLevelSelectionView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultLevel = 5;
    static constexpr int highestLevel = 12;

    explicit FLACCompressionLevelSelectionView(FLACFormat& format, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return m_toggle; }
    OptionPickerRow* picker() const { return m_picker; }

private:
    QCheckBox* m_toggle = nullptr;
    OptionPickerRow* m_picker = nullptr;
};
