#pragma once

#include <QList>
#include <QUrl>

#include <exception>
#include <memory>

class ConversionGroup;
class MediaFile;

// What one intake did: the files it added and the groups they went to, the
// special items it handed on, and what failed, with the error to show.
struct IntakeReport final
{
    struct Failure final
    {
        QUrl url;
        std::exception_ptr error;
    };

    QList<std::shared_ptr<MediaFile>> addedFiles;
    // Each group once, in the order files first went to it.
    QList<std::shared_ptr<ConversionGroup>> groups;
    QList<QUrl> takenOut;
    QList<Failure> failures;
    // The URLs went to a batch handler set in place of the queue's batch
    // processor: what that makes of them is not known here.
    bool handedOver = false;

    // Adds what another step of the same intake did.
    void append(const IntakeReport& other)
    {
        addedFiles.append(other.addedFiles);
        for (const std::shared_ptr<ConversionGroup>& group : other.groups) {
            if (!groups.contains(group))
                groups.append(group);
        }
        takenOut.append(other.takenOut);
        failures.append(other.failures);
        handedOver = handedOver || other.handedOver;
    }

    QList<std::exception_ptr> errors() const
    {
        QList<std::exception_ptr> all;
        for (const Failure& failure : failures)
            all.append(failure.error);
        return all;
    }
};
