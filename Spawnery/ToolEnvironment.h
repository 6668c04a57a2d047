#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

// The environment of the application's own tools (the repair tool, the
// conversion helper), which run FFmpeg themselves but cannot read the
// application's settings: the inherited environment with "HV_FFMPEG_PATH"
// naming the FFmpeg the application chose.
namespace ToolEnvironment {

// This process's environment, name by name.
QMap<QString, QString> inherited();
// `variables` with HV_FFMPEG_PATH set to the FFmpeg's path, or without it
// when there is none (an inherited path that the runner passed over must not
// reach the tool).
QMap<QString, QString> withFFmpeg(QMap<QString, QString> variables, const std::optional<QUrl>& ffmpeg);

} // namespace ToolEnvironment
