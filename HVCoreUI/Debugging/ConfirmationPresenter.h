#pragma once

#include <QString>

#include <functional>

// Where the library's short confirmations go ("Copied"): a check-mark
// heads-up window that closes by itself. Main thread.
namespace HV {

using ConfirmationPresenter = std::function<void(const QString& message)>;

// Shows the confirmation through the presenter set, else logs it.
void showConfirmation(const QString& message);
// Replaces the presenter (none: log only); hands back the one it replaces.
ConfirmationPresenter setConfirmationPresenter(ConfirmationPresenter presenter);

} // namespace HV
