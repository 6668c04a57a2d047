#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Media/MediaFileGroup.h"
#include "TalvoKit/Queue/ConversionTally.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "HVCore/Concurrency/Observable.h"
#include "HVCore/Concurrency/PointerEquatable.h"
#include "HVCore/Logging/HVError.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AudioFile;
class Conversion;
#include "TalvoKit/Presets/Preset.h"
class ScheduledTask;
class VideoFile;

// A named, ordered list of media files converted with one preset, one set of
// customizations and, optionally, one destination folder. The group owns its
// files (each refers back to it weakly), gives itself the default preset of
// its files' kind, keeps the customizable features in step with the preset,
// watches the conversions started for its files and counts them in state().
// The counts are kept as files and conversions change (tally()), so that no
// change of one conversion walks the group's files.
//
// Five built-in groups (audio, video, images, PDF, text) live for the whole
// run; all others are made with their name and an identifier. Groups compare
// by identity. Main thread only. Every setter stores a value equal to the
// current one without its signal; the after-change steps of files, preset
// and customizations run after every write.
class ConversionGroup final : public MediaFileGroup, public PointerEquatable<ConversionGroup>
{
    Q_OBJECT

public:
    using MediaFiles = QList<std::shared_ptr<MediaFile>>;

    struct State final
    {
        qint64 numberOfCompletedFiles = 0;
        qint64 numberOfRunningConversions = 0;
        qint64 numberOfFiles = 0;
        bool operator==(const State&) const = default;
    };

    struct UIState final
    {
        bool isExpanded = true;
        bool operator==(const UIState&) const = default;
    };

    // regular: nothing else happens; integration: the group may start itself
    // ("ZQAutomaticallyStartConversionsFromExternalSources").
    enum class FileAddingMode { regular, integration };

    class NoPresetSelectedError final : public HVError
    {
    public:
        NoPresetSelectedError();
        std::optional<QString> failureReason() const override;
    };

    ConversionGroup(QString name, QString id);
    ~ConversionGroup() override;

    // The built-in groups; the kind none is a programming error.
    static const std::shared_ptr<ConversionGroup>& audio();
    static const std::shared_ptr<ConversionGroup>& video();
    static const std::shared_ptr<ConversionGroup>& images();
    static const std::shared_ptr<ConversionGroup>& pdf();
    static const std::shared_ptr<ConversionGroup>& text();
    static const std::shared_ptr<ConversionGroup>& group(MediaFile::FileType type);
    bool isBuiltIn() const;

    const QString& id() const { return m_id; }
    const QString& name() const { return m_name; }
    // Refused on a built-in group (stops the process).
    void setName(const QString& name);
    Preset* preset() const { return m_preset.data(); }
    void setPreset(Preset* preset);
    const GroupCustomizations& customizations() const { return m_customizations; }
    void setCustomizations(GroupCustomizations customizations);
    // Changes customizations in place (always signalled).
    void modifyCustomizations(const std::function<void(GroupCustomizations&)>& change);
    const std::optional<QUrl>& destinationDirectoryURL() const { return m_destinationDirectoryURL; }
    void setDestinationDirectoryURL(std::optional<QUrl> url);
    const MediaFiles& files() const { return m_files; }
    const State& state() const { return m_state; }
    const UIState& uiState() const { return m_uiState; }
    void setUIState(UIState state);
    bool isPresetUserSelectionAllowed() const { return m_isPresetUserSelectionAllowed; }
    void setPresetUserSelectionAllowed(bool allowed);
    const std::function<bool(const Preset&)>& allowedPresetFilter() const { return m_allowedPresetFilter; }
    void setAllowedPresetFilter(std::function<bool(const Preset&)> filter);
    const std::shared_ptr<ScheduledTask>& delayedStartTask() const { return m_delayedStartTask; }
    void setDelayedStartTask(std::shared_ptr<ScheduledTask> task);
    // Run once, when every file of the group has a finished conversion.
    const QList<std::function<void()>>& intentCompletionHandlers() const { return m_intentCompletionHandlers; }
    void setIntentCompletionHandlers(QList<std::function<void()>> handlers);
    void appendIntentCompletionHandler(std::function<void()> handler);

