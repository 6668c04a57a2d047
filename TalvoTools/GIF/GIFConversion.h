#pragma once

#include "TalvoTools/RunnableAction.h"

#include "TalvoKit/Arguments/Helper/GIFEncoderArguments.h"

#include <QStringList>

// The action "gifAnimation": turns one video track into an animated GIF.
// Its one argument is the GIF payload, a binary property list in base64.
class GIFConversion final : public RunnableAction
{
public:
    // Writes "Invalid argument count " + the list and throws
    // GIFConversionError::invalidArguments for any other number of
    // arguments than one; writes "Invalid payload data." and throws the same
    // for text that is not base64; throws the payload reader's error for
    // bytes that are not the payload.
    explicit GIFConversion(const QStringList& arguments);

    // Encodes through a GIFEncodingManager, which the termination signals reach
    // while it runs.
    QCoro::Task<> run() override;

    const GIFEncoderArguments& encoderArguments() const { return m_encoderArguments; }

private:
    static GIFEncoderArguments decodedArguments(const QStringList& arguments);

    GIFEncoderArguments m_encoderArguments;
};
