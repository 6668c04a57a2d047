#include "EditorHarness.h"

#include "EditorTestSupport.h"

#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetClass.h"

#include "HVCoreUI/tests/support/Interaction.h"
#include "HVCoreUI/tests/support/Screenshots.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

// The harness opens the editor of a registry preset by its identifier: one
// preset of each audio and image class, on the display, each written as a
// screenshot, and the built-in animation preset's; a document preset shows that it has none; an unknown
// identifier opens nothing.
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

    // The built-in animation preset is a video preset: the empty editor
    // until the video editors exist.
    Preset* animation = registry.presetNamed(QStringLiteral("GIF Animation"));
    ASSERT_TRUE(animation);
    std::unique_ptr<EditorHarness> animated(EditorHarness::open(registry, animation->id()));
    ASSERT_TRUE(animated);
    EXPECT_TRUE(animated->editor());
    animated->resize(480, animated->sizeHint().height());
    ASSERT_TRUE(HV::Testing::showActivated(animated.get()));
    EXPECT_TRUE(HV::Testing::hasInk(HV::Testing::saveScreenshot(animated.get(), QStringLiteral("EditorHarness-GIFAnimation"))));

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
