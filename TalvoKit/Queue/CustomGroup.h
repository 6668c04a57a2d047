#pragma once

#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Queue/ConversionGroup.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Concurrency/PointerEquatable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

// A conversion set-up saved under a name: a preset and group customizations.
// It hands out a conversion group carrying both (group()), cached for its
// life. Stored as a dictionary with "id", "name", "presetUUID" and
// "customizations". Compares by identity. Main thread.
class CustomGroup final : public QObject, public PointerEquatable<CustomGroup>
{
    Q_OBJECT

public:
    // A new custom group whose feature set is the preset's.
    CustomGroup(QString name, Preset& preset);
    // The custom group a dictionary describes; none (logged) when a required
    // entry is missing or mistyped or no registered preset has the id.
    static std::unique_ptr<CustomGroup> fromDictionary(const QVariantMap& dictionary);

    QVariantMap dictionaryRepresentation() const;

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    Preset* preset() const { return m_preset.data(); }
    // Also resets the customizations' feature set to the preset's.
    void setPreset(Preset& preset);
    const GroupCustomizations& customizations() const { return m_customizations; }
    void setCustomizations(GroupCustomizations customizations);

    // The cached conversion group, refreshed with this preset and these
    // customizations whenever it is not in the conversion queue.
    std::shared_ptr<ConversionGroup> group();
    // A new conversion group with this preset and customizations, neither
    // cached nor queued.
    std::shared_ptr<ConversionGroup> createGroup(const QString& name) const;

Q_SIGNALS:
    void nameChanged();
    void presetChanged();
    void customizationsChanged();
    void groupChanged();

private:
    CustomGroup(QString id, QString name, Preset& preset, GroupCustomizations customizations);

    std::shared_ptr<ConversionGroup> _group;
    GroupCustomizations m_customizations;
    QString m_name;
    QPointer<Preset> m_preset;
    const QString m_id;
};
