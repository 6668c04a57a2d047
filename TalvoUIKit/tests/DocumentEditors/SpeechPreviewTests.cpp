#include "TalvoUIKit/DocumentEditors/SpeechPreview.h"

#include "TalvoUIKit/DocumentEditors/SpeechDelegate.h"
#include "TalvoUIKit/DocumentEditors/TextToSpeechPresetView.h"

#include "TalvoKit/Presets/SpeechPresets.h"

#include "HVCoreUI/Controls/CircularProgressView.h"
#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include "HVCore/tests/AwaitTask.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The RMS amplitude sox measures (0 for silence).
double rmsAmplitude(const QString& wav)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {wav, QStringLiteral("-n"), QStringLiteral("stat")});
    sox.waitForFinished(30000);
    const QString report = QString::fromUtf8(sox.readAllStandardError());
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("RMS     amplitude:")))
            return line.section(QLatin1Char(':'), 1).trimmed().toDouble();
    }
    return 0;
}

QCoro::Task<bool> finished(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

} // namespace

// The preview's speech, written to a WAV the way the preview writes it, is
// not silent.
TEST(SpeechPreview, SynthesisesTheSampleIntoAWAV)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString wav = folder.filePath(QStringLiteral("preview.wav"));
    TextToSpeechPreset preset(QStringLiteral("t.speech.preview"), QStringLiteral("Speech"));
    auto done = awaitTask(finished(SpeechPreview::synthesize({QStringLiteral("Hello, this is a preview."), preset.voice(), 0.5f}, wav)), 60000);
    ASSERT_TRUE(done.value);
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "RIFF");
    EXPECT_GT(rmsAmplitude(wav), 0.01);
}

// Two editors previewing at once: the first finished utterance ends the
// playing state of both, and the delegate's list is empty then.
TEST(SpeechPreview, TwoEditorsBothGetTheFinishReport)
{
    TextToSpeechPreset first(QStringLiteral("t.speech.first"), QStringLiteral("First"));
    TextToSpeechPreset second(QStringLiteral("t.speech.second"), QStringLiteral("Second"));
    first.setPreviewText(QStringLiteral("One."));
    second.setPreviewText(QStringLiteral("Two."));
    TextToSpeechPresetView one(first);
    TextToSpeechPresetView two(second);
    one.resize(480, one.sizeHint().height());
    one.show();
    one.previewButton()->click();
    two.previewButton()->click();
    EXPECT_TRUE(one.isPlaying());
    EXPECT_TRUE(two.isPlaying());
    EXPECT_TRUE(one.previewButton()->isHidden());
    EXPECT_FALSE(one.spinner()->isHidden());
    HV::Testing::saveScreenshot(&one, QStringLiteral("TextToSpeechPresetView-Playing"));
    EXPECT_EQ(SpeechDelegate::shared().pendingHandlerCount(), 2);
    ASSERT_TRUE(HV::Testing::waitUntil([&] { return !one.isPlaying() && !two.isPlaying(); }, 60000));
    EXPECT_FALSE(one.previewButton()->isHidden());
    // The second utterance is still to come; its report finds no handler.
    EXPECT_EQ(SpeechDelegate::shared().pendingHandlerCount(), 0);
    EXPECT_TRUE(HV::Testing::waitUntil([&] { return !SpeechDelegate::shared().isSpeaking(); }, 60000));
}
