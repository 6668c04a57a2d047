#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

#include <QWidget>

class VideoFormatBasicView;

// The editor of a video format with settings of its own, each row named
// (objectName) by its English title:
// - H.264: the basic editor; in its advanced section "Profile" and, while
//   the preset allows other formats and copying is on, "Allow copying of
//   HEVC tracks";
// - HEVC: the basic editor; in its advanced section "Allow copying of H.264
//   tracks" on the same condition;
// - VP8/VP9: the basic editor with "Encoder" after the scaling;
// - AV1: the basic editor with "Preset" (0 to 12) and its note;
// - ProRes: "Profile", then the basic editor;
// - HAP: the scaling, then "Format", "Use Compressor" and "Chunks" (1 to
//   the most chunks offered);
// - Motion JPEG: the scaling, then "Quality" (1 to 100);
// - uncompressed video: the scaling only;
// - DNxHD: "Profile", "Resolution", "Bitrate" and "Framerate" from the
//   format's lists with a note on their combinations; a format without a
//   frame rate shows the first DNxHD rate and keeps none until one is
//   picked;
// - the animated pictures' formats: the animation settings;
// - the fully custom formats: their encoder section.
// make() gives null for every other format; makeOrBasic() the basic editor.
class VideoFormatEditorView final : public QWidget
{
    Q_OBJECT

public:
    static VideoFormatEditorView* make(VideoFormat& format, QWidget* parent = nullptr);
    // The format's own editor, else the basic editor without additions.
    static QWidget* makeOrBasic(VideoFormat& format, QWidget* parent = nullptr);

    // The basic editor inside, where there is one.
    VideoFormatBasicView* basic() const { return m_basic; }

private:
    VideoFormatEditorView(VideoFormat& format, QWidget* parent);
    void addOwnParts(VideoFormat& format);

    VideoFormatBasicView* m_basic = nullptr;
};
