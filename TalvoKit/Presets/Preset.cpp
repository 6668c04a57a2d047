/*
 * Holds the state and default behaviour that concrete presets build on. The setters emit a signal
 * when a value differs, and those for the name and the enabled flag also queue a registry save
 * through a zero-delay timer. dictionaryRepresentation() and restore() are the two halves of
 * persistence, and restore() also accepts the metadata flag in inverted form. Both take the type
 * identifier from the virtual presetClass(), so a class that does not override it stops the
 * process once either needs it.
 */
#include "TalvoKit/Presets/Preset.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QUuid>

Preset::Preset(QString identifier, QString name) : m_id(std::move(identifier)), m_name(std::move(name)) {}

Preset::~Preset() = default;

void Preset::abstractOperation(const char* operation)
{
    // Logged first, because the next call does not return and is not given the operation's name.
    HVLog([&] { return QStringLiteral("Abstract operation %1 called").arg(QString::fromLatin1(operation)); });
    HVFatalError(QString());
}

const PresetClass& Preset::presetClass() const
{
    abstractOperation("presetClass");
}

MediaFile::FileType Preset::outputFileType() const
{
    abstractOperation("outputFileType");
}

void Preset::setName(const QString& name)
{
    if (m_name != name) {
        m_name = name;
        Q_EMIT nameChanged();
    }
    scheduleRegistrySave();
}

void Preset::setEnabled(bool enabled)
{
    if (m_isEnabled != enabled) {
        m_isEnabled = enabled;
        Q_EMIT isEnabledChanged();
    }
    scheduleRegistrySave();
}

void Preset::setCopyMetadata(bool copyMetadata)
{
    if (m_copyMetadata == copyMetadata)
        return;
    m_copyMetadata = copyMetadata;
    Q_EMIT copyMetadataChanged();
}

void Preset::scheduleRegistrySave()
{
    // Without an application object the timer has no context to run in, so the request is dropped.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // The registry that owns the preset when the task runs, else the shared
    // one once it exists (a preset made while the registry is built is handed
    // to it before the task runs).
    QTimer::singleShot(0, application, [preset = QPointer<Preset>(this)] {
        // The preset may be deleted before the task runs. Then, or when its parent is no registry,
        // the save goes to the shared registry.
        if (preset) {
            if (auto* owner = qobject_cast<PresetRegistry*>(preset->parent())) {
                owner->save();
                return;
            }
        }
        if (PresetRegistry* shared = PresetRegistry::sharedIfCreated())
            shared->save();
    });
}

bool Preset::isCustom() const
{
    // An identifier made by newIdentifier() keeps its type's prefix: "com.halvard.x_" and a UUID
    // is not custom.
    return !m_id.startsWith(QStringLiteral("com.halvard."));
}

QStringList Preset::tags()
{
    QStringList tags{MediaFile::label(outputFileType())};
    if (isCustom())
        tags.append(Localized(QStringLiteral("Custom"), HV::Bundle::talvoKit()));
    return tags;
}

std::optional<QString> Preset::pathExtension()
{
    return std::nullopt;
}

Preset::FeatureSet Preset::customizableFeatureSet()
{
    abstractOperation("customizableFeatureSet");
}

bool Preset::canHandleFile(const MediaFile& file)
{
    // Only the kind counts here, so a subclass that overrides neither this nor canHandleMedia()
    // accepts no file.
    return canHandleMedia(file.mediaFileType());
}

bool Preset::canHandleMedia(MediaFile::FileType) const
{
    return false;
}

std::unique_ptr<ArgumentBuilder> Preset::createArgumentBuilder(const MediaFiles&, const GroupCustomizations&,
                                                               const QUrl&)
{
    abstractOperation("createArgumentBuilder(for:customizations:destination:)");
}

PersistedDictionary Preset::dictionaryRepresentation()
{
    PersistedDictionary dictionary;
    PersistedValue::write(dictionary, PresetKeys::typeIdentifier, presetTypeIdentifier());
    PersistedValue::write(dictionary, PresetKeys::identifier, m_id);
    PersistedValue::write(dictionary, PresetKeys::isEnabled, m_isEnabled);
    PersistedValue::write(dictionary, PresetKeys::name, m_name);
    PersistedValue::write(dictionary, PresetKeys::copyMetadata, m_copyMetadata);
    return dictionary;
}

bool Preset::restore(const PersistedDictionary& dictionary)
{
    // Both required values are read before a member is assigned, so a failure here leaves the
    // preset unchanged.
    std::optional<QString> identifier = PersistedValue::read(dictionary, PresetKeys::identifier);
    if (!identifier)
        return false;
    std::optional<QString> name = PersistedValue::read(dictionary, PresetKeys::name);
    if (!name)
        return false;
    // A bare type identifier would be shared by all presets stored that way, and id() could not
    // tell them apart.
    if (*identifier == presetTypeIdentifier())
        identifier = newIdentifier(*identifier);
    // Assigned directly and not through the setters, so no change signals are emitted.
    m_id = *identifier;
    m_isEnabled = PersistedValue::read(dictionary, PresetKeys::isEnabled).value_or(true);
    m_name = *name;
    // The inverted key wins when both are present: a stored true gives m_copyMetadata false. With
    // neither key the flag is true.
    if (std::optional<bool> doNotCopy = PersistedValue::read(dictionary, PresetKeys::doNotCopyMetadata))
        m_copyMetadata = !*doNotCopy;
    else
        m_copyMetadata = PersistedValue::read(dictionary, PresetKeys::copyMetadata).value_or(true);
    return true;
}

void Preset::reset()
{
    // Goes through the setter so that observers hear of a real change.
    setCopyMetadata(true);
}

QString Preset::newUUIDText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString Preset::newIdentifier(const QString& presetTypeIdentifier)
{
    return presetTypeIdentifier + QLatin1Char('_') + newUUIDText();
}
