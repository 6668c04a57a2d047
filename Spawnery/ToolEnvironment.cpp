/*
 * Copies the process environment into a map and sets or drops the one variable that names FFmpeg.
 */
#include "Spawnery/ToolEnvironment.h"

#include <QProcessEnvironment>

namespace {

const QString ffmpegVariable = QStringLiteral("HV_FFMPEG_PATH");

} // namespace

QMap<QString, QString> ToolEnvironment::inherited()
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    QMap<QString, QString> variables;
    for (const QString& name : system.keys())
        variables.insert(name, system.value(name));
    return variables;
}

QMap<QString, QString> ToolEnvironment::withFFmpeg(QMap<QString, QString> variables, const std::optional<QUrl>& ffmpeg)
{
    // Removed first, so that without an FFmpeg a value already in the map does not survive.
    variables.remove(ffmpegVariable);
    if (ffmpeg)
        variables.insert(ffmpegVariable, ffmpeg->toLocalFile());
    return variables;
}
