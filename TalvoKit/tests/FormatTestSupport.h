#pragma once

#include "Spawnery/Spawnery.h"
#include "HVCore/tests/AwaitTask.h"

#include <QStringList>
#include <QUrl>

#include <optional>

// Runs a program through the process runner and gives its exit status and
// collected output; none when it could not be run.
inline std::optional<Spawnery::TaskResult> runProgram(const QString& path, const QStringList& arguments)
{
    Spawnery task(QUrl::fromLocalFile(path), arguments, Spawnery::OutputSet::all, std::nullopt);
    TaskOutcome<Spawnery::TaskResult> outcome = awaitTask(task.run(Spawnery::OutputFormattingOptions{}), 120000);
    if (!outcome.finished || !outcome.value)
        return std::nullopt;
    return outcome.value;
}
