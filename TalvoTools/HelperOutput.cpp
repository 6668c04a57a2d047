#include "TalvoTools/HelperOutput.h"

#include "TalvoTools/FailureCause.h"

#include <cstdio>
#include <utility>

namespace {

HelperOutput::LineWriter& lineWriter()
{
    static HelperOutput::LineWriter writer;
    return writer;
}

} // namespace

void HelperOutput::writeLine(const QString& text)
{
    // A line for the log, read by people alone: a line break in it (of a
    // file's name) is a mark, so that it stays one line.
    QString line = text;
    line.replace(QLatin1Char('\n'), QChar(u'\u23CE'));
    line.replace(QLatin1Char('\r'), QChar(u'\u23CE'));
    FailureCause::noteLine(line);
    if (lineWriter()) {
        lineWriter()(line);
        return;
    }
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    flockfile(stdout);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    funlockfile(stdout);
}

void HelperOutput::flush()
{
    std::fflush(stdout);
}

HelperOutput::LineWriter HelperOutput::setLineWriter(LineWriter writer)
{
    return std::exchange(lineWriter(), std::move(writer));
}
