#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include <QList>
#include <QWidget>

#include <functional>

class PresetClass;
class QCheckBox;

// One preset class the introduction offers: its class and whether the user
// switched it on. Equal by class alone.
struct IntroMissingPreset final
{
    const PresetClass* presetType = nullptr;
    bool isEnabled = false;
    bool operator==(const IntroMissingPreset& other) const { return presetType == other.presetType; }
};

// The offered classes of one kind of output.
struct IntroMissingSection final
{
    MediaFile::FileType fileType = MediaFile::FileType::none;
    QList<IntroMissingPreset> presets;
    bool operator==(const IntroMissingSection&) const = default;

    // Every class of the registry of which no preset exists, by kind of
    // output (audio, video, picture, PDF, text, as far as any is left) and,
    // within a kind, by default name (case-insensitively); all off.
    static QList<IntroMissingSection> createMissingSections();
};

// The introduction's presets page: a header and one section of switches per
// kind, each titled with its class's default name. The switches write the
// introduction's list; nothing reaches the registry here. Main thread.
class IntroPresetsView final : public QWidget
{
    Q_OBJECT

public:
    // The list lives in the introduction; the page edits it in place.
    IntroPresetsView(QList<IntroMissingSection>& sections, QWidget* parent = nullptr);

    // The switch of a class, or null.
    QCheckBox* presetSwitch(const PresetClass* presetType) const;
    // "Add <name> - on" or "… - off".
    static QString accessibilityLabel(const PresetClass& presetType, bool isOn);

private:
    QList<IntroMissingSection>& m_sections;
    QList<std::pair<const PresetClass*, QCheckBox*>> m_switches;
};
