/*
 * Turns the progress of conversions into the group's summary state. An observation made by watch
 * passes each state change to handleConversionStateChange, which refreshes the tally, may take out
 * finished files, runs the waiting completion handlers and ends with updateState. That last step
 * signals only when the counts differ from the stored ones.
 */
#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"


void ConversionGroup::updateState()
{
    const ConversionTally::Counts& counts = m_tally.counts();
    State state;
    state.numberOfCompletedFiles = counts.finished();
    state.numberOfRunningConversions = counts.active();
    state.numberOfFiles = m_files.size();
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ConversionGroup::handleConversionStateChange(const std::shared_ptr<Conversion>& conversion)
{
    // This reaction may come before the tally's own.
    m_tally.refresh(*conversion);
    if (TalvoKitSettings::kit().clearsFinishedItemsRightAway() && conversion->state() == Conversion::State::finished
        && !conversion->error()) {
        for (const std::shared_ptr<MediaFile>& file : conversion->files()) {
            if (!contains(*file))
                continue;
            file->setConversion(nullptr);
            MediaFiles remaining = m_files;
            const qsizetype places =
                remaining.removeIf([&](const std::shared_ptr<MediaFile>& candidate) { return candidate == file; });
            // All places of the file go at once, and the tally must hear of each: in A B A,
            // removing A gives two places and a list of two.
            writeFiles(std::move(remaining), {}, MediaFiles(places, file));
            cancelObservations(*file);
            assignDefaultPresetIfNeeded();
        }
    }
    // Every file has a finished conversion (so does an empty group).
    const bool allFinished = m_tally.counts().finished() == m_files.size();
    if (allFinished && !m_intentCompletionHandlers.isEmpty()) {
        // The stored list is emptied before the handlers run, so a handler that adds another or
        // sets off a further state change does not get the old ones run twice.
        const QList<std::function<void()>> handlers = m_intentCompletionHandlers;
        setIntentCompletionHandlers({});
        for (const std::function<void()>& handler : handlers)
            handler();
    }
    updateState();
}

HV::Observable::Observation ConversionGroup::watch(const std::shared_ptr<Conversion>& conversion)
{
    // The callback keeps neither the group nor the conversion alive. Locking the conversion holds
    // it until the reaction is done.
    const QPointer<ConversionGroup> self(this);
    const std::weak_ptr<Conversion> weakConversion = conversion;
    return HV::Observable::observe(conversion.get(), &Conversion::stateChanged, &Conversion::state,
                                   [self, weakConversion](Conversion*, Conversion::State) {
                                       const std::shared_ptr<Conversion> strong = weakConversion.lock();
                                       if (self && strong)
                                           self->handleConversionStateChange(strong);
                                   });
}
