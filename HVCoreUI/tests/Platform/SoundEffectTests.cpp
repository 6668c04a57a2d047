#include "HVCoreUI/Platform/SoundEffect.h"

#include "HVCore/tests/LogCapture.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The first sound loads the playing library beside HVCoreUI and plays on
// whatever output there is (none here: the back end logs and plays nothing).
TEST(SoundEffect, TheFirstSoundLoadsThePlayingLibrary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wav = folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=0.2"), wav}),
              0);
    LogCapture log;
    EXPECT_TRUE(HV::SoundEffect::play(QUrl::fromLocalFile(wav)));
    EXPECT_TRUE(HV::SoundEffect::play(QUrl::fromLocalFile(wav)));
    EXPECT_EQ(log.count(QStringLiteral("Cannot load")), 0);
    EXPECT_EQ(log.count(QStringLiteral("Cannot play")), 0);
}
