/*
 * Holds the texts of the builders' error and the two factories through which an argument list
 * becomes a task. The error stores its kind and chooses its text when asked. Both factories pass
 * their new task through inTemporaryFolder(), so that its working directory is set before the
 * caller gets it.
 */
#include "TalvoKit/Arguments/ArgumentBuilder.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "Spawnery/FFmpegTask.h"

#include "HVCore/Localization/Localized.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

// The base is initialized first and takes the description unmoved; only afterwards is it moved
// into the member.
ArgumentBuilderError::ArgumentBuilderError(Kind kind, QString name, QString description,
                                           std::optional<QString> failureReason)
    : HVError(description), m_kind(kind), m_name(std::move(name)), m_description(std::move(description)),
      m_failureReason(std::move(failureReason))
{
}

ArgumentBuilderError ArgumentBuilderError::codecUnavailable(QString name)
{
    // The description stays empty because errorDescription() supplies the text for this kind. Two
    // such errors therefore differ, under operator==, by name alone.
    return ArgumentBuilderError(Kind::codecUnavailable, std::move(name), QString(), std::nullopt);
}

ArgumentBuilderError ArgumentBuilderError::custom(QString errorDescription, std::optional<QString> failureReason)
{
    return ArgumentBuilderError(Kind::custom, QString(), std::move(errorDescription), std::move(failureReason));
}

QString ArgumentBuilderError::errorDescription() const
{
    // A custom error leaves the switch and returns its stored text; a new kind without a case of
    // its own would do the same.
    switch (m_kind) {
    case Kind::codecUnavailable:
        return Localized(QStringLiteral("The audio or video codec required for this conversion is not available."),
                         HV::Bundle::talvoKit());
    case Kind::custom:
        break;
    }
    return m_description;
}

std::optional<QString> ArgumentBuilderError::failureReason() const
{
    switch (m_kind) {
    case Kind::codecUnavailable:
        return Localized(QStringLiteral("Install additional components in Settings → Binaries."),
                         HV::Bundle::talvoKit());
    case Kind::custom:
        break;
    }
    return m_failureReason;
}

namespace {

// A conversion's program works in the private temporary folder, so that
// whatever it leaves beside its output by a relative name stays there.
std::unique_ptr<Spawnery> inTemporaryFolder(std::unique_ptr<Spawnery> task)
{
    // Relative paths in the arguments resolve against this folder too, so inputs and outputs meant
    // to lie elsewhere need absolute paths.
    task->setCurrentWorkingDirectoryURL(TemporaryDirectoryManager::temporaryDirectoryURL());
    return task;
}

} // namespace

ArgumentsInitiable ArgumentsInitiable::ffmpegTask()
{
    // The lambda must capture nothing, since Factory is a plain function pointer. The name is what
    // operator== compares, so each task type needs its own.
    return ArgumentsInitiable(QStringLiteral("FFmpegTask"), [](QStringList arguments) -> std::unique_ptr<Spawnery> {
        return inTemporaryFolder(std::make_unique<FFmpegTask>(std::move(arguments)));
    });
}

ArgumentsInitiable ArgumentsInitiable::talvoToolsConversion()
{
    return ArgumentsInitiable(QStringLiteral("TalvoToolsConversion"), [](QStringList arguments) -> std::unique_ptr<Spawnery> {
        return inTemporaryFolder(std::make_unique<TalvoToolsConversion>(std::move(arguments)));
    });
}
