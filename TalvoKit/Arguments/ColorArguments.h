#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The pixel-format and colour options of a video output, read from the
// probe's colour text of the source ("yuv420p10le(tv, bt2020nc/bt2020/
// smpte2084, progressive)": pixel format, then range, colour space with
// primaries and transfer, and further items).
namespace ColorArguments {

// "-pix_fmt" "yuv420p" "-color_range" "pc".
QStringList defaultWithFullRange();
// "-pix_fmt" "yuv420p" "-color_range" "pc" and the BT.709 tags.
QStringList forcedSDR();

// Whether the text names a pixel format with alpha (it begins with "argb",
// "bgra", "rgba" or "yuva").
bool hasAlpha(const QString& colorspace);
// Whether an SDR output must force the SDR set for the source: its text
// holds "411", "422", "444", "p10", "bgra", "rgba" or "argb" (any case).
bool forcesSDR(const std::optional<QString>& colorspace);

// The options the colour text itself asks for: the pixel format ("-pix_fmt"
// with the source's own 10-bit format, else "yuv420p"), the range ("tv"
// limited; "full", "pc", "jpeg" as written) and the colour tags (BT.709, or
// BT.2020 with the source's transfer, PQ when the text names none).
QStringList fromDescription(const QString& colorspace);

} // namespace ColorArguments