    // File-list operations.
    void addFiles(const MediaFiles& files, FileAddingMode mode);
    void insertFile(std::shared_ptr<MediaFile> file, qsizetype index);
    // Moves the file to the target's place; both must be in the group.
    void move(const MediaFile& file, const MediaFile& target);
    // Removing a file detaches it from its conversion and cancels that
    // conversion when it has not ended. Files of other groups are left alone.
    void removeFile(const MediaFile& file);
    void removeFiles(const QList<const MediaFile*>& files);
    void removeAllFiles();
    void sortByName();
    // Drops every file whose conversion has finished.
    void clear();
    // Detaches a finished conversion from the file and every file sharing it.
    void clearConversion(const MediaFile& file);
    bool contains(const MediaFile& file) const;

    // Shows the current counts in state(), signalled when they changed.
    void updateState() override;
    // The group's files by the phase of their conversions, always current;
    // state() shows them at the moments the group updates its state.
    const ConversionTally& tally() const { return m_tally; }
    QString groupName() const override { return m_name; }
    MediaFiles groupFiles() const override { return m_files; }
    GroupCustomizations groupCustomizations() const override { return m_customizations; }
    // The reaction to one observed state of a conversion of this group.
    void handleConversionStateChange(const std::shared_ptr<Conversion>& conversion);

    // Starts every file without a conversion, or one conversion for all files
    // of a stitching group. A file that cannot start keeps no other from
    // starting: each such file is told by fileStartFailed, and the first
    // error is thrown at the end. Throws NoPresetSelectedError, the
    // construction error of a conversion and the start error of a conversion.
    QCoro::Task<> start();
    // Starts one conversion for the file (one of this group's); force skips
    // the conversion queue. A preset that writes over its input gets the
    // file itself as the destination, with no name reserved.
    QCoro::Task<> startConversion(std::shared_ptr<MediaFile> file, bool force);

Q_SIGNALS:
    void nameChanged();
    void presetChanged();
    void customizationsChanged();
    void destinationDirectoryURLChanged();
    void filesChanged();
    void stateChanged();
    void uiStateChanged();
    void isPresetUserSelectionAllowedChanged();
    void allowedPresetFilterChanged();
    void delayedStartTaskChanged();
    void intentCompletionHandlersChanged();
    // Emitted by start() for each file it could not start (its conversion
    // could not be made, or refused to start), with the error's text; the
    // file is still in the group and has no conversion.
    void fileStartFailed(MediaFile* file, const QString& reason);

private:
    ConversionGroup(MediaFile::FileType type);
    static std::shared_ptr<ConversionGroup> makeBuiltIn(MediaFile::FileType type);

    // The new list, with the files it gains and those it loses (each
    // place of a file once).
    void writeFiles(MediaFiles files, const MediaFiles& added, const MediaFiles& removed);
    void afterFilesChange(const MediaFiles& previous);
    void afterPresetChange(Preset* previous);
    void afterCustomizationsChange();
    void limitAudioSources(AudioFile& file);
    void selectVideoTrack(VideoFile& file);
    void assignDefaultPresetIfNeeded();
    MediaFile::FileType commonType() const;
    void cancelObservations(const MediaFile& file);
    // The conversion's observation, recorded only once the conversion started.
    HV::Observable::Observation watch(const std::shared_ptr<Conversion>& conversion);
    QCoro::Task<> startStitched();

    QHash<const MediaFile*, QList<HV::Observable::Observation>> _observationTokens;
    std::function<bool(const Preset&)> m_allowedPresetFilter;
    GroupCustomizations m_customizations;
    std::shared_ptr<ScheduledTask> m_delayedStartTask;
    std::optional<QUrl> m_destinationDirectoryURL;
    MediaFiles m_files;
    QString m_id;
    QList<std::function<void()>> m_intentCompletionHandlers;
    bool m_isPresetUserSelectionAllowed = true;
    QString m_name;
    QPointer<Preset> m_preset;
    State m_state;
    ConversionTally m_tally;
    UIState m_uiState;
};
