/*
 * Keeps the progress of a run as a fraction, where 1 means 100%, and extrapolates the remaining
 * time from it and from the time spent running without pauses. Until there is both a launch date
 * and a progress above zero there is no estimate, and the text form says which of the two is
 * lacking.
 */
#include "Spawnery/Spawnery.h"

#include "Spawnery/Spawnery+Internal.h"

#include "HVCore/Foundation/TimeUtilities.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/HVFatalError.h"
#include "HVCore/Logging/HVLog.h"

#include <cmath>

using SpawneryInternal::secondsSince;

// MARK: Progress and estimate

void Spawnery::setProgress(double progress)
{
    // A value that is no number (a program's output with a zero or missing
    // duration) changes nothing.
    if (!std::isfinite(progress)) {
        HVLog([&] {
            return description() + QStringLiteral(" [") + idText() + QStringLiteral("] ignored a progress of ")
                   + QString::number(progress) + QLatin1Char('.');
        });
        return;
    }
    // Compared before the new value is stored; a repeated value is still logged but sends no
    // signal.
    const bool changed = progress != m_progress;
    m_progress = progress;
    if (m_name && !m_suppressLogging) {
        HVLog([&] {
            const double sinceLaunch = m_launchDate ? secondsSince(*m_launchDate) : 0;
            // The percentage is cut, not rounded: 0.999 is logged as 99%.
            return QLatin1Char('[') + identification() + QStringLiteral(" 0@") + QString::number(sinceLaunch, 'f', 2)
                   + QStringLiteral("] [") + *m_name + QStringLiteral("] - Setting progress to ")
                   + QString::number(qint64(m_progress * 100)) + QLatin1Char('%');
        });
    }
    if (changed)
        Q_EMIT progressChanged(m_progress);
}

double Spawnery::pureRunningTime() const
{
    if (!m_launchDate)
        return 0;
    return secondsSince(*m_launchDate) - m_pauseTime;
}

std::optional<double> Spawnery::estimatedTimeRemaining() const
{
    if (!m_launchDate)
        return std::nullopt;
    // Keeps zero out of the division below, and negative values too.
    if (!(m_progress > 0))
        return std::nullopt;
    // Assumes a steady pace: 30 s of running at a progress of 0.25 give a total of 120 s, so 90 s
    // remain.
    const double estimatedTotal = pureRunningTime() / m_progress;
    return estimatedTotal - pureRunningTime();
}

QString Spawnery::estimatedTimeRemainingString() const
{
    if (const auto remaining = estimatedTimeRemaining())
        return TimeUtilities::timeString(*remaining, true, false, 100);
    if (!m_launchDate)
        return Localized(QStringLiteral("Waiting to start."));
    return Localized(QStringLiteral("Estimating..."));
}
