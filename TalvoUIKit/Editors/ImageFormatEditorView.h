#pragma once

#include "TalvoKit/Formats/Image/BitmapImageFormat.h"

#include <QWidget>

class EditorSection;
class ImageFormatRestrictionsSection;

// The editor of a still-image format with settings of its own (HEIC, JPEG
// and JPEG 2000, JPEG XL, PNG, WebP): the "Advanced Options" section with
// the format's own rows, then its "Restrictions". A format without settings
// of its own gets null from make().
class ImageFormatEditorView final : public QWidget
{
    Q_OBJECT

public:
    static ImageFormatEditorView* make(BitmapImageFormat& format, QWidget* parent = nullptr);

    EditorSection* advancedOptions() const { return m_advancedOptions; }
    ImageFormatRestrictionsSection* restrictions() const { return m_restrictions; }

private:
    ImageFormatEditorView(BitmapImageFormat& format, QWidget* parent);

    EditorSection* m_advancedOptions = nullptr;
    ImageFormatRestrictionsSection* m_restrictions = nullptr;
};
