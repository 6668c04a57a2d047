#include "Talvo_4/FileIntake/IPFileFixTask.h"

#include "Spawnery/FFmpegTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The task runs the repair tool that the build put into its libexec folder,
// with the three paths, collecting standard output, outside the shared
// queue, and with the runner's FFmpeg in its environment.
TEST(IPFileFixTask, RunsTheRepairToolOfTheBuild)
{
    const IPFileFixTask task(QStringLiteral("/recordings/rec.264"), QStringLiteral("/tmp/out.mp4"),
                             QStringLiteral("/tmp/work"));
    const QString tool = task.executableURL().toLocalFile();
    EXPECT_EQ(tool, QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/Cadmend")));
    EXPECT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
    EXPECT_EQ(task.arguments(), (QStringList{QStringLiteral("/recordings/rec.264"), QStringLiteral("/tmp/out.mp4"),
                                             QStringLiteral("/tmp/work")}));
    EXPECT_EQ(task.collectedOutputs(), Spawnery::OutputSet::standard);
    EXPECT_FALSE(task.preferredBufferSize().has_value());
    EXPECT_EQ(task.queue(), nullptr);
    ASSERT_TRUE(task.environment().has_value());
    const std::optional<QUrl> ffmpeg = FFmpegTask::ffmpegBinaryURL();
    ASSERT_TRUE(ffmpeg.has_value());
    EXPECT_EQ(task.environment()->value(QStringLiteral("HV_FFMPEG_PATH")), ffmpeg->toLocalFile());
    EXPECT_EQ(task.environment()->value(QStringLiteral("PATH")), qEnvironmentVariable("PATH"));
}

TEST(IPFileFixTask, EnvironmentNamesTheRunnersFFmpeg)
{
    const QMap<QString, QString> inherited{{QStringLiteral("HOME"), QStringLiteral("/home/user")},
                                           {QStringLiteral("HV_FFMPEG_PATH"), QStringLiteral("/gone/ffmpeg")}};
    const QMap<QString, QString> chosen =
        IPFileFixTask::toolEnvironment(inherited, QUrl::fromLocalFile(QStringLiteral("/opt/ffmpeg/bin/ffmpeg")));
    EXPECT_EQ(chosen.value(QStringLiteral("HV_FFMPEG_PATH")), QStringLiteral("/opt/ffmpeg/bin/ffmpeg"));
    EXPECT_EQ(chosen.value(QStringLiteral("HOME")), QStringLiteral("/home/user"));
    // No FFmpeg anywhere: the tool makes its own choice, not the stale one.
    const QMap<QString, QString> none = IPFileFixTask::toolEnvironment(inherited, std::nullopt);
    EXPECT_FALSE(none.contains(QStringLiteral("HV_FFMPEG_PATH")));
    EXPECT_EQ(none.size(), 1);
}

TEST(IPFileFixTask, ProgressFromTheFirstPercentage)
{
    struct Case
    {
        const char* line;
        double expected; // the progress after the line, from 0.3
    };
    const Case cases[] = {
        {"Repairing: 42% done", 0.42},
        {"100%", 1.0},
        {"7% then 90%", 0.07},
        {"frame=  100 fps=0.0 time=00:00:04.00", 0.3},
        {"% 12 %", 0.3},
        {"", 0.3},
        {"code: HXAF audio  1000 bytes", 0.3},
        {"0%", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        IPFileFixTask task(QStringLiteral("/r.264"), QStringLiteral("/o.mp4"), QStringLiteral("/w"));
        task.setProgress(0.3);
        // The line is read at once: the task is done when the call returns.
        const auto processing = task.processLine(QString::fromUtf8(c.line), Spawnery::Output::standard);
        EXPECT_TRUE(processing.isReady());
        EXPECT_DOUBLE_EQ(task.progress(), c.expected);
    }
}

} // namespace
