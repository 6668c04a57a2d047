/*
 * Sets up cjxl as a Spawnery child process, and wraps the constructor in a named factory so that
 * other code can make the task from an argument list alone.
 */
#include "TalvoTools/ImageConversion/CJXLTask.h"

#include <QCoreApplication>

CJXLTask::CJXLTask(QStringList arguments, QObject* parent)
    : Spawnery(QStringLiteral("cjxl"), BinaryLocation::systemPath, QCoreApplication::applicationDirPath(),
               std::move(arguments), OutputSet::all, std::nullopt, parent)
{
}

ArgumentsInitiable CJXLTask::argumentsInitiable()
{
    return ArgumentsInitiable(QStringLiteral("CJXLTask"), [](QStringList arguments) -> std::unique_ptr<Spawnery> {
        return std::make_unique<CJXLTask>(std::move(arguments));
    });
}
