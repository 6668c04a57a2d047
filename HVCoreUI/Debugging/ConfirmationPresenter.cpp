/*
 * Holds one replaceable function for confirmations and falls back to the log when it is empty.
 */
#include "HVCoreUI/Debugging/ConfirmationPresenter.h"

#include "HVCore/Logging/HVLog.h"

#include <utility>

namespace HV {

namespace {

ConfirmationPresenter& presenter()
{
    static ConfirmationPresenter current;
    return current;
}

} // namespace

void showConfirmation(const QString& message)
{
    // Calls a copy, so a presenter that replaces itself while running is not destroyed under its
    // own call.
    if (const ConfirmationPresenter current = presenter()) {
        current(message);
        return;
    }
    HVLog([&] { return QStringLiteral("Confirmation: ") + message; });
}

ConfirmationPresenter setConfirmationPresenter(ConfirmationPresenter replacement)
{
    return std::exchange(presenter(), std::move(replacement));
}

} // namespace HV
