#include "HVCore/System/ProcessStatus.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

std::optional<ProcessStatus> ProcessStatus::of(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may itself hold spaces and
    // parentheses; the fields after it are state, parent and group.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return std::nullopt;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields.at(0).isEmpty())
        return std::nullopt;
    ProcessStatus status;
    status.state = fields.at(0).at(0);
    status.parent = fields.at(1).toLongLong();
    status.group = fields.at(2).toLongLong();
    return status;
}
