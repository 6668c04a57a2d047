/*
 * Follows a bitrate typed in a preset's editor to the two places where it must arrive: the preset
 * store and a converted file. Both tests share a helper that opens the editor, chooses the custom
 * quality, types the number and closes the editor again. The first then compares the store before
 * and after savePreset and loads the presets anew. The second builds FFmpeg arguments from the
 * edited preset, runs them on a generated tone and measures the result with ffprobe, so both
 * programs must be installed.
 */
#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/AudioQualitySection.h"
#include "TalvoUIKit/Editors/IntegralSlider.h"
#include "TalvoUIKit/Editors/NumberField.h"
#include "TalvoUIKit/Editors/OptionPickerRow.h"
#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Formats/Audio/LossyAudioFormat.h"
#include "TalvoKit/Presets/AudioPresets.h"
#include "TalvoKit/tests/PresetTestSupport.h"

#include "HVCoreUI/tests/support/Interaction.h"

#include "HVCore/tests/AwaitTask.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The registry's built-in AAC preset.
AACPreset* builtInAAC(PresetRegistry& registry)
{
    // The first preset of the class wins, and a registry without one gives null, which the caller
    // has to check.
    for (Preset* preset : registry.availablePresets()) {
        if (PresetClass::of<AACPreset>().isClassOf(*preset))
            return dynamic_cast<AACPreset*>(preset);
    }
    return nullptr;
}

// Opens the preset's editor on screen and sets it, as a user does, to the
// "Custom" quality at that bitrate (kbit/s).
void setCustomBitrate(AudioPreset& preset, const QString& bitrate)
{
    // The editor lives only for this call, so whatever the caller sees afterwards is held by the
    // preset and not by a widget.
    std::unique_ptr<QWidget> editor(TalvoUIKit::makeEditor(preset));
    // A failed ASSERT leaves only this helper and the calling test goes on, which is why the tests
    // check the bitrate themselves afterwards.
    ASSERT_TRUE(editor);
    editor->resize(480, editor->sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(editor.get()));
    auto* section = editor->findChild<AudioQualitySection*>();
    ASSERT_TRUE(section);
    // The quality has to be picked before typing, as the bitrate row must be visible to take the
    // keys.
    EditorTesting::pickInPopUp(section->quality()->comboBox(), QStringLiteral("Custom"));
    ASSERT_TRUE(section->bitrate()->isVisible());
    EditorTesting::typeAndReturn(section->bitrate()->field(), bitrate);
}

// Runs a program to its end, waiting up to two minutes, and returns its standard output. A crash
// is reported as exit code -1, so it can't pass for success.
QByteArray run(const QString& program, const QStringList& arguments, int& exitCode)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

} // namespace

// The editor changes the live preset only; the store learns of the change
// through savePreset, and a new start loads the edited values.
TEST(PresetEditorsSaving, EditsReachTheStoreOnlyWhenThePresetIsSaved)
{
    ScopedPresetStore presets;
    AACPreset* aac = builtInAAC(presets.registry());
    ASSERT_TRUE(aac);
    const QString identifier = aac->id();
    // Pending events are handled before the store is measured, so a write they cause counts
    // towards the starting point and not towards the edit.
    QCoreApplication::processEvents();
    const QString key = PresetRegistry::persistenceKey(identifier);
    const QVariant before = presets.store().storedObject(key);
    const qint64 writes = presets.store().changeCounter();

    setCustomBitrate(*aac, QStringLiteral("96"));
    auto& format = dynamic_cast<LossyAudioFormat&>(aac->audioFormat());
    EXPECT_EQ(format.quality(), Format::Quality::custom);
    EXPECT_EQ(format.bitrate(), 96);
    EXPECT_FALSE(format.allowCopyingOfCompatibleTrack());
    // A write queued by the edit would run here and show up in the counter.
    QCoreApplication::processEvents();
    EXPECT_EQ(presets.store().changeCounter(), writes);
    EXPECT_EQ(presets.store().storedObject(key), before);

    presets.registry().savePreset(*aac);
    EXPECT_NE(presets.store().storedObject(key), before);
    presets.reload();
    Preset* reloaded = nullptr;
    // The preset is looked up again by its identifier, since the values have to come from the
    // reloaded registry and not from the edited object.
    for (Preset* preset : presets.registry().availablePresets()) {
        if (preset->id() == identifier)
            reloaded = preset;
    }
    // If the identifier was not found, the cast of null gives null and the assertion reports it.
    auto* audio = dynamic_cast<AudioPreset*>(reloaded);
    ASSERT_TRUE(audio);
    auto& stored = dynamic_cast<LossyAudioFormat&>(audio->audioFormat());
    EXPECT_EQ(stored.quality(), Format::Quality::custom);
    EXPECT_EQ(stored.bitrate(), 96);
    EXPECT_FALSE(stored.allowCopyingOfCompatibleTrack());
}

// An AAC preset set in the editor to 96 kbit/s converts ten seconds of sine
// through FFmpeg into a file of that bitrate.
TEST(PresetEditorsFFmpeg, TheBitrateSetInTheEditorReachesTheOutput)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("sine.wav"));
    int exitCode = -1;
    // FFmpeg's own lavfi source makes the input, a 440 Hz tone of ten seconds in two channels, so
    // the test needs no sample file.
    run(QStringLiteral("ffmpeg"),
        {QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
         QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=10"), QStringLiteral("-ac"), QStringLiteral("2"),
         input},
        exitCode);
    ASSERT_EQ(exitCode, 0);

    AACPreset preset(QStringLiteral("t.aac.ffmpeg"), QStringLiteral("AAC"));
    setCustomBitrate(preset, QStringLiteral("96"));
    ASSERT_EQ(dynamic_cast<LossyAudioFormat&>(preset.audioFormat()).bitrate(), 96);

    const QString output = folder.filePath(QStringLiteral("sine.") + preset.pathExtension().value_or(QStringLiteral("aac")));
    auto builder = preset.createArgumentBuilder({makeAudioFile(input, {2}, 10)}, GroupCustomizations(),
                                                QUrl::fromLocalFile(output));
    const TaskOutcome<QStringList> arguments = awaitTask(builder->buildArguments());
    ASSERT_TRUE(arguments.value.has_value());
    run(QStringLiteral("ffmpeg"), *arguments.value, exitCode);
    ASSERT_EQ(exitCode, 0) << arguments.value->join(u' ').toStdString();

    const QByteArray probed = run(QStringLiteral("ffprobe"),
                                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                   QStringLiteral("json"), QStringLiteral("-show_format"), output},
                                  exitCode);
    ASSERT_EQ(exitCode, 0);
    const QJsonObject format = QJsonDocument::fromJson(probed).object().value(QStringLiteral("format")).toObject();
    const double bitrate = format.value(QStringLiteral("bit_rate")).toString().toDouble();
    // 96 kbit/s are 96000 bit/s, and the tolerance of a tenth accepts 86400 to 105600, since an
    // encoder only approximates its target.
    EXPECT_NEAR(bitrate, 96000, 9600) << probed.toStdString();
}
