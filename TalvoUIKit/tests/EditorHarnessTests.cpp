#include "EditorHarness.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Presets/CustomVideoPreset.h"
#include "TalvoKit/Presets/FullyCustomVideoPreset.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetClass.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

// The harness opens the editor of a registry preset by its identifier: one
// preset of each audio and image class and every built-in video preset, on
// the display, each written as a screenshot; a document preset shows that
// it has none; an unknown identifier opens nothing.
TEST(EditorHarnessOnDisplay, OpensTheEditorOfEachPresetClass)
{
    ScopedPresetStore presets;
    PresetRegistry& registry = presets.registry();
    QList<const PresetClass*> classes = PresetRegistry::audioPresetTypes();
    classes.append(PresetRegistry::imagePresetTypes());
    for (const PresetClass* presetClass : classes) {
        SCOPED_TRACE(presetClass->className().toStdString());
        Preset* added = registry.addPreset(*presetClass, presetClass->defaultName());
        ASSERT_TRUE(added);
        std::unique_ptr<EditorHarness> window(EditorHarness::open(registry, added->id()));
        ASSERT_TRUE(window);
        EXPECT_EQ(&window->preset(), added);
        EXPECT_EQ(window->editor() != nullptr, TalvoUIKit::hasEditor(*added));
        window->resize(480, window->sizeHint().height());
        ASSERT_TRUE(HV::Testing::showActivated(window.get()));
        QString name = presetClass->className();
        name.replace(u'.', u'-');
        const QImage shot = HV::Testing::saveScreenshot(window.get(), QStringLiteral("EditorHarness-") + name);
        EXPECT_TRUE(HV::Testing::hasInk(shot));
    }

    // Every built-in video preset, and one preset of each video class added
    // by the user (the fully custom and custom ones too), shows its video
    // editor.
    QList<const PresetClass*> videoClasses = PresetRegistry::videoPresetTypes();
    videoClasses << &PresetClass::of<FullyCustomVideoPreset>() << &PresetClass::of<CustomVideoPreset>();
    for (const PresetClass* presetClass : videoClasses)
        ASSERT_TRUE(registry.addPreset(*presetClass, QStringLiteral("Added ") + presetClass->className()));
    int videoPresets = 0;
    for (Preset* preset : QList<Preset*>(registry.availablePresets())) {
        if (!dynamic_cast<VideoPreset*>(preset))
            continue;
        SCOPED_TRACE(preset->name().toStdString());
        ++videoPresets;
        std::unique_ptr<EditorHarness> window(EditorHarness::open(registry, preset->id()));
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->editor());
        EXPECT_FALSE(window->editor()->findChildren<QWidget*>().isEmpty());
        window->resize(520, window->sizeHint().height());
        ASSERT_TRUE(HV::Testing::showActivated(window.get()));
        QString name = preset->name();
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
        EXPECT_TRUE(HV::Testing::hasInk(HV::Testing::saveScreenshot(window.get(), QStringLiteral("EditorHarness-Video-") + name)));
    }
    EXPECT_GT(videoPresets, int(videoClasses.size()));

    Preset* pdf = registry.presetNamed(QStringLiteral("PDF"));
    ASSERT_TRUE(pdf);
    std::unique_ptr<EditorHarness> document(EditorHarness::open(registry, pdf->id()));
    ASSERT_TRUE(document);
    // A document preset has its document editor.
    EXPECT_TRUE(document->editor());
    document->resize(480, document->sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(document.get()));
    EXPECT_TRUE(HV::Testing::hasInk(HV::Testing::saveScreenshot(document.get(), QStringLiteral("EditorHarness-PDF"))));
    EXPECT_EQ(EditorHarness::open(registry, QStringLiteral("no.such.preset")), nullptr);
}
