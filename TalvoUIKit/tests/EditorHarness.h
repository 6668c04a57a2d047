#pragma once

#include <QString>
#include <QWidget>

class Preset;
class PresetRegistry;

// A window that shows a registry preset's editor in a form, under rows with
// the preset's name and class, for screenshots of the editors. The editor
// edits the registry's live preset and saves nothing.
class EditorHarness final : public QWidget
{
public:
    // The window of the preset with that identifier; none when the registry
    // has no such preset.
    static EditorHarness* open(PresetRegistry& registry, const QString& identifier, QWidget* parent = nullptr);

    Preset& preset() const { return m_preset; }
    // The editor from the dispatch; none for a preset without an editor (the
    // form says so in its place).
    QWidget* editor() const { return m_editor; }

private:
    EditorHarness(Preset& preset, QWidget* parent);

    Preset& m_preset;
    QWidget* m_editor = nullptr;
};
