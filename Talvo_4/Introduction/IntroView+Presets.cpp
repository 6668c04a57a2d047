/*
 * Works out which preset classes have no preset yet and shows them as check boxes, grouped by kind
 * of output. The list of sections is made by the static method but belongs to the caller; the page
 * holds a reference to it and writes each toggle straight back. The list must therefore outlive
 * the page and keep its sections and rows in place while the page exists. A page built later on
 * the same list shows the earlier choices again.
 */
#include "Talvo_4/Introduction/IntroView+Presets.h"

#include "Talvo_4/Introduction/IntroView+Header.h"

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

QString localized(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

} // namespace

QList<IntroMissingSection> IntroMissingSection::createMissingSections()
{
    QList<const PresetClass*> missing = PresetRegistry::allPresetTypes();
    // Starts from all classes and strikes out those an available preset belongs to; a second
    // preset of the same class finds nothing left to remove.
    for (const Preset* preset : PresetRegistry::shared().availablePresets())
        missing.removeIf([preset](const PresetClass* presetClass) { return presetClass->isClassOf(*preset); });
    QList<IntroMissingSection> sections;
    // This order is the order of the sections on the page, with classes of no particular kind
    // first. A class producing a kind not listed here would be offered nowhere.
    const QList<MediaFile::FileType> kinds{MediaFile::FileType::none,    MediaFile::FileType::audio,
                                           MediaFile::FileType::video,   MediaFile::FileType::picture,
                                           MediaFile::FileType::pdf,     MediaFile::FileType::text};
    // The kind each class produces, asked of a preset of it.
    QList<std::pair<const PresetClass*, MediaFile::FileType>> kindOfClass;
    // The kind is known only to a preset, not to its class, so a throwaway one is made and freed
    // at once. A class whose make() gives null is left out of the offer.
    for (const PresetClass* presetClass : missing) {
        if (const std::unique_ptr<Preset> sample = presetClass->make())
            kindOfClass.append({presetClass, sample->outputFileType()});
    }
    for (const MediaFile::FileType kind : kinds) {
        QList<const PresetClass*> ofKind;
        for (const auto& [presetClass, produced] : kindOfClass) {
            if (produced == kind)
                ofKind.append(presetClass);
        }
        // A kind with nothing missing gets no section, so the page shows no empty box.
        if (ofKind.isEmpty())
            continue;
        // Names that differ only in case compare equal, and the stable sort then keeps them in the
        // registry's order.
        std::stable_sort(ofKind.begin(), ofKind.end(), [](const PresetClass* left, const PresetClass* right) {
            return left->defaultName().compare(right->defaultName(), Qt::CaseInsensitive) < 0;
        });
        IntroMissingSection section{kind, {}};
        for (const PresetClass* presetClass : ofKind)
            section.presets.append({presetClass, false});
        sections.append(section);
    }
    return sections;
}

// The name becomes part of the key before the lookup and only the state is filled in for %@: a
// class named "Sample" gives the key "Add Sample - %@" and, when on, "Add Sample - on" where no
// translation changes it.
QString IntroPresetsView::accessibilityLabel(const PresetClass& presetType, bool isOn)
{
    return Localized(QStringLiteral("Add ") + presetType.defaultName() + QStringLiteral(" - %@"),
                     {isOn ? localized("on") : localized("off")}, HVBundle::main());
}

IntroPresetsView::IntroPresetsView(QList<IntroMissingSection>& sections, QWidget* parent)
    : QWidget(parent), m_sections(sections)
{
    setObjectName(QStringLiteral("IntroPresetsView"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(IntroPageHeader::make(localized("Presets"),
                                            {localized("Talvo comes with a lot of different presets. Presets represent "
                                                  "pre-configured formats into which you can convert your files. As "
                                                  "there are over 50 different presets available in Talvo, not all of "
                                                  "them are listed by default."),
                                             localized("Some basic presets are already set up for you, but you can also add "
                                                  "additional ones below. You can always adjust, add and remove "
                                                  "presets in Talvo's settings.")},
                                            this));
    auto* form = new QWidget;
    auto* groups = new QVBoxLayout(form);
    for (qsizetype sectionIndex = 0; sectionIndex < m_sections.size(); ++sectionIndex) {
        auto* box = new QGroupBox(MediaFile::label(m_sections.at(sectionIndex).fileType), form);
        auto* rows = new QVBoxLayout(box);
        for (qsizetype row = 0; row < m_sections.at(sectionIndex).presets.size(); ++row) {
            const PresetClass* presetType = m_sections.at(sectionIndex).presets.at(row).presetType;
            auto* toggle = new QCheckBox(presetType->defaultName(), box);
            toggle->setChecked(m_sections.at(sectionIndex).presets.at(row).isEnabled);
            toggle->setAccessibleName(accessibilityLabel(*presetType, toggle->isChecked()));
            // Connected after setChecked(), so restoring a stored choice does not run the handler.
            // It keeps indexes rather than a reference to the entry, because writing to a QList
            // that shares its data moves the entries to a new copy, while the indexes still fit.
            connect(toggle, &QCheckBox::toggled, this, [this, sectionIndex, row, toggle, presetType](bool on) {
                m_sections[sectionIndex].presets[row].isEnabled = on;
                // The spoken name contains the state, so it has to be renewed at each change.
                toggle->setAccessibleName(accessibilityLabel(*presetType, on));
            });
            rows->addWidget(toggle);
            m_switches.append({presetType, toggle});
        }
        groups->addWidget(box);
    }
    // Takes up the spare height, so that a few short boxes stay together at the top.
    groups->addStretch(1);
    column->addWidget(IntroPageHeader::centredForm(form, this), 1);
}

// Compares class pointers, not names; a class that already had a preset when the list was made has
// no switch here and gives null.
QCheckBox* IntroPresetsView::presetSwitch(const PresetClass* presetType) const
{
    for (const auto& [offered, toggle] : m_switches) {
        if (offered == presetType)
            return toggle;
    }
    return nullptr;
}
