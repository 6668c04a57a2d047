#pragma once

#include "TalvoKit/Presets/PresetRegistry.h"

#include "HVCore/Logging/HVError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the stores met at the start that the user would otherwise find only
// in the log (or, from the command line, on standard error): a settings file
// that could not be read and where it was kept, a stored preset with
// settings that could not be read. The window tells it once, at its start,
// in its alert: "Some stored settings could not be used." with each line.
class StoredSettingsNotice final : public HVError
{
public:
    explicit StoredSettingsNotice(QStringList lines);

    // The notice of those problems; none when there are none.
    static std::optional<StoredSettingsNotice> of(const QStringList& loadProblems,
                                                  const QList<PresetRegistry::ReadingProblem>& readingProblems);
    // The notice of this run's stores and the shared preset registry, given
    // to the shared error manager, whose alert the window shows; nothing
    // when there is nothing to tell. Main thread.
    static void present();

    const QStringList& lines() const { return m_lines; }
    QString errorDescription() const override;
    std::optional<QString> failureReason() const override;

private:
    QStringList m_lines;
};
