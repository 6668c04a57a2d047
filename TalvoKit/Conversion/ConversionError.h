#pragma once

#include "TalvoKit/Media/MediaFile.h"
#include "TalvoKit/Presets/ConversionPreset.h"

#include "HVCore/Logging/HVError.h"

#include "Spawnery/Spawnery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The report of a failed or cancelled conversion: what went wrong, the
// inputs, the preset, the task's command line and its collected output. The
// error-detail view shows description(), which is also what a submitted error
// report carries.
class ConversionError final : public HVError
{
public:
    // Longest task output printed whole; a longer one is cut in the middle.
    static constexpr qsizetype maximumPrintedOutputLength = 20000;

    ConversionError(std::shared_ptr<ConversionPreset> preset, QList<std::shared_ptr<MediaFile>> mediaFiles,
                    QStringList taskArguments, QString taskOutput, Spawnery::ExecutionError error);

    Spawnery::ExecutionError error() const { return m_error; }
    const QList<std::shared_ptr<MediaFile>>& mediaFiles() const { return m_mediaFiles; }
    const std::shared_ptr<ConversionPreset>& targetPreset() const { return m_targetPreset; }
    const QStringList& taskArguments() const { return m_taskArguments; }
    const QString& taskOutput() const { return m_taskOutput; }

    // "Input files: ...\nBuild Type: ...\nTarget preset: ...\nPreset settings:
    // ...\nArguments: ...\nTask output: ...".
    QString description() const;
    QString errorDescription() const override;
    // One line for a reader who wants to know why: "Cancelled." for a
    // cancelled run, else the last line of the task's output that reports a
    // failure (the program's own prefixes taken off), else the kit's
    // general failure text.
    QString summary() const;

    // The program that was ended by a signal it was not sent, and the
    // signal: summary() says so in words where the output names no cause.
    void setTerminatingSignal(QString programName, int signal);

    // All five fields; files and preset by identity.
    bool operator==(const ConversionError& other) const;

private:
    Spawnery::ExecutionError m_error;
    QList<std::shared_ptr<MediaFile>> m_mediaFiles;
    std::shared_ptr<ConversionPreset> m_targetPreset;
    QStringList m_taskArguments;
    QString m_taskOutput;
    QString m_programName;
    std::optional<int> m_terminatingSignal;
};
