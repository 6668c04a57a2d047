/*
 * Creates groups and holds the setters that store a value, signal it and, for preset and
 * customizations, run the matching reaction. There is one shared group for each supported media
 * type, made on first request, besides the groups created with a name and an id of their own. The
 * id alone decides whether a group counts as built-in, which bars renaming and changes how
 * emptying and preset changes are handled. Most setters return early on an equal value, so their
 * signals mean a real change.
 */
#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Bundle+TalvoKit.h"
#include "TalvoKit/Presets/Preset.h"
#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/System/ScheduledTask.h"


namespace {

// The ids set in the constructor for a media type all begin with this. A custom group given such
// an id would be treated as built-in too.
const QString builtInPrefix = QStringLiteral("com.halvard.talvo");

} // namespace

ConversionGroup::NoPresetSelectedError::NoPresetSelectedError()
    : HVError(Localized(QStringLiteral("No preset is selected."), HVBundle::main()))
{
}

std::optional<QString> ConversionGroup::NoPresetSelectedError::failureReason() const
{
    return Localized(QStringLiteral("Select a preset to be used for the conversion and try again."), HVBundle::main());
}

ConversionGroup::ConversionGroup(QString name, QString id) : m_id(std::move(id)), m_name(std::move(name))
{
    // Accepts every preset until another filter is set. Calling an empty std::function would
    // throw, so the member starts with a real one.
    m_allowedPresetFilter = [](const Preset&) { return true; };
}

