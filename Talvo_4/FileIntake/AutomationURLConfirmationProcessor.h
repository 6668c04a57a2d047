#pragma once

#include "HVCore/Application/ProcessorWithUIResponse.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What one permission question is about: an automation URL that would
// remove its originals or call back, as far as it can be told before any
// file is read.
struct AutomationURLConfirmationRequestPayload final
{
    QUrl url;
    // The sender's name as the request gives it (not verified).
    QString source;
    // The absolute paths of the files it names.
    QStringList files;
    QString presetName;
    bool removesOriginals = false;
    // The callback that would be opened; none when it has none.
    std::optional<QUrl> callbackURL;

    bool operator==(const AutomationURLConfirmationRequestPayload&) const = default;
};

size_t qHash(const AutomationURLConfirmationRequestPayload& payload, size_t seed = 0);

// The questions whether another program may have files converted and then
// removed, or be called back, one at a time. The automation URL awaits
// `requestUserInput(payload)` before it reads any file or makes any group;
// AutomationURLConfirmationView answers the current request with
// `continueWith(request.id(), allowed)`.
class AutomationURLConfirmationProcessor final
    : public ProcessorWithUIResponse<AutomationURLConfirmationRequestPayload, bool>
{
    Q_OBJECT

public:
    using RequestPayload = AutomationURLConfirmationRequestPayload;

    static AutomationURLConfirmationProcessor& shared();

    // "HVAllowAutomationURLsWithoutAsking" of the application's store
    // (default off): on, no question is asked. Set only by the user in the
    // settings window, never taken from a backup, an import or the mirror.
    static const SettingsManager::TypedKey<bool>& allowsWithoutAskingKey();

private:
    AutomationURLConfirmationProcessor() = default;
};
