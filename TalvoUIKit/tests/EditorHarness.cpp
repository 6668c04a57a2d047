/*
 * Looks a preset up by identifier and lays out a form with its name, its class and whatever editor
 * the dispatch makes for it.
 */
#include "EditorHarness.h"

#include "TalvoUIKit/Editors/PresetEditors.h"

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetClass.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include <QFormLayout>
#include <QLabel>

EditorHarness* EditorHarness::open(PresetRegistry& registry, const QString& identifier, QWidget* parent)
{
    // The first preset with the identifier wins. Without a parent the returned window belongs to
    // the caller.
    for (Preset* preset : registry.availablePresets()) {
        if (preset->id() == identifier)
            return new EditorHarness(*preset, parent);
    }
    return nullptr;
}

EditorHarness::EditorHarness(Preset& preset, QWidget* parent) : QWidget(parent), m_preset(preset)
{
    QString className;
    // The loop runs on after a match, so if several types claim the preset, the last one names it;
    // if none does, the label stays empty.
    for (const PresetClass* presetClass : PresetRegistry::allPresetTypes()) {
        if (presetClass->isClassOf(preset))
            className = presetClass->className();
    }
    setWindowTitle(preset.name());
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->addRow(QStringLiteral("Preset"), new QLabel(preset.name()));
    form->addRow(QStringLiteral("Class"), new QLabel(className));
    m_editor = TalvoUIKit::makeEditor(preset, this);
    if (m_editor)
        form->addRow(m_editor);
    else
        form->addRow(new QLabel(QStringLiteral("This preset has no editor.")));
}
