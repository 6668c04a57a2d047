#include "TalvoKit/Queue/ConversionGroup.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Values/SettingsManager+TalvoKit.h"

#include <algorithm>

void ConversionGroup::updateState()
{
    State state;
    for (const std::shared_ptr<MediaFile>& file : std::as_const(m_files)) {
        const std::shared_ptr<Conversion> conversion = file->conversion();
        if (!conversion)
            continue;
        const Conversion::State conversionState = conversion->state();
        if (conversionState == Conversion::State::finished)
            ++state.numberOfCompletedFiles;
        else if (conversionState != Conversion::State::waitingToStart)
            ++state.numberOfRunningConversions;
    }
    state.numberOfFiles = m_files.size();
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void ConversionGroup::handleConversionStateChange(const std::shared_ptr<Conversion>& conversion)
{
    if (TalvoKitSettings::kit().clearsFinishedItemsRightAway() && conversion->state() == Conversion::State::finished
        && !conversion->error()) {
        for (const std::shared_ptr<MediaFile>& file : conversion->files()) {
            if (!contains(*file))
                continue;
            file->setConversion(nullptr);
            MediaFiles remaining = m_files;
            remaining.removeIf([&](const std::shared_ptr<MediaFile>& candidate) { return candidate == file; });
            writeFiles(std::move(remaining));
            cancelObservations(*file);
            assignDefaultPresetIfNeeded();
        }
    }
    const bool allFinished = std::all_of(m_files.begin(), m_files.end(), [](const std::shared_ptr<MediaFile>& file) {
        const std::shared_ptr<Conversion> fileConversion = file->conversion();
        return fileConversion && fileConversion->state() == Conversion::State::finished;
    });
    if (allFinished && !m_intentCompletionHandlers.isEmpty()) {
        const QList<std::function<void()>> handlers = m_intentCompletionHandlers;
        setIntentCompletionHandlers({});
        for (const std::function<void()>& handler : handlers)
            handler();
    }
    updateState();
}

HV::Observable::Observation ConversionGroup::watch(const std::shared_ptr<Conversion>& conversion)
{
    const QPointer<ConversionGroup> self(this);
    const std::weak_ptr<Conversion> weakConversion = conversion;
    return HV::Observable::observe(conversion.get(), &Conversion::stateChanged, &Conversion::state,
                                   [self, weakConversion](Conversion*, Conversion::State) {
                                       const std::shared_ptr<Conversion> strong = weakConversion.lock();
                                       if (self && strong)
                                           self->handleConversionStateChange(strong);
                                   });
}
