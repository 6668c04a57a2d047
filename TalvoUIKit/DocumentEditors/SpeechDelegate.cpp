/*
 * Runs a chain of previews in which each end starts the next. speak() starts the chain only when
 * it is idle; speakNext() takes one utterance, has it synthesised into a temporary WAV file and
 * played, and its ended step deletes the file, runs the handlers and calls speakNext() again.
 */
#include "TalvoUIKit/DocumentEditors/SpeechDelegate.h"

#include "HVCoreUI/Platform/SoundEffect.h"

#include "HVCore/Logging/HVError.h"
#include "HVCore/Logging/HVLog.h"
#include "HVCore/System/TemporaryDirectoryManager.h"

#include <QFile>
#include <QUrl>

SpeechDelegate& SpeechDelegate::shared()
{
    static SpeechDelegate* delegate = new SpeechDelegate;
    return *delegate;
}

void SpeechDelegate::addCompletionHandler(std::function<void()> handler)
{
    m_completionHandlers.append(std::move(handler));
}

void SpeechDelegate::speak(SpeechPreview::Utterance utterance)
{
    m_queue.append(std::move(utterance));
    if (!m_speaking) {
        auto speaking = speakNext();
        Q_UNUSED(speaking);
    }
}

void SpeechDelegate::speechFinished()
{
    // The list is emptied before the handlers run, so one that adds another handler leaves it for
    // the next end and does not disturb this loop.
    const QList<std::function<void()>> handlers = std::exchange(m_completionHandlers, {});
    for (const std::function<void()>& handler : handlers) {
        if (handler)
            handler();
    }
}

QCoro::Task<> SpeechDelegate::speakNext()
{
    if (m_queue.isEmpty()) {
        m_speaking = false;
        co_return;
    }
    // Set before the first suspension, so a speak() in the meantime only queues.
    m_speaking = true;
    const SpeechPreview::Utterance utterance = m_queue.takeFirst();
    const QString wav = TemporaryDirectoryManager::temporaryFileURL(QStringLiteral("wav")).toLocalFile();
    bool synthesised = false;
    try {
        co_await SpeechPreview::synthesize(utterance, wav);
        synthesised = true;
    } catch (const std::exception& error) {
        HVLog([&] { return QStringLiteral("The speech preview failed: ") + QString::fromUtf8(error.what()); });
    }
    auto ended = [this, wav] {
        QFile::remove(wav);
        speechFinished();
        auto next = speakNext();
        Q_UNUSED(next);
    };
    // A failed utterance takes the same ended step as a played one, so the queue goes on.
    if (!synthesised || !HV::SoundEffect::playOnce(QUrl::fromLocalFile(wav), ended))
        ended();
}