ConversionGroup::ConversionGroup(MediaFile::FileType type)
{
    m_allowedPresetFilter = [](const Preset&) { return true; };
    const HVBundle& bundle = HV::Bundle::talvoKit();
    switch (type) {
    case MediaFile::FileType::audio:
        m_name = Localized(QStringLiteral("Audio"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.audio");
        break;
    case MediaFile::FileType::video:
        m_name = Localized(QStringLiteral("Video"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.video");
        break;
    case MediaFile::FileType::picture:
        m_name = Localized(QStringLiteral("Images"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.images");
        break;
    case MediaFile::FileType::pdf:
        m_name = QStringLiteral("PDF");
        m_id = QStringLiteral("com.halvard.talvo.pdf");
        break;
    case MediaFile::FileType::text:
        m_name = Localized(QStringLiteral("Text"), bundle);
        m_id = QStringLiteral("com.halvard.talvo.text");
        break;
    // There is no group for files without a type, so asking for one stops the program.
    case MediaFile::FileType::none:
        HVFatalError(QString());
    }
}

ConversionGroup::~ConversionGroup()
{
    // Conversions are shared and may outlive the group, so the observations it still holds are
    // ended here.
    for (const QList<HV::Observable::Observation>& observations : std::as_const(_observationTokens)) {
        for (const HV::Observable::Observation& observation : observations)
            observation.cancel();
    }
}

std::shared_ptr<ConversionGroup> ConversionGroup::makeBuiltIn(MediaFile::FileType type)
{
    std::shared_ptr<ConversionGroup> group(new ConversionGroup(type));
    // A type without a default preset yields a group with none; afterFilesChange() tries again
    // when the first files arrive.
    if (Preset* preset = PresetRegistry::shared().defaultPreset(type)) {
        group->setPreset(preset);
        group->modifyCustomizations(
            [&](GroupCustomizations& customizations) { customizations.featureSet = preset->customizableFeatureSet(); });
    }
    return group;
}

// The static local is built once, on the first call, and the same group is returned from then on.
// The accessors for the other types work the same way.
const std::shared_ptr<ConversionGroup>& ConversionGroup::audio()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::audio);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::video()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::video);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::images()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::picture);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::pdf()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::pdf);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::text()
{
    static const std::shared_ptr<ConversionGroup> group = makeBuiltIn(MediaFile::FileType::text);
    return group;
}

const std::shared_ptr<ConversionGroup>& ConversionGroup::group(MediaFile::FileType type)
{
    // Each supported type returns from the switch, so the fatal error below is what remains for
    // none.
    switch (type) {
    case MediaFile::FileType::audio:
        return audio();
    case MediaFile::FileType::video:
        return video();
    case MediaFile::FileType::picture:
        return images();
    case MediaFile::FileType::pdf:
        return pdf();
    case MediaFile::FileType::text:
        return text();
    case MediaFile::FileType::none:
        break;
    }
    HVFatalError(QStringLiteral("Unsupported media group: ") + MediaFile::caseName(type));
}

bool ConversionGroup::isBuiltIn() const
{
    return m_id.startsWith(builtInPrefix);
}

void ConversionGroup::setName(const QString& name)
{
    // The check comes before the comparison, so even setting the same name on a built-in group is
    // fatal.
    if (isBuiltIn())
        HVFatalError(QStringLiteral("Cannot modify built-in group."));
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
}

void ConversionGroup::setPreset(Preset* preset)
{
    Preset* const previous = m_preset.data();
    if (preset != previous) {
        m_preset = preset;
        Q_EMIT presetChanged();
    }
    // This runs for an unchanged preset as well, so setting the same one again refreshes the
    // feature set. A null preset is accepted and ends the reaction early.
    afterPresetChange(previous);
}

void ConversionGroup::setCustomizations(GroupCustomizations customizations)
{
    // Equal customizations send no signal from here, but the reaction below still runs and selects
    // video tracks anew under a video preset.
    if (!(customizations == m_customizations)) {
        m_customizations = std::move(customizations);
        Q_EMIT customizationsChanged();
    }
    afterCustomizationsChange();
}

void ConversionGroup::modifyCustomizations(const std::function<void(GroupCustomizations&)>& change)
{
    // The change edits the stored value in place and nothing is compared, so the signal goes out
    // even if the function altered nothing. An empty function would throw here.
    change(m_customizations);
    Q_EMIT customizationsChanged();
    afterCustomizationsChange();
}

void ConversionGroup::setDestinationDirectoryURL(std::optional<QUrl> url)
{
    if (url == m_destinationDirectoryURL)
        return;
    m_destinationDirectoryURL = std::move(url);
    Q_EMIT destinationDirectoryURLChanged();
}

void ConversionGroup::setUIState(UIState state)
{
    if (state == m_uiState)
        return;
    m_uiState = state;
    Q_EMIT uiStateChanged();
}

void ConversionGroup::setPresetUserSelectionAllowed(bool allowed)
{
    if (allowed == m_isPresetUserSelectionAllowed)
        return;
    m_isPresetUserSelectionAllowed = allowed;
    Q_EMIT isPresetUserSelectionAllowedChanged();
}

void ConversionGroup::setAllowedPresetFilter(std::function<bool(const Preset&)> filter)
{
    // Two std::function objects cannot be compared for equality, so every call signals.
    m_allowedPresetFilter = std::move(filter);
    Q_EMIT allowedPresetFilterChanged();
}

void ConversionGroup::setDelayedStartTask(std::shared_ptr<ScheduledTask> task)
{
    // Tasks are compared by pointer. Replacing one only gives up the group's share in it; nothing
    // is cancelled here.
    if (task == m_delayedStartTask)
        return;
    m_delayedStartTask = std::move(task);
    Q_EMIT delayedStartTaskChanged();
}

void ConversionGroup::setIntentCompletionHandlers(QList<std::function<void()>> handlers)
{
    m_intentCompletionHandlers = std::move(handlers);
    Q_EMIT intentCompletionHandlersChanged();
}

void ConversionGroup::appendIntentCompletionHandler(std::function<void()> handler)
{
    // Adding a handler does not run it, even when all files are finished already. It waits for the
    // next state change of a watched conversion that finds the whole group finished.
    m_intentCompletionHandlers.append(std::move(handler));
    Q_EMIT intentCompletionHandlersChanged();
}

MediaFile::FileType ConversionGroup::commonType() const
{
    // The list borrows plain pointers for the length of the call; m_files goes on owning the
    // files.
    QList<const MediaFile*> files;
    for (const std::shared_ptr<MediaFile>& file : m_files)
        files.append(file.get());
    return commonBaseType(files);
}

bool ConversionGroup::contains(const MediaFile& file) const
{
    // The tally answers instead of a walk through m_files, so the result is only as current as the
    // last writeFiles().
    return m_tally.contains(file);
}
