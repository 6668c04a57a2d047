#pragma once

#include "Spawnery/Spawnery.h"

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

// One run of the repair tool Cadmend from the application's libexec folder:
// the recording's path, the output path and the work folder, collecting
// standard output. The tool runs the FFmpeg the runner would choose (passed
// as HV_FFMPEG_PATH beside the inherited environment), and it runs outside
// the runner's shared queue, so that a repair of several minutes holds up no
// probe. Progress comes from the first "<digits>%" of a line.
class IPFileFixTask final : public Spawnery
{
    Q_OBJECT
    Q_CLASSINFO("Module", "Talvo")

public:
    IPFileFixTask(const QString& recordingPath, const QString& outputPath, const QString& workFolderPath,
                  QObject* parent = nullptr);

    // The tool's environment: `inherited` with HV_FFMPEG_PATH set to the
    // FFmpeg's path, or without it when there is none.
    static QMap<QString, QString> toolEnvironment(const QMap<QString, QString>& inherited, const std::optional<QUrl>& ffmpeg);

    // The fraction the line shows: its first run of digits followed by "%",
    // divided by 100; nothing for a line without one.
    static std::optional<double> progressInLine(const QString& line);

    // Sets the progress a line shows; other lines change nothing.
    QCoro::Task<> processLine(QString line, Output output) override;
};
