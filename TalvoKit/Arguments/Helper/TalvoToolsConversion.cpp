#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "TalvoKit/Arguments/Helper/HelperService.h"
#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Logging/Debugging.h"

#include "Spawnery/FFmpegTask.h"
#include "Spawnery/TaskOutput.h"
#include "Spawnery/ToolEnvironment.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

std::optional<QString>& applicationFolderOverride()
{
    static std::optional<QString> folder;
    return folder;
}

// "9 (SIGKILL)".
QString signalText(int signalNumber)
{
    const char* abbreviation = ::sigabbrev_np(signalNumber);
    return abbreviation ? QString::number(signalNumber) + QStringLiteral(" (SIG") + QString::fromLatin1(abbreviation)
                              + QLatin1Char(')')
                        : QString::number(signalNumber);
}

} // namespace

std::optional<QString> TalvoToolsConversion::setApplicationFolderOverride(std::optional<QString> folder)
{
    return std::exchange(applicationFolderOverride(), std::move(folder));
}

QString TalvoToolsConversion::rawValue(Action action)
{
    return KitEnums::rawValue(action);
}

std::optional<TalvoToolsConversion::Action> TalvoToolsConversion::action(const QString& rawValue)
{
    return KitEnums::fromRawValue<Action>(rawValue);
}

namespace {

// The variables that send a run made now through the helper's service, when
// it may use it (never with a stand-in helper's folder): its socket, and
// until when the run's client waits for a service that is starting. None
// when the run starts the helper itself.
QMap<QString, QString> serviceVariables()
{
    if (applicationFolderOverride())
        return {};
    const std::optional<HelperService::Socket> socket =
        HelperService::shared().socket(QCoreApplication::applicationDirPath());
    if (!socket)
        return {};
    return {{HelperService::socketVariable(), socket->path},
            {HelperService::startWaitVariable(), QString::number(socket->waitUntil)}};
}

} // namespace

TalvoToolsConversion::TalvoToolsConversion(QStringList arguments, QObject* parent)
    : TalvoToolsConversion(std::move(arguments), serviceVariables(), parent)
{
}

TalvoToolsConversion::TalvoToolsConversion(QStringList arguments, QMap<QString, QString> serviceVariables,
                                           QObject* parent)
    : Spawnery(serviceVariables.isEmpty() ? executableName() : HelperService::clientName(),
               BinaryLocation::libexecFolder,
               applicationFolderOverride().value_or(QCoreApplication::applicationDirPath()), std::move(arguments),
               OutputSet::standard, preferredReadBufferSize, parent)
{
    setAdditionallyProcessedOutputs(OutputSet::error);
    // What the helper inherits (without HOME, PATH and XDG_RUNTIME_DIR it
    // finds neither its settings nor its temporary folder), plus the FFmpeg
    // the application chose: the custom path lies in the application's own
    // store, which the helper does not read.
    QMap<QString, QString> environment =
        ToolEnvironment::withFFmpeg(ToolEnvironment::inherited(), FFmpegTask::ffmpegBinaryURL());
    if (Debugging::isRunningInDebugMode())
        environment.insert(QStringLiteral("CGBITMAP_CONTEXT_LOG_ERRORS"), QStringLiteral("1"));
    // The client hands the run to the service, or runs the helper itself.
    environment.insert(serviceVariables);
    setEnvironment(std::move(environment));
    // A helper ended by a signal it was not sent says nothing itself.
    connect(this, &Spawnery::errorChanged, this, [this] {
        if (error() == ExecutionError::crashed && terminatingSignal() && !customError())
            setCustomError(CustomError(endedBySignalMessage(*terminatingSignal())));
    });
}

QString TalvoToolsConversion::endedBySignalMessage(int signalNumber)
{
    return Localized(QStringLiteral("The conversion helper ended by signal %@."), {signalText(signalNumber)},
                     HV::Bundle::talvoKit());
}

namespace {

const QRegularExpression& failureLinePattern()
{
    static const QRegularExpression failure(QStringLiteral("^Failed to run \\w+: "));
    return failure;
}

} // namespace

