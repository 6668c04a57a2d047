#pragma once

#include "TalvoUIKit/DocumentEditors/SpeechPreview.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The one speaker of the text-to-speech previews, shared by every editor of
// the process: it speaks the utterances handed to it one after the other
// (synthesised by SpeechPreview, played through HV::SoundEffect), and each
// time one has finished or was cancelled (it could not be synthesised or
// played) it runs every completion handler added so far, in the order they
// were added, and empties the list. Main thread; it lives for the run.
class SpeechDelegate final : public QObject
{
    Q_OBJECT

public:
    static SpeechDelegate& shared();

    void addCompletionHandler(std::function<void()> handler);
    qsizetype pendingHandlerCount() const { return m_completionHandlers.size(); }

    // Queues the utterance; it is spoken after those queued before.
    void speak(SpeechPreview::Utterance utterance);
    bool isSpeaking() const { return m_speaking; }

    // The report of a finished or cancelled utterance: the handlers run.
    void speechFinished();

private:
    SpeechDelegate() = default;
    QCoro::Task<> speakNext();

    QList<std::function<void()>> m_completionHandlers;
    QList<SpeechPreview::Utterance> m_queue;
    bool m_speaking = false;
};
