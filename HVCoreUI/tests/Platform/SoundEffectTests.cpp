#include "HVCoreUI/Platform/SoundEffect.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include "HVCore/tests/LogCapture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A sine tone of the length written by ffmpeg into the folder.
QString tone(const QTemporaryDir& folder, const QString& name, const QString& duration)
{
    const QString wav = folder.filePath(name);
    EXPECT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=") + duration, wav}),
              0);
    return wav;
}

} // namespace

// The first sound loads the playing library beside HVCoreUI and plays on
// whatever output there is (none here: the back end logs and plays nothing).
TEST(SoundEffect, TheFirstSoundLoadsThePlayingLibrary)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wav = tone(folder, QStringLiteral("tone.wav"), QStringLiteral("0.2"));
    LogCapture log;
    EXPECT_TRUE(HV::SoundEffect::play(QUrl::fromLocalFile(wav)));
    EXPECT_TRUE(HV::SoundEffect::play(QUrl::fromLocalFile(wav)));
    EXPECT_EQ(log.count(QStringLiteral("Cannot load")), 0);
    EXPECT_EQ(log.count(QStringLiteral("Cannot play")), 0);
}

// A file played once reports its end exactly once, with or without a sound
// output; two plays at once each report their own end.
TEST(SoundEffect, APlayOnceReportsItsEndOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wav = tone(folder, QStringLiteral("short.wav"), QStringLiteral("0.1"));
    int first = 0;
    int second = 0;
    ASSERT_TRUE(HV::SoundEffect::playOnce(QUrl::fromLocalFile(wav), [&] { ++first; }));
    ASSERT_TRUE(HV::SoundEffect::playOnce(QUrl::fromLocalFile(wav), [&] { ++second; }));
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return first > 0 && second > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}
