#include "TalvoTools/HelperOutput.h"

#include "TalvoTools/FailureCause.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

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
    const QString line = TalvoToolsConversion::asOneLine(text);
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
