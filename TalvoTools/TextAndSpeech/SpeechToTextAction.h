#pragma once

#include "TalvoTools/RunnableAction.h"
#include "TalvoTools/TextAndSpeech/SpeechToTextResult.h"

#include "TalvoKit/Presets/SpeechPresets.h"

#include "HVCore/Logging/HVError.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

// The action "speechToText": extracts the audio of a media file with FFmpeg
// into a temporary 16 kHz mono WAV, transcribes it in a language and writes
// the transcript as plain text or SRT subtitles. Its four words: the input's
// path, the destination's path, "text" or "srt", the locale's name
// ("en_US"). Progress: "Progress: 5%" before the extraction, 25% after it,
// then rising values up to 95 while the speech is recognised.
class SpeechToTextAction final : public RunnableAction
{
public:
    class SpeechToTextError;
    using Result = SpeechToTextResult;
    using OutputType = SpeechToTextPreset::OutputType;

    // Throws SpeechToTextError::invalidArguments for another count than
    // four, unknownFormat for an output type other than "text" or "srt".
    explicit SpeechToTextAction(const QStringList& arguments);

    // Throws SpeechToTextError; before that, it writes the failure's lines
    // and the five diagnostic lines (the recogniser's availability, its
    // supported and installed locales). The temporary WAV is removed by the
    // clean-up list.
    QCoro::Task<> run() override;

    // The progress of a result ending at `end` seconds of `duration`:
    // 25 + 70 × the fraction, truncated, the fraction clamped to 0…1.
    static int progressValue(double end, double duration);

    const QUrl& inputURL() const { return m_inputURL; }
    const QUrl& destinationURL() const { return m_destinationURL; }
    OutputType format() const { return m_format; }
    const QLocale& locale() const { return m_locale; }
    // The locale as the command line wrote it.
    const QString& localeName() const { return m_localeName; }

private:
    QCoro::Task<> perform();
    static void writeDiagnostics(const SpeechToTextError& error);

    QUrl m_inputURL;
    QUrl m_destinationURL;
    OutputType m_format = OutputType::text;
    QLocale m_locale;
    QString m_localeName;
};

// Printed as the case name.
class SpeechToTextAction::SpeechToTextError final : public HVError
{
public:
    enum class Kind {
        invalidArguments,
        unknownFormat,
        audioPreparationFailed,
        transcriptionFailed,
        noSpeechDetected,
        outputWritingFailed,
    };

    explicit SpeechToTextError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString errorDescription() const override;

private:
    Kind m_kind;
};
