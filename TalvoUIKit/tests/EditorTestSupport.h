#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ContinuousSlider;
class NumberField;
class QComboBox;
class QWidget;

// What the editors' control tests share: the locale of the run, typing into
// number fields and dragging sliders as a user does.
namespace EditorTesting {

// Whether this is the run under LC_ALL=de_DE.UTF-8 (numbers in German).
bool isGermanRun();
// The text for the run's locale: the English or the German one.
QString localeText(const char* english, const char* german);

// Replaces the field's text by typing, then commits it with Return.
void typeAndReturn(NumberField* field, const QString& text);
// Replaces the field's text by typing, then moves the focus to `elsewhere`.
// The field's window must be active (HV::Testing::showActivated).
void typeAndLeave(NumberField* field, const QString& text, QWidget* elsewhere);

// Opens the pop-up, clicks its row (by number, or the first with the text)
// and waits until the pop-up has closed.
void pickInPopUp(QComboBox* box, int row);
void pickInPopUp(QComboBox* box, const QString& text);

// A window whose column lays out the views added to it.
std::unique_ptr<QWidget> columnWindow();

// The texts of the pop-up's rows, in order.
QStringList comboTexts(const QComboBox* box);

// Chooses the row as the keyboard does on a closed pop-up, for pop-ups of
// views that are not on screen.
void choose(QComboBox* box, int row);

// Presses the slider at the place of `from`, drags to the place of `to` and
// releases there, with the pointer's exact (fractional) positions.
void drag(ContinuousSlider* slider, double from, double to);

} // namespace EditorTesting

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Settings/SettingsManager.h"

#include <memory>

// A settings store of its own for a test, with a registry over it (the
// built-in presets); the store's file is removed at the end.
class ScopedPresetStore final
{
public:
    ScopedPresetStore();
    ~ScopedPresetStore();
    ScopedPresetStore(const ScopedPresetStore&) = delete;
    ScopedPresetStore& operator=(const ScopedPresetStore&) = delete;

    SettingsManager& store() const { return *m_store; }
    PresetRegistry& registry() const { return *m_registry; }
    // Drops the registry and the store object and loads both again from
    // the file, as a new start does.
    void reload();

private:
    QString m_suite;
    std::unique_ptr<SettingsManager> m_store;
    std::unique_ptr<PresetRegistry> m_registry;
};
