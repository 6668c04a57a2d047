#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace HV::DesktopProgram {

// Runs one of the desktop's programs (an opener, a launcher) with its
// argument list, outside the conversions' queue and unlogged, and hands back
// why it failed ("exit status 3: …", or why it could not start); none when
// it ended with status 0.
QCoro::Task<std::optional<QString>> run(QString program, QStringList arguments);

} // namespace HV::DesktopProgram
