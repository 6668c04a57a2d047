#pragma once

#include "TalvoKit/Recognition/SubtitleFileCheck.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a build left out of a video's subtitle file: the whole file, for a
// problem of its own, or some of its cues.
struct SubtitleFileLoss final
{
    QUrl url;                                   // the side file
    std::optional<SubtitleFileProblem> problem; // set when the whole file is left out
    QString detail;                             // the system's cause of a copy not written
    QStringList cuesLeftOut;                    // else the timing of each cue left out

    bool operator==(const SubtitleFileLoss&) const = default;
};
