#pragma once

#include "TalvoKit/Arguments/SubtitleFileLoss.h"
#include "TalvoKit/Media/AudioFile.h"
#include "TalvoKit/Values/GroupCustomizations.h"

#include "Spawnery/Spawnery.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVFatalError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>

// Why a builder could not make a conversion's argument list.
class ArgumentBuilderError final : public HVError
{
public:
    enum class Kind { codecUnavailable, custom };

    // The FFmpeg program in use does not offer the named encoder. The name
    // travels with the value only; neither text shows it.
    static ArgumentBuilderError codecUnavailable(QString name);
    // A message of the builder's own, without a failure reason.
    explicit ArgumentBuilderError(QString errorDescription)
        : ArgumentBuilderError(Kind::custom, QString(), std::move(errorDescription), std::nullopt)
    {
    }
    // A message of the builder's own.
    static ArgumentBuilderError custom(QString errorDescription, std::optional<QString> failureReason = std::nullopt);

    Kind kind() const { return m_kind; }
    // The missing encoder of codecUnavailable; empty for custom.
    const QString& name() const { return m_name; }

    QString errorDescription() const override;
    std::optional<QString> failureReason() const override;
    std::optional<QString> recoverySuggestion() const override { return std::nullopt; }
    std::optional<QString> helpAnchor() const { return std::nullopt; }

    bool operator==(const ArgumentBuilderError& other) const
    {
        return m_kind == other.m_kind && m_name == other.m_name && m_description == other.m_description &&
               m_failureReason == other.m_failureReason;
    }

private:
    ArgumentBuilderError(Kind kind, QString name, QString description, std::optional<QString> failureReason);

    Kind m_kind;
    QString m_name;
    QString m_description;
    std::optional<QString> m_failureReason;
};

// A task type that can be made from an argument list: the conversion engine
// creates a builder's task through it.
class ArgumentsInitiable final
{
public:
    using Factory = std::unique_ptr<Spawnery> (*)(QStringList arguments);

    ArgumentsInitiable(QString typeName, Factory factory) : m_typeName(std::move(typeName)), m_factory(factory) {}

    // FFmpegTask with the FFmpeg program that the process runner chooses.
    static ArgumentsInitiable ffmpegTask();
    // TalvoToolsConversion: the conversion helper.
    static ArgumentsInitiable talvoToolsConversion();

    // The class name of the task type ("FFmpegTask").
    const QString& typeName() const { return m_typeName; }
    // A new task of the type for the arguments (the program not included).
    std::unique_ptr<Spawnery> create(QStringList arguments) const { return m_factory(std::move(arguments)); }

    bool operator==(const ArgumentsInitiable& other) const { return m_typeName == other.m_typeName; }

private:
    QString m_typeName;
    Factory m_factory;
};

// What the conversion engine sees of any builder. A builder is made for one
// build of one task: buildArguments() is awaited once, then conversionType()
// is read once, then the builder is dropped.
class ArgumentBuilder
{
public:
    virtual ~ArgumentBuilder() = default;

    // The complete argument list, inputs and output path included, without
    // the program. Throws only ArgumentBuilderError.
    virtual QCoro::Task<QStringList> buildArguments() = 0;
    // The task type that runs the list.
    virtual ArgumentsInitiable conversionType() const = 0;
    // Bytes the task hands the program on its standard input, read after
    // buildArguments(): a secret that must not appear in the list. None by
    // default.
    virtual std::optional<QByteArray> standardInput() const { return std::nullopt; }
    // What the list leaves out of the files' subtitle side files, read after
    // buildArguments(). None by default.
    virtual QList<SubtitleFileLoss> subtitleFileLosses() const { return {}; }
    // The memory the task is expected to take at its peak, in bytes, read
    // after buildArguments(): its queue admits it only where that fits (see
    // Spawnery::setMemoryNeed). None, not counted, by default.
    virtual std::optional<qint64> memoryNeed() const { return std::nullopt; }

    // The paths the programs get for the sources in place of their own (the
    // conversion's held sources, SourcePins), set before buildArguments().
    // Only the programs get them: what the builder reads itself it reads
    // by the source's own path.
    void setSourcePaths(QHash<const MediaFile*, QString> paths) { m_sourcePaths = std::move(paths); }
    // The path a program is given for the source: its held one, else its own.
    QString sourcePath(const MediaFile& file) const
    {
        return m_sourcePaths.value(&file, file.url().toLocalFile());
    }

private:
    QHash<const MediaFile*, QString> m_sourcePaths;
};

// The root of every builder: the four inputs of a conversion, set once.
// `File` is MediaFile or a kind of it, `PresetType` the preset class that
// made the builder. The preset belongs to its registry and outlives the
// build; the builder keeps a reference, copies of the customizations and the
// destination, and shares the files.
template<typename File, typename PresetType>
class ArgumentBuilderBase : public ArgumentBuilder
{
public:
    using Files = QList<std::shared_ptr<File>>;

    ArgumentBuilderBase(PresetType& preset, Files files, GroupCustomizations customizations, QUrl destinationURL)
        : m_customizations(std::move(customizations)), m_destinationURL(std::move(destinationURL)),
          m_files(std::move(files)), m_preset(preset)
    {
    }

    // Abstract: a builder that does not override them is a programming error.
    QCoro::Task<QStringList> buildArguments() override
    {
        HVFatalError(QString());
        co_return QStringList();
    }
    ArgumentsInitiable conversionType() const override { HVFatalError(QString()); }

    const GroupCustomizations& customizations() const { return m_customizations; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    const Files& files() const { return m_files; }
    PresetType& preset() const { return m_preset; }

private:
    const GroupCustomizations m_customizations;
    const QUrl m_destinationURL;
    const Files m_files;
    PresetType& m_preset;
};

// The root of the builders that run FFmpeg; its own list is empty. Every
// builder that really runs FFmpeg derives from the audio-files builder.
template<typename File, typename PresetType>
class FFmpegArgumentBuilder : public ArgumentBuilderBase<File, PresetType>
{
    static_assert(std::is_base_of_v<AudioFile, File>, "FFmpeg builders take audio files or a kind of them");

public:
    using ArgumentBuilderBase<File, PresetType>::ArgumentBuilderBase;

    QCoro::Task<QStringList> buildArguments() override { co_return QStringList(); }
    ArgumentsInitiable conversionType() const override { return ArgumentsInitiable::ffmpegTask(); }
};

// Casts a conversion's files to the builder's file type; files of another
// kind are left out.
template<typename File, typename Source>
QList<std::shared_ptr<File>> castFiles(const QList<std::shared_ptr<Source>>& files)
{
    QList<std::shared_ptr<File>> result;
    for (const std::shared_ptr<Source>& file : files) {
        if (auto cast = std::dynamic_pointer_cast<File>(file))
            result.append(std::move(cast));
    }
    return result;
}
