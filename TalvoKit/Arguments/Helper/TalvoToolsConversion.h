#pragma once

#include "TalvoKit/Values/KitEnum.h"

#include "Spawnery/Spawnery.h"

#include <QString>
#include <QStringList>

#include <optional>

// One run of the conversion helper "TalvoTools", which does the work that
// FFmpeg does not: still images, PNG data URIs, PDF creation, merging and
// filters, text recognition, text encodings, speech and GIF encoding. The
// argument list is the helper's whole command line after the program name:
// an action's raw value, then that action's own arguments.
//
// The helper lies in the application's libexec folder. It reports on its
// standard output with lines "Progress: " + whole percentage + "%" and
// "CE: " + a message key of the application's string tables; the task reads
// lines of both outputs for them and collects standard output only. A
// secret (a PDF password) never travels as an argument: its place holds
// secretOnStandardInput() and the secret follows on standard input as one
// UTF-8 line (see Spawnery::setStandardInputData).
//
// The helper runs with the inherited environment plus "HV_FFMPEG_PATH", the
// FFmpeg the application chose (FFmpegTask::ffmpegBinaryURL()), and in
// debug mode "CGBITMAP_CONTEXT_LOG_ERRORS"="1", so that its drawing reports
// errors.
class TalvoToolsConversion final : public Spawnery
{
    Q_OBJECT
    Q_CLASSINFO("Module", "TalvoKit")

public:
    // The helper's actions; the raw value is the case name.
    enum class Action {
        applyPDFFilter,
        createPDF,
        mergePDF,
        imageConversion,
        textEncodingConversion,
        textToSpeech,
        gifAnimation,
        imageOCR,
        pngDataURI,
        speechToText,
    };

    // What one output line says: a user-facing error key, progress, or that
    // the picture was made smaller than asked, in the helper's words.
    struct OutputLine final
    {
        std::optional<QString> customErrorKey;
        std::optional<double> progress;
        std::optional<QString> madeSmaller = std::nullopt;
        bool operator==(const OutputLine&) const = default;
    };

    static QString executableName() { return QStringLiteral("TalvoTools"); }
    static constexpr int preferredReadBufferSize = 128;
    // The prefix of an error line, with its blank.
    static QString customErrorPrefix() { return QStringLiteral("CE: "); }
    // The argument that stands where a secret goes when the secret follows
    // on standard input; an absent secret is an empty argument.
    static QString secretOnStandardInput() { return QStringLiteral("-"); }

    static QString rawValue(Action action);
    // The action of a raw value (exact, case-sensitive); none for any other.
    static std::optional<Action> action(const QString& rawValue);

    // An idle task for the argument list; set up for debug mode when the
    // process runs in it. While the helper's service serves, the task
    // starts its client with the same arguments (HelperService).
    explicit TalvoToolsConversion(QStringList arguments, QObject* parent = nullptr);

    // The folder that stands for the running executable's when the helper is
    // looked up (none: the executable's own); hands back the one it
    // replaces. Tests put a stub helper into <folder>/../libexec.
    static std::optional<QString> setApplicationFolderOverride(std::optional<QString> folder);

    // Reads one line: an error line when it begins "CE: " (the rest is the
    // key, read back from asOneLine's form; nothing else is looked at); a
    // picture made smaller when it is a madeSmallerLine (the sentence, its
    // first letter capital); otherwise the first "Progress: N%" anywhere in
    // it; else nothing.
    static OutputLine parseLine(const QString& line);
    // The helper's side: the line that says a picture was made smaller than
    // its source or its scaling asked, to stay within what one conversion
    // holds or what its format's decoders read: "Warning: " + the sentence
    // as one line, which ends "is made W × H pixels.".
    static QString madeSmallerLine(const QString& sentence);
    // The helper's side: writes "CE: " + message as one line on standard
    // output (see asOneLine).
    static void printCustomError(const QString& message);
    // The helper's side: the text as one protocol line, a line feed in it
    // (of a file's name in a message) as "\n", a carriage return as "\r"
    // and a backslash as "\\", so that no break ends the line early and
    // fromOneLine() gives back the very text, a name holding "⏎" told apart
    // from one holding a line break.
    static QString asOneLine(const QString& text);
    // The text of asOneLine's line; any other backslash stays as it is.
    static QString fromOneLine(const QString& line);
    // The message of a helper ended by a signal that the task did not send:
    // "The conversion helper ended by signal 9 (SIGKILL)."
    static QString endedBySignalMessage(int signalNumber);
    // The sentence of a known cause (TaskOutput's, as the FFmpeg road gives
    // it) that the helper's failure line "Failed to run <action>: <error>"
    // names; none for any other line.
    static std::optional<QString> failureCause(const QString& line);
    // Whether the line is the helper's failure line.
    static bool isFailureLine(const QString& line);
    // The message of a failure line that names no known cause (its error is
    // the helper's identifier, which is no word for the user).
    static QString unexplainedFailureMessage();

    // How the run's lines said the picture was made smaller, in the
    // helper's words, each sentence once in their order; none when it was
    // not.
    const std::optional<QString>& madeSmaller() const { return m_madeSmaller; }

private:
    // With the variables that name the helper's service to its client (none:
    // the run starts the helper itself).
    TalvoToolsConversion(QStringList arguments, QMap<QString, QString> serviceVariables, QObject* parent);

    std::optional<QString> m_madeSmaller;

protected:
    // Error lines set customError() to the key's translation in the main
    // bundle (the key itself without one); progress lines set progress();
    // a picture made smaller sets madeSmaller();
    // without an error line, a failure line sets it to its known cause, else
    // to unexplainedFailureMessage(). The output a line came from is not
    // looked at.
    QCoro::Task<> processLine(QString line, Output output) override;
};

TALVO_KIT_ENUM(TalvoToolsConversion::Action, QString, {applyPDFFilter, QStringLiteral("applyPDFFilter"), "applyPDFFilter"},
               {createPDF, QStringLiteral("createPDF"), "createPDF"}, {mergePDF, QStringLiteral("mergePDF"), "mergePDF"},
               {imageConversion, QStringLiteral("imageConversion"), "imageConversion"},
               {textEncodingConversion, QStringLiteral("textEncodingConversion"), "textEncodingConversion"},
               {textToSpeech, QStringLiteral("textToSpeech"), "textToSpeech"},
               {gifAnimation, QStringLiteral("gifAnimation"), "gifAnimation"},
               {imageOCR, QStringLiteral("imageOCR"), "imageOCR"}, {pngDataURI, QStringLiteral("pngDataURI"), "pngDataURI"},
               {speechToText, QStringLiteral("speechToText"), "speechToText"});
