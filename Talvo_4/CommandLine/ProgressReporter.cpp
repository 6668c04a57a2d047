#include "Talvo_4/CommandLine/ProgressReporter.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <algorithm>
#include <cmath>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

QString phaseText(const ProgressReporter::FileProgress& file)
{
    using Phase = ProgressReporter::FileProgress::Phase;
    switch (file.phase) {
    case Phase::waiting:
        return text("Waiting");
    case Phase::running:
        return QString::number(ProgressReporter::wholePercent(file.fraction)) + QLatin1Char('%');
    case Phase::finished:
        return text("Done");
    case Phase::failed:
        return text("Failed");
    }
    return {};
}

} // namespace

ProgressReporter::ProgressReporter(Style style, int terminalWidth, std::function<void(const QString&)> write)
    : m_style(style), m_terminalWidth(terminalWidth), m_write(std::move(write))
{
}

int ProgressReporter::wholePercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
}

QString ProgressReporter::plainLine(const FileProgress& file)
{
    return file.name + QStringLiteral(": ") + phaseText(file);
}

QString ProgressReporter::terminalLine(const QList<FileProgress>& files, int width)
{
    using Phase = FileProgress::Phase;
    const auto ended = std::count_if(files.cbegin(), files.cend(), [](const FileProgress& file) {
        return file.phase == Phase::finished || file.phase == Phase::failed;
    });
    QString line = QLatin1Char('[') + QString::number(ended) + QLatin1Char('/') + QString::number(files.size())
                   + QLatin1Char(']');
    for (const FileProgress& file : files) {
        if (file.phase == Phase::running)
            line += QLatin1Char(' ') + plainLine(file);
    }
    const int limit = std::max(width - 1, 1);
    if (line.size() > limit)
        line = line.left(std::max(limit - 1, 0)) + QStringLiteral("…");
    return line;
}

void ProgressReporter::update(const QList<FileProgress>& files)
{
    if (m_style == Style::terminal) {
        const QString line = terminalLine(files, m_terminalWidth);
        if (line == m_lastTerminalLine)
            return;
        m_lastTerminalLine = line;
        m_write(QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
        return;
    }
    if (m_lastPlainLines.size() < files.size())
        m_lastPlainLines.resize(files.size());
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString line = plainLine(files[index]);
        if (line == m_lastPlainLines[index])
            continue;
        m_lastPlainLines[index] = line;
        m_write(line + QLatin1Char('\n'));
    }
}

void ProgressReporter::finish()
{
    if (m_style == Style::terminal && !m_lastTerminalLine.isEmpty())
        m_write(QStringLiteral("\r\x1b[K"));
    m_lastTerminalLine.clear();
}
