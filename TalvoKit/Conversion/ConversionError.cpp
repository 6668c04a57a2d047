#include "TalvoKit/Conversion/ConversionError.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Text/StringExtensions.h"

namespace {

QString quotedList(const QStringList& items)
{
    QStringList quoted;
    quoted.reserve(items.size());
    for (QString item : items) {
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
    QString output = m_taskOutput;
    if (output.size() > maximumPrintedOutputLength)
        output = HV::String::truncatingMiddle(output, maximumPrintedOutputLength);
    text += QStringLiteral("\nTask output: ") + output;
    return text;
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
