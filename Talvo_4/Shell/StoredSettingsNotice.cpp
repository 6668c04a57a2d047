/*
 * Turns the problems met while loading stored settings into one error for the user. present asks
 * both sources, of merges their lines, and the shared ErrorManager gets the result, if there is
 * one.
 */
#include "Talvo_4/Shell/StoredSettingsNotice.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

StoredSettingsNotice::StoredSettingsNotice(QStringList lines) : m_lines(std::move(lines)) {}

std::optional<StoredSettingsNotice> StoredSettingsNotice::of(const QStringList& loadProblems,
                                                             const QList<PresetRegistry::ReadingProblem>& readingProblems)
{
    // Settings files come first and presets after them, each in the order it was reported.
    QStringList lines = loadProblems;
    for (const PresetRegistry::ReadingProblem& problem : readingProblems)
        lines.append(problem.description());
    if (lines.isEmpty())
        return std::nullopt;
    return StoredSettingsNotice(std::move(lines));
}

void StoredSettingsNotice::present()
{
    if (std::optional<StoredSettingsNotice> notice =
            of(SettingsManager::reportedLoadProblems(), PresetRegistry::shared().readingProblems()))
        ErrorManager::shared().registerError(*notice);
}

QString StoredSettingsNotice::errorDescription() const
{
    return Localized(QStringLiteral("Some stored settings could not be used."), HVBundle::main());
}

std::optional<QString> StoredSettingsNotice::failureReason() const
{
    // A blank line separates the problems, since one description may itself run over several
    // lines.
    return m_lines.join(QStringLiteral("\n\n"));
}
