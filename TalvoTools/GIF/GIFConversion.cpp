/*
 * Checks and decodes the single base64 argument, then drives an encoding manager to its end while
 * termination signals are forwarded to it. Decoding happens in the constructor, so a bad payload
 * throws before run() can be called. run() puts the manager in a process-wide slot, where the
 * signal handler looks it up.
 */
#include "TalvoTools/GIF/GIFConversion.h"

#include "TalvoTools/GIF/GIFConversionError.h"
#include "TalvoTools/GIF/GIFEncodingManager.h"
#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PrintedForms.h"

#include "HVCore/Platform/TerminationSignals.h"

#include <QByteArray>

GIFEncoderArguments GIFConversion::decodedArguments(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        HelperOutput::writeLine(QStringLiteral("Invalid argument count ") + PrintedForms::list(arguments));
        throw GIFConversionError::invalidArguments(arguments);
    }
    // Decoded only to tell text that is not base64 from a wrong payload: the bytes are dropped,
    // and fromPayload() gets the original text.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(arguments.first().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        HelperOutput::writeLine(QStringLiteral("Invalid payload data."));
        throw GIFConversionError::invalidArguments(arguments);
    }
    return GIFEncoderArguments::fromPayload(arguments.first());
}

GIFConversion::GIFConversion(const QStringList& arguments) : m_encoderArguments(decodedArguments(arguments)) {}

QCoro::Task<> GIFConversion::run()
{
    auto manager = std::make_shared<GIFEncodingManager>(m_encoderArguments);
    GIFEncodingManager::setRunning(manager);
    // The handlers only pass the request to the main thread, where the
    // running manager stops its pass.
    TerminationSignals signals;
    // `signals` lives in the coroutine's frame, so the forwarding ends when run() returns or
    // throws.
    QObject::connect(&signals, &TerminationSignals::received, manager.get(), [] {
        if (const std::shared_ptr<GIFEncodingManager> running = GIFEncodingManager::running())
            running->terminate();
    });
    auto encoding = manager->encode();
    co_await encoding;
}
