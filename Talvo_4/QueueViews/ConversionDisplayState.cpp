/*
 * Copies what a conversion reports into a plain value, which later changes of the conversion do
 * not reach.
 */
#include "Talvo_4/QueueViews/ConversionDisplayState.h"

std::optional<ConversionDisplayState> ConversionDisplayState::of(const Conversion* conversion)
{
    if (!conversion)
        return std::nullopt;
    ConversionDisplayState state;
    state.state = conversion->state();
    state.progressStatus = conversion->progress().status;
    state.progressValue = conversion->progress().value;
    const std::optional<ConversionError>& error = conversion->error();
    state.hasError = error.has_value();
    if (const std::optional<Spawnery::CustomError>& message = conversion->userPresentableError())
        state.userPresentableError = message->message;
    // An error of the kind userCancelled counts as a cancellation too. hasError is then also true,
    // so failed() has to look at isCancelled to leave such an ending out.
    state.isCancelled = conversion->isCancelled()
                        || (error && error->error() == Spawnery::ExecutionError::userCancelled);
    state.keptOriginals = conversion->keptOriginals();
    state.metadataNotCopied = conversion->metadataNotCopied();
    state.madeSmaller = conversion->madeSmaller();
    return state;
}
