#pragma once

#include "TalvoUIKit/Editors/OptionPickerRow.h"

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

// The "Bits per Sample" row of the HEIC and PNG editors: "As Source" (no
// value), a separator, "8 bits", "16 bits". The row follows the format's
// changed().
class BitsPerSamplePicker final : public OptionPickerRow
{
    Q_OBJECT

public:
    explicit BitsPerSamplePicker(BitmapImageFormat& format, QWidget* parent = nullptr);
};
