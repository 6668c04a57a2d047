#pragma once

#include "TalvoKit/Conversion/Conversion.h"

#include <QString>

#include <optional>

// What a file row shows of a conversion, read from it at one moment: the
// rules of the row, its start button and its cancel button work on this
// value, so they are the same for a real conversion and for a table of
// cases.
struct ConversionDisplayState final
{
    Conversion::State state = Conversion::State::waitingToStart;
    QString progressStatus;
    double progressValue = 0;
    bool hasError = false;
    std::optional<QString> userPresentableError;
    // Ended by a cancellation (the kit ends it finished with an error of
    // the kind userCancelled).
    bool isCancelled = false;
    // Why originals that were to go stayed, in words.
    std::optional<QString> keptOriginals;
    // Why the metadata is not in the output, in words.
    std::optional<QString> metadataNotCopied;
    // Why the output is smaller than its source, in words.
    std::optional<QString> madeSmaller;

    // None without a conversion.
    static std::optional<ConversionDisplayState> of(const Conversion* conversion);

    // Not finished: waiting, running, writing metadata or paused.
    bool isActive() const { return state != Conversion::State::finished; }
    bool endedCancelled() const { return state == Conversion::State::finished && isCancelled; }
    // Finished with an error that is not a cancellation.
    bool failed() const { return state == Conversion::State::finished && hasError && !isCancelled; }
    bool succeeded() const { return state == Conversion::State::finished && !hasError && !isCancelled; }
    // The fill behind the bar shows.
    bool showsProgress() const
    {
        return state == Conversion::State::running || state == Conversion::State::updatingMetadata;
    }

    bool operator==(const ConversionDisplayState&) const = default;
};
