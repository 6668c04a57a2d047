/*
 * Formats conversion progress as text and hands it to the write callback given at construction.
 * set() stores a file's state and keeps the ended count, the running set and the changed set in
 * step with it; flush() turns these into output and drops what would repeat the last output. The
 * terminal style builds one line from the counts and the running files, while the plain style
 * visits just the changed files.
 */
#include "Talvo_4/CommandLine/ProgressReporter.h"

#include "Talvo_4/CommandLine/PrintedText.h"

#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    case Phase::madeSmaller:
        return text("Done, made smaller");
    case Phase::failed:
        return text("Failed");
    case Phase::cancelled:
        return text("Cancelled");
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
    // Comes before the clamp because NaN passes through std::clamp, and converting it to int is
    // undefined. Rounding down keeps 100 for a complete fraction: 0.999 gives 99.
    if (!std::isfinite(fraction))
        return 0;
    return int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
}

QString ProgressReporter::plainLine(const FileProgress& file)
{
    // The name is escaped here, before fittedLine() measures the line, so the width limit counts
    // the escapes too.
    return PrintedText::escaped(file.name) + QStringLiteral(": ") + phaseText(file);
}

// Failed and cancelled files count as ended, so the count can reach the total without every file
// succeeding.
bool ProgressReporter::hasEnded(const FileProgress& file)
{
    return file.phase == FileProgress::Phase::finished || file.phase == FileProgress::Phase::madeSmaller
           || file.phase == FileProgress::Phase::failed || file.phase == FileProgress::Phase::cancelled;
}

QString ProgressReporter::fittedLine(qsizetype ended, qsizetype total, const std::function<const FileProgress*()>& next,
                                     int width)
{
    QString line = QLatin1Char('[') + QString::number(ended) + QLatin1Char('/') + QString::number(total)
                   + QLatin1Char(']');
    const int limit = std::max(width - 1, 1);
    // The files past the width would be cut off anyway.
    while (line.size() <= limit) {
        const FileProgress* const file = next();
        if (!file)
            break;
        line += QLatin1Char(' ') + plainLine(*file);
    }
    // With width 20 the limit is 19: "[1/3] a.mov: 42%" has 16 characters, adding " b.mov: 7%"
    // makes 26, and the cut leaves 18 plus the ellipsis.
    if (line.size() > limit)
        line = line.left(std::max(limit - 1, 0)) + QStringLiteral("…");
    return line;
}

QString ProgressReporter::terminalLine(const QList<FileProgress>& files, int width)
{
    const auto ended = std::count_if(files.cbegin(), files.cend(), hasEnded);
    auto position = files.cbegin();
    return fittedLine(ended, files.size(), [&]() -> const FileProgress* {
        position = std::find_if(position, files.cend(),
                                [](const FileProgress& file) { return file.phase == FileProgress::Phase::running; });
        return position == files.cend() ? nullptr : &*position++;
    }, width);
}

void ProgressReporter::set(qsizetype index, const FileProgress& file)
{
    if (index < 0)
        return;
    // Skipped places become unnamed waiting files and count in the total: index 2 on an empty list
    // gives three files.
    if (m_files.size() <= index) {
        // A new file counts as waiting until told otherwise.
        m_files.resize(index + 1);
        m_lastPlainLines.resize(index + 1);
    }
    FileProgress& known = m_files[index];
    // Must run before the stored state is overwritten: running to finished adds 1, finished to
    // finished adds 0.
    m_ended += qsizetype(hasEnded(file)) - qsizetype(hasEnded(known));
    if (file.phase == FileProgress::Phase::running)
        m_running.insert(index);
    else
        m_running.erase(index);
    known = file;
    m_changed.insert(index);
}

void ProgressReporter::flush()
{
    if (m_style == Style::terminal) {
        m_changed.clear();
        auto position = m_running.cbegin();
        const QString line = fittedLine(m_ended, m_files.size(), [&]() -> const FileProgress* {
            return position == m_running.cend() ? nullptr : &m_files[*position++];
        }, m_terminalWidth);
        if (line == m_lastTerminalLine)
            return;
        m_lastTerminalLine = line;
        // The carriage return goes back to the line's start, and the escape sequence erases what a
        // longer earlier line left behind.
        m_write(QStringLiteral("\r") + line + QStringLiteral("\x1b[K"));
        return;
    }
    const std::set<qsizetype> changed = std::exchange(m_changed, {});
    for (const qsizetype index : changed) {
        const QString line = plainLine(m_files[index]);
        // Progress from 0.421 to 0.428 stays at 42%, so nothing is written.
        if (line == m_lastPlainLines[index])
            continue;
        m_lastPlainLines[index] = line;
        m_write(line + QLatin1Char('\n'));
    }
}

void ProgressReporter::update(const QList<FileProgress>& files)
{
    for (qsizetype index = 0; index < files.size(); ++index)
        set(index, files[index]);
    flush();
}

void ProgressReporter::finish()
{
    if (m_style == Style::terminal && !m_lastTerminalLine.isEmpty())
        m_write(QStringLiteral("\r\x1b[K"));
    // Forgetting the line makes the next flush() draw it again even if its text is the same.
    m_lastTerminalLine.clear();
}
