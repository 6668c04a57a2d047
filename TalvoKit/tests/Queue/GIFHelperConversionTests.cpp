/*
 * Converts a short generated clip to a GIF with the built-in preset and checks that the helper
 * process ran the FFmpeg set in the application's settings. A wrapper script takes the place of
 * that FFmpeg, logs its arguments and hands over to the real one. The test first awaits the
 * conversion's creation, then starts it and waits for its end, and at last looks at the GIF with
 * ffprobe and at the log. It needs ffmpeg and ffprobe on the PATH.
 */
#include "TalvoKit/Presets/AnimatedImagePresets.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetConversionAdapter.h"
#include "TalvoKit/tests/ConversionTestSupport.h"

#include "HVCore/Settings/SettingsManager.h"

#include "Spawnery/FFmpegTask.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ConversionTestSupport;

namespace {

// A custom FFmpeg in the application's store for a test scope, with the
// cache the process runner reads; both come back.
class ScopedCustomFFmpegPath final
{
public:
    // Both old values are read in the initializer list, before the body overwrites them. The
    // setting and the cache are changed together, as a change of one alone could leave the process
    // runner with another path than the settings.
    explicit ScopedCustomFFmpegPath(const QString& path)
        : m_stored(SettingsManager::shared().storedObject(key())), m_cached(FFmpegTask::cachedCustomFFmpegPath())
    {
        SettingsManager::shared().storeObject(path, key());
        FFmpegTask::setCachedCustomFFmpegPath(path);
    }
    ~ScopedCustomFFmpegPath()
    {
        SettingsManager::shared().storeObject(m_stored, key());
        FFmpegTask::setCachedCustomFFmpegPath(m_cached);
    }
    // A copy would put the old values back a second time, and at the end of another scope.
    ScopedCustomFFmpegPath(const ScopedCustomFFmpegPath&) = delete;
    ScopedCustomFFmpegPath& operator=(const ScopedCustomFFmpegPath&) = delete;

private:
    static QString key() { return QStringLiteral("HVCustomFFmpegPath"); }
    QVariant m_stored;
    // Optional, so that a cache without an entry is put back as such and not as an empty path.
    std::optional<QString> m_cached;
};

} // namespace

TEST(GIFHelperConversionTests, TheHelperEncodesTheGIFWithTheApplicationsFFmpeg)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
        const QString clip = folder.filePath(QStringLiteral("clip.mp4"));
    QString errors;
    // Three seconds at 25 frames per second make 75 frames, enough work for progress to be seen
    // while the conversion runs.
    ASSERT_EQ(MediaFixtures::runFFmpeg({QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc=size=640x480:rate=25:duration=3"), QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clip},
                                       &errors),
              0)
        << errors.toStdString();
    const std::shared_ptr<MediaFile> file = recognise(clip);
    ASSERT_TRUE(file);

    // The custom FFmpeg: a script that notes each call and runs the real one.
    const QString calls = folder.filePath(QStringLiteral("calls.txt"));
    const QString wrapper = folder.filePath(QStringLiteral("custom-ffmpeg"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // "$*" joins the arguments into one line of the log, while "$@" passes them on one by one, so
    // that paths and filters with spaces stay whole. The log is appended to because the helper
    // calls FFmpeg more than once.
    script.write("#!/bin/sh\necho \"$*\" >> '" + calls.toUtf8() + "'\nexec ffmpeg \"$@\"\n");
    // Closed before it is run, so that the whole script is on disk; the owner's execute right is
    // added next, without which it could not be started.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Declared after the folder and therefore destroyed before it: the settings stop naming the
    // script before the script is deleted.
    const ScopedCustomFFmpegPath custom(wrapper);
    ASSERT_EQ(FFmpegTask::ffmpegBinaryURL(), QUrl::fromLocalFile(wrapper));

    // The built-in GIF preset, whose builder runs the real helper from
    // <build>/libexec with the GIF payload.
    const std::unique_ptr<Preset> preset = PresetClass::of<GIFAnimation::Preset>().make();
    const QString output = folder.filePath(QStringLiteral("clip.gif"));
    auto made = awaitTask(Conversion::create(PresetConversionAdapter::make(*preset), {file}, GroupCustomizations(),
                                             QUrl::fromLocalFile(output), false),
                          60000);
    ASSERT_TRUE(made.value);
    const std::shared_ptr<Conversion> conversion = *made.value;
    file->setConversion(conversion);
    double highest = 0;
    QObject::connect(conversion.get(), &Conversion::progressChanged, conversion.get(), [&] {
        // Progress is noted only in the running state, so a value reported at the end cannot hide
        // a helper that never sent any in between.
        if (conversion->state() == Conversion::State::running)
            highest = std::max(highest, conversion->progress().value);
    });
    ASSERT_TRUE(start(*conversion));
    ASSERT_TRUE(waitUntilFinished(*conversion, 180000));
    EXPECT_FALSE(conversion->error()) << conversion->error()->description().toStdString();
    EXPECT_EQ(conversion->progress().status, QStringLiteral("Completed."));
    EXPECT_GT(highest, 0.33);

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=format_name:stream=width,height"), QStringLiteral("-of"),
                                            QStringLiteral("csv=p=0"), output});
    ASSERT_TRUE(probe.waitForFinished(60000));
    const QStringList probed =
        QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(probed.contains(QStringLiteral("gif"))) << probed.join(QLatin1Char(' ')).toStdString();
    // One line for the single stream's width and height and one for the format name. The empty
    // piece after the last line break is skipped.
    EXPECT_EQ(probed.size(), 2);

    // The helper's passes ran the application's FFmpeg.
    QFile log(calls);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString called = QString::fromUtf8(log.readAll());
    // One pass builds the palette and another applies it. Both filters must be in the log, or a
    // pass went past the wrapper.
    EXPECT_TRUE(called.contains(QStringLiteral("palettegen=reserve_transparent=1"))) << called.toStdString();
    EXPECT_TRUE(called.contains(QStringLiteral("paletteuse=alpha_threshold=128")));
    file->setConversion(nullptr);
}
