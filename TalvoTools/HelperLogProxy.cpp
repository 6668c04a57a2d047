/*
 * Finds the debug flag beyond the first two arguments and flushes standard output.
 */
#include "TalvoTools/HelperLogProxy.h"

#include <QStringList>

#include <cstdio>

bool HelperLogProxy::isRequested(const QStringList& commandLine)
{
    return commandLine.mid(2).contains(QStringLiteral("--debug"));
}

void HelperLogProxy::flushLog()
{
    std::fflush(stdout);
}
