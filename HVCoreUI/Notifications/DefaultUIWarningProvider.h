#pragma once

#include "HVCore/System/DiskSpaceChecker.h"

// The interface's free-space warning: a user notification under the
// check's title saying "Only 1.5 GB left on destination volume.", shown as a
// heads-up notice where no notification server answers. Its identifier,
// "com.halvard.<process>.<volume>.free.space.<free bytes>", is the same for
// the same volume and amount, so a repeated warning replaces the one shown.
// The start-up installs it with DiskSpaceChecker::setDefaultUIWarningProvider.
// Main thread.
class DefaultUIWarningProvider final : public DiskSpaceChecker::UIWarningProvider
{
public:
    void showWarning(const QString& title, quint64 freeSpace, qint64 systemNumber) override;

    // The amount in decimal units ("1.5 GB", "800 MB") in the interface
    // language's number format.
    static QString formattedFreeSpace(quint64 freeSpace);
    // "Only <amount> left on destination volume.", in the interface language.
    static QString subtitle(quint64 freeSpace);
    static QString identifier(quint64 freeSpace, qint64 systemNumber);
};
