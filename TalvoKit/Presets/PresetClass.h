#pragma once

#include "TalvoKit/Values/PersistenceKey.h"

#include <QString>

#include <memory>
#include <typeinfo>

class Preset;

// A class of the preset family as a value known at run time: its stable type
// identifier, its class name, its default name and its three initializers.
// The registry keeps lists of these, chooses one for a stored dictionary and
// makes presets through it. Each class has exactly one descriptor, so
// descriptors compare by identity.
class PresetClass final
{
public:
    using DefaultNameFunction = QString (*)();
    using MakeFunction = std::unique_ptr<Preset> (*)();
    using MakeNamedFunction = std::unique_ptr<Preset> (*)(const QString& identifier, const QString& name);
    using RestoreFunction = std::unique_ptr<Preset> (*)(const PersistedDictionary& dictionary);
    using IsClassOfFunction = bool (*)(const Preset& preset);

    // The descriptor of a concrete preset class T (see TALVO_PRESET_CLASS).
    // Both are defined in Preset.h, where the preset base is complete.
    template<typename T>
    static const PresetClass& of();
    // The descriptor of a transient class T (made for one group, never
    // stored): its initializers make nothing.
    template<typename T>
    static const PresetClass& transientOf();

    // The reverse-DNS identity stored under "TypeIdentifier".
    const QString& presetTypeIdentifier() const { return m_presetTypeIdentifier; }
    // The class name without module ("MP4Preset", "GIFAnimation.Preset").
    const QString& className() const { return m_className; }
    // The qualified name older versions stored: "TalvoKit." and the class name.
    QString qualifiedName() const { return QStringLiteral("TalvoKit.") + m_className; }
    // The name a new preset of the class gets; looked up at each call.
    QString defaultName() const { return m_defaultName(); }

    // A new preset: the type identifier, "_" and a new UUID as identifier, the
    // default name (custom classes choose their own form).
    std::unique_ptr<Preset> make() const { return m_make(); }
    std::unique_ptr<Preset> make(const QString& identifier, const QString& name) const
    {
        return m_makeNamed(identifier, name);
    }
    // The preset a stored dictionary describes; none when the class refuses it.
    std::unique_ptr<Preset> make(const PersistedDictionary& dictionary) const { return m_restore(dictionary); }
    // Whether the preset is of exactly this class.
    bool isClassOf(const Preset& preset) const { return m_isClassOf(preset); }

    bool operator==(const PresetClass& other) const { return this == &other; }

private:
    PresetClass(QString presetTypeIdentifier, QString className, DefaultNameFunction defaultName, MakeFunction make,
                MakeNamedFunction makeNamed, RestoreFunction restore, IsClassOfFunction isClassOf)
        : m_presetTypeIdentifier(std::move(presetTypeIdentifier)), m_className(std::move(className)),
          m_defaultName(defaultName), m_make(make), m_makeNamed(makeNamed), m_restore(restore), m_isClassOf(isClassOf)
    {
    }

    QString m_presetTypeIdentifier;
    QString m_className;
    DefaultNameFunction m_defaultName;
    MakeFunction m_make;
    MakeNamedFunction m_makeNamed;
    RestoreFunction m_restore;
    IsClassOfFunction m_isClassOf;
};

// Declares the class-level members of a concrete preset class. The class
// defines `static QString staticDefaultName()` and a public constructor
// (identifier, name); TALVO_PRESET_CLASS_DEFINITION in its source file gives
// presetClass().
#define TALVO_PRESET_CLASS(ClassNameText, TypeIdentifierText)                                                  \
public:                                                                                                        \
    static QString staticClassName() { return QStringLiteral(ClassNameText); }                                 \
    static QString staticPresetTypeIdentifier() { return QStringLiteral(TypeIdentifierText); }                 \
    static QString staticDefaultName();                                                                        \
    const PresetClass& presetClass() const override;                                                           \
                                                                                                               \
private:

#define TALVO_PRESET_CLASS_DEFINITION(Class)                                                                   \
    const PresetClass& Class::presetClass() const { return PresetClass::of<Class>(); }
