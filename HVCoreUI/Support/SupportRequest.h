#pragma once

#include "HVCoreUI/Bindings/Binding.h"
#include "HVCoreUI/Environment/Environment.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A wish to open the support window on one section with a prefilled
// message: stored in current(), then the window opened; the support view
// takes it over (and clears it) when it comes on screen. Main thread.
struct SupportRequest final
{
    // A request with a new random id.
    explicit SupportRequest(QString supportSectionID, std::optional<QString> message = std::nullopt);

    QUuid id;
    QString supportSectionID;
    std::optional<QString> message;

    bool operator==(const SupportRequest&) const = default;

    // "id", "supportSectionID" and, only when there is one, "message".
    QJsonObject encoded() const;
    // Needs "id" and "supportSectionID"; a missing or null "message" is none.
    static std::optional<SupportRequest> decoded(const QJsonObject& object);

    // The one pending request of the process.
    static std::optional<SupportRequest>& current();

private:
    SupportRequest(QUuid id, QString supportSectionID, std::optional<QString> message);
};

size_t qHash(const SupportRequest& request, size_t seed = 0);

namespace HV::Environment {

// The support section chosen below a widget, as a binding a view may
// install for its subtree. Standard: a binding that holds no section and
// drops what is written to it. The support view keeps its own selection.
using SupportSectionIdentifierBinding = HV::Binding<std::optional<QString>>;
extern const Key<SupportSectionIdentifierBinding> selectedSupportSectionIdentifierKey;
SupportSectionIdentifierBinding selectedSupportSectionIdentifier(const QWidget* widget);

} // namespace HV::Environment
