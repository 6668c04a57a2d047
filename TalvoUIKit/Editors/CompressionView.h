#pragma once

#include "TalvoUIKit/Editors/FormatWithCompression.h"

#include <QWidget>

class IntegralSlider;

// The compression row of the JPEG, HEIC and WebP editors: the whole-number
// slider "Compression (%)" over the format's compression, 0 to 100, each
// change written into the format at once and shown again on its changed().
class CompressionView final : public QWidget
{
    Q_OBJECT

public:
    explicit CompressionView(FormatWithCompression format, QWidget* parent = nullptr);

    IntegralSlider* slider() const { return m_slider; }

private:
    FormatWithCompression m_format;
    IntegralSlider* m_slider = nullptr;
};
