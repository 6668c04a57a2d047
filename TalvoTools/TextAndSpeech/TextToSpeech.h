#pragma once

#include "TalvoTools/RunnableAction.h"

#include "TalvoKit/Platform/SpeechVoice.h"

#include "HVCore/Logging/HVError.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// The action "textToSpeech": speaks text files, each in its own encoding and
// joined with "\n\n", with an espeak-ng voice into one audio file (AIFF, or
// WAV for a ".wav" destination). Its words: the voice's identifier (or
// name), the rate times 100 as a whole number, the destination's path, then
// each input's path and encoding code. The audio is written into a temporary
// file that replaces the destination once the speech has finished: a failed
// or cancelled speech leaves no partial file.
class TextToSpeech final : public RunnableAction
{
public:
    class TextToSpeechError;

    // Checks the words, finds the voice and reads the inputs. Throws
    // TextToSpeechError, TextEncodingConversion::ConversionError for an
    // encoding word that is no unsigned number, an HVError naming the file
    // for an input that cannot be read or decoded.
    explicit TextToSpeech(const QStringList& arguments);

    // Throws TextToSpeechError::speechCancelled when SIGINT or SIGTERM stops
    // the speech, TextToSpeechError::noSpeechProduced for a text without
    // anything but white space or when the voice made no audio at all, an
    // HVError for an output that cannot be written.
    QCoro::Task<> run() override;

    // Its fields by name and value.
    QString description() const;

    const QUrl& destinationURL() const { return m_destinationURL; }
    const QString& inputString() const { return m_inputString; }
    const SpeechVoice& voice() const { return m_voice; }
    qint64 rate() const { return m_rate; }

private:
    QUrl m_destinationURL;
    QString m_inputString;
    QStringList m_sourceNames; // “name” of each text file, for messages
    SpeechVoice m_voice;
    qint64 m_rate = 50;
};

// Printed as the case name, with the word list for invalidArguments and the
// quoted identifier for invalidVoiceIdentifier.
class TextToSpeech::TextToSpeechError final : public HVError
{
public:
    enum class Kind {
        invalidArguments,       // a wrong word count, a path without its encoding, a rate that is no whole number
        invalidVoiceIdentifier, // no voice has the identifier
        speechCancelled,        // the speech was stopped
        noSpeechProduced,       // nothing to speak (an empty text), or the speech ended without any audio
    };

    static TextToSpeechError invalidArguments(QStringList arguments);
    static TextToSpeechError invalidVoiceIdentifier(QString identifier);
    explicit TextToSpeechError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    const QStringList& arguments() const { return m_arguments; }
    const QString& identifier() const { return m_identifier; }

    QString errorDescription() const override;

private:
    Kind m_kind;
    QStringList m_arguments;
    QString m_identifier;
};
