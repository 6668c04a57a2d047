/*
 * Turns the stored facts of an ended conversion into text at two lengths. The long form lists the
 * inputs, preset, arguments and output, and also serves as the error description. The short form
 * looks for one telling line in the same output and falls back to fixed localized texts. Nothing
 * is computed at construction, so a terminating signal set later still shows in the next summary.
 */
#include "TalvoKit/Conversion/ConversionError.h"

#include "TalvoKit/Bundle+TalvoKit.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Text/StringExtensions.h"

#include <QRegularExpression>

namespace {

QString quotedList(const QStringList& items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (QString item : items) {
        // Backslashes are doubled before quotes are escaped; in the other order the backslash
        // added for a quote would be doubled too. An argument a"b comes out as "a\"b", so spaces
        // and commas inside an argument stay distinguishable from the separators.
        item.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

ConversionError::ConversionError(std::shared_ptr<ConversionPreset> preset, QList<std::shared_ptr<MediaFile>> mediaFiles,
                                 QStringList taskArguments, QString taskOutput, Spawnery::ExecutionError error)
    : m_error(error), m_mediaFiles(std::move(mediaFiles)), m_targetPreset(std::move(preset)),
      m_taskArguments(std::move(taskArguments)), m_taskOutput(std::move(taskOutput))
{
}

QString ConversionError::description() const
{
    QStringList files;
    // A null file still takes its place in the list, so the number of inputs shown matches the
    // number held.
    for (const std::shared_ptr<MediaFile>& file : m_mediaFiles)
        files.append(file ? file->description() : QStringLiteral("<<missing>>"));
    QString text = QStringLiteral("Input files: [") + files.join(QStringLiteral(", ")) + QLatin1Char(']');
    text += QStringLiteral("\nBuild Type: ") + AppSetup().buildType().rawValue;
    text += QStringLiteral("\nTarget preset: ");
    if (m_targetPreset) {
        text += m_targetPreset->name() + QStringLiteral(" (") + m_targetPreset->typeName()
                + QStringLiteral(")\nPreset settings: ") + m_targetPreset->dictionaryDescription();
    } else {
        text += QStringLiteral("<<missing>>\nPreset settings: <<missing>>");
    }
    text += QStringLiteral("\nArguments: ") + quotedList(m_taskArguments);
    // The cut is made on a copy: taskOutput() and summary() keep working on the whole text.
    QString output = m_taskOutput;
    if (output.size() > maximumPrintedOutputLength)
        output = HV::String::truncatingMiddle(output, maximumPrintedOutputLength);
    text += QStringLiteral("\nTask output: ") + output;
    return text;
}

QString ConversionError::summary() const
{
    // Checked before the output is read, so an error line logged during a cancelled run is not
    // shown as the cause.
    if (m_error == Spawnery::ExecutionError::userCancelled)
        return Localized(QStringLiteral("Cancelled."), HV::Bundle::talvoKit());
    // The runner's "[id 1@0.25] " before each line, FFmpeg's "[libx264 @
    // 0x55d0] " before some.
    static const QRegularExpression runnerPrefix(QStringLiteral("^\\[[^\\]]*\\] "));
    static const QRegularExpression componentPrefix(QStringLiteral("^\\[[^\\]]+ @ 0x[0-9a-fA-F]+\\] "));
    static const QRegularExpression failure(
        QStringLiteral("error|invalid|denied|not found|no such|too long|unable|cannot|could not|failed to|"
                       "not divisible|not supported|unsupported|too small|too large"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = m_taskOutput.split(QLatin1Char('\n'));
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        QString text = *line;
        // This prefix goes first because both patterns are anchored at the start of the line: a
        // component prefix behind it can match only once it is gone.
        text.remove(runnerPrefix);
        text.remove(componentPrefix);
        text = text.trimmed();
        if (text.isEmpty() || text == QLatin1String("Conversion failed!"))
            continue;
        if (failure.match(text).hasMatch())
            return text;
    }
    // Needs both the crash error and a signal given through setTerminatingSignal(); a crash
    // without one gets the general text.
    if (m_error == Spawnery::ExecutionError::crashed && m_terminatingSignal)
        return Localized(QStringLiteral("%@ was ended by a signal (%@)."),
                         {m_programName, QString::number(*m_terminatingSignal)}, HV::Bundle::talvoKit());
    return Localized(QStringLiteral("Failed."), HV::Bundle::talvoKit());
}

void ConversionError::setTerminatingSignal(QString programName, int signal)
{
    m_programName = std::move(programName);
    m_terminatingSignal = signal;
}

QString ConversionError::errorDescription() const
{
    return description();
}

bool ConversionError::operator==(const ConversionError& other) const
{
    return m_error == other.m_error && m_mediaFiles == other.m_mediaFiles && m_targetPreset == other.m_targetPreset
           && m_taskArguments == other.m_taskArguments && m_taskOutput == other.m_taskOutput;
}
