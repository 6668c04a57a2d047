#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

namespace HV {

// Runs a program through the process runner (its own task, waiting in no
// queue) and gives all it wrote to its standard output, once it has ended:
// the output's lines, cut at their line ends before they are decoded (so a
// character split between two reads stays whole), joined with "\n". A
// program that writes nothing gives ""; one that cannot start gives "" and
// a log line. Awaited on the main thread; nothing blocks meanwhile.
QCoro::Task<QString> launchAndReadAllData(QUrl program, QStringList arguments);

} // namespace HV