bool TalvoToolsConversion::isFailureLine(const QString& line)
{
    return failureLinePattern().match(line).hasMatch();
}

std::optional<QString> TalvoToolsConversion::failureCause(const QString& line)
{
    const QRegularExpressionMatch match = failureLinePattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return TaskOutput::customErrorMessage(line.mid(match.capturedLength()));
}

QString TalvoToolsConversion::unexplainedFailureMessage()
{
    return Localized(QStringLiteral("The conversion helper could not convert the file."), HV::Bundle::talvoKit());
}

TalvoToolsConversion::OutputLine TalvoToolsConversion::parseLine(const QString& line)
{
    if (line.startsWith(customErrorPrefix()))
        return {fromOneLine(line.mid(customErrorPrefix().size())), std::nullopt, std::nullopt};
    static const QRegularExpression madeSmallerPattern(QStringLiteral("^Warning: (?<sentence>.*is made \\d+ × \\d+ pixels\\.)$"));
    if (const QRegularExpressionMatch match = madeSmallerPattern.match(line); match.hasMatch()) {
        QString sentence = fromOneLine(match.captured(QStringLiteral("sentence")));
        sentence[0] = sentence[0].toUpper();
        return {std::nullopt, std::nullopt, sentence};
    }
    static const QRegularExpression progressPattern(QStringLiteral("Progress: (?<percentage>\\d+)%"));
    const QRegularExpressionMatch match = progressPattern.match(line);
    if (!match.hasMatch())
        return {};
    bool valid = false;
    const double percentage = match.captured(QStringLiteral("percentage")).toDouble(&valid);
    if (!valid)
        return {};
    return {std::nullopt, percentage / 100.0, std::nullopt};
}

QString TalvoToolsConversion::asOneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar character : text) {
        if (character == u'\\')
            line += QStringLiteral("\\\\");
        else if (character == u'\n')
            line += QStringLiteral("\\n");
        else if (character == u'\r')
            line += QStringLiteral("\\r");
        else
            line += character;
    }
    return line;
}

QString TalvoToolsConversion::fromOneLine(const QString& line)
{
    QString text;
    text.reserve(line.size());
    for (qsizetype index = 0; index < line.size(); ++index) {
        const QChar next = index + 1 < line.size() ? line.at(index + 1) : QChar();
        if (line.at(index) != u'\\' || (next != u'\\' && next != u'n' && next != u'r')) {
            text += line.at(index);
            continue;
        }
        text += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : QChar(u'\\');
        ++index;
    }
    return text;
}

QString TalvoToolsConversion::madeSmallerLine(const QString& sentence)
{
    return QStringLiteral("Warning: ") + asOneLine(sentence);
}

void TalvoToolsConversion::printCustomError(const QString& message)
{
    const QByteArray line = (customErrorPrefix() + asOneLine(message) + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

QCoro::Task<> TalvoToolsConversion::processLine(QString line, Output)
{
    const OutputLine parsed = parseLine(line);
    if (parsed.customErrorKey) {
        // The helper's messages are the application's keys; those the kit's
        // own actions send are translated in the kit's tables.
        QString message = Localized(*parsed.customErrorKey, HVBundle::main());
        if (message == *parsed.customErrorKey)
            message = Localized(*parsed.customErrorKey, HV::Bundle::talvoKit());
        setCustomError(CustomError(message));
    }
    else if (parsed.progress)
        setProgress(*parsed.progress);
    // A picture made smaller twice (within the budget, then to its
    // format's limits) says both, each once.
    else if (parsed.madeSmaller && !(m_madeSmaller && m_madeSmaller->contains(*parsed.madeSmaller)))
        m_madeSmaller = m_madeSmaller ? *m_madeSmaller + u' ' + *parsed.madeSmaller : *parsed.madeSmaller;
    // A helper that sent no message of its own may still name a known cause
    // in its failure line; else the line names the failure by the helper's
    // identifiers, which stay in the output for the log.
    else if (!customError() && isFailureLine(line)) {
        setCustomError(CustomError(failureCause(line).value_or(unexplainedFailureMessage())));
    }
    co_return;
}
