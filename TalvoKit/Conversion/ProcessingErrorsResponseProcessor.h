#pragma once

#include "TalvoKit/Media/MediaFile.h"

#include "HVCore/Application/ProcessorWithUIResponse.h"

#include <QList>
#include <QStringList>
#include <QUuid>

// The notice that a batch of opened files produced no media file: the
// recognition errors of the batch (the batch processor's ErrorDisplayRequest).
struct ProcessingErrorDisplayRequest final
{
    QList<MediaFile::ProcessingError> errors;
    QUuid id = QUuid::createUuid();
    // The descriptions of what else failed in the same intake (a chapter
    // file's work), told in the same notice after the errors.
    QStringList otherFailures{};

    bool operator==(const ProcessingErrorDisplayRequest& other) const
    {
        return errors == other.errors && id == other.id && otherFailures == other.otherFailures;
    }
};

size_t qHash(const ProcessingErrorDisplayRequest& request, size_t seed = 0);

// Shows the recognition errors of a batch; acknowledged with an empty answer.
class ProcessingErrorsResponseProcessor final : public ProcessorWithUIResponse<ProcessingErrorDisplayRequest, void>
{
    Q_OBJECT

public:
    // The one processor, made on first use with no request; never destroyed.
    static ProcessingErrorsResponseProcessor& shared();

private:
    ProcessingErrorsResponseProcessor() = default;
};
