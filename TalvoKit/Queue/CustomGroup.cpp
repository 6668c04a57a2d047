/*
 * Builds a named pairing of a preset with customizations, turns it into a dictionary and back, and
 * makes conversion groups from it. The setters compare first and signal after the new value is in
 * place. dictionaryRepresentation() and fromDictionary() are the two ends of one format, so a key
 * or type changed in one must change in the other. The setters leave the cached conversion group
 * alone; group() brings it up to date when it is next asked for.
 */
#include "TalvoKit/Queue/CustomGroup.h"

#include "TalvoKit/Presets/PresetRegistry.h"
#include "TalvoKit/Queue/ConversionQueue.h"

#include "HVCore/Logging/HVLog.h"

#include <QDebug>
#include <QUuid>

namespace {

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

CustomGroup::CustomGroup(QString name, Preset& preset) : m_name(std::move(name)), m_preset(&preset), m_id(newIdentifier())
{
    m_customizations.featureSet = preset.customizableFeatureSet();
}

CustomGroup::CustomGroup(QString id, QString name, Preset& preset, GroupCustomizations customizations)
    : m_customizations(std::move(customizations)), m_name(std::move(name)), m_preset(&preset), m_id(std::move(id))
{
}

std::unique_ptr<CustomGroup> CustomGroup::fromDictionary(const QVariantMap& dictionary)
{
    // A missing entry gives an invalid QVariant, whose type matches none of the expected ones, so
    // absent and mistyped entries end in the same failure below.
    const QVariant customizationsValue = dictionary.value(QStringLiteral("customizations"));
    std::optional<GroupCustomizations> customizations;
    if (customizationsValue.typeId() == QMetaType::QVariantMap)
        customizations = GroupCustomizations::fromDictionary(customizationsValue.toMap());
    const QVariant name = dictionary.value(QStringLiteral("name"));
    const QVariant presetUUID = dictionary.value(QStringLiteral("presetUUID"));
    if (!customizations || name.typeId() != QMetaType::QString || presetUUID.typeId() != QMetaType::QString) {
        QString text;
        QDebug(&text).noquote() << dictionary;
        HVLog([&] { return QStringLiteral("Failed to initialize from ") + text; });
        return nullptr;
    }
    Preset* preset = nullptr;
    // Ids are compared exactly, letter case included, and the first match wins.
    for (Preset* candidate : PresetRegistry::shared().availablePresets()) {
        if (candidate->id() == presetUUID.toString()) {
            preset = candidate;
            break;
        }
    }
    if (preset == nullptr) {
        HVLog([&] { return QStringLiteral("No preset with UUID ") + presetUUID.toString(); });
        return nullptr;
    }
    const QVariant id = dictionary.value(QStringLiteral("id"));
    // A dictionary without a usable id still loads, under a fresh one.
    // CustomGroupRegistry::duplicate() relies on this to give its copy an id of its own.
    const QString identifier = id.typeId() == QMetaType::QString ? id.toString() : newIdentifier();
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<CustomGroup>(new CustomGroup(identifier, name.toString(), *preset, *customizations));
}

QVariantMap CustomGroup::dictionaryRepresentation() const
{
    // The QPointer turns null when the preset is destroyed, hence the test before its id is read.
    return {
        {QStringLiteral("id"), m_id},
        {QStringLiteral("name"), m_name},
        {QStringLiteral("presetUUID"), m_preset ? m_preset->id() : QString()},
        {QStringLiteral("customizations"), m_customizations.dictionaryRepresentation()},
    };
}

void CustomGroup::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void CustomGroup::setPreset(Preset& preset)
{
    // Slots connected directly to presetChanged run before the feature set below is replaced, so
    // they see the new preset with the old customizations.
    if (&preset != m_preset.data()) {
        m_preset = &preset;
        Q_EMIT presetChanged();
    }
    // Runs for an unchanged preset too, which puts a feature set edited since then back to the
    // preset's.
    GroupCustomizations customizations = m_customizations;
    customizations.featureSet = preset.customizableFeatureSet();
    setCustomizations(std::move(customizations));
}

void CustomGroup::setCustomizations(GroupCustomizations customizations)
{
    if (customizations == m_customizations)
        return;
    m_customizations = std::move(customizations);
    Q_EMIT customizationsChanged();
}

std::shared_ptr<ConversionGroup> CustomGroup::group()
{
    // A group in the queue is handed out untouched, so later edits here do not alter queued work.
    if (_group && ConversionQueue::shared().containsGroup(*_group))
        return _group;
    std::shared_ptr<ConversionGroup> group = _group ? _group : createGroup(m_name);
    // A fresh group already carries its preset and customizations from createGroup() when this
    // signal goes out; the two calls below matter for a reused one.
    if (group != _group) {
        _group = group;
        Q_EMIT groupChanged();
    }
    group->setPreset(m_preset.data());
    group->setCustomizations(m_customizations);
    return group;
}

std::shared_ptr<ConversionGroup> CustomGroup::createGroup(const QString& name) const
{
    auto group = std::make_shared<ConversionGroup>(name, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    group->setPreset(m_preset.data());
    group->setCustomizations(m_customizations);
    return group;
}
