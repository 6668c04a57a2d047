#include "HVCore/System/SystemRelease.h"

#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>

namespace SystemRelease {

namespace {

// A value as os-release(5) writes it: plain, or in double or single quotes,
// inside which a backslash keeps the next character as it is.
QString unquoted(const QString& value)
{
    if (value.size() < 2 || (value.front() != u'"' && value.front() != u'\'') || value.back() != value.front())
        return value;
    QString result;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype index = 0; index < inner.size(); ++index) {
        if (inner.at(index) == u'\\' && index + 1 < inner.size())
            ++index;
        result.append(inner.at(index));
    }
    return result;
}

} // namespace

std::optional<QString> field(const QString& name, const QStringList& files)
{
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QString prefix = name + u'=';
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(prefix))
                return unquoted(line.mid(prefix.size()));
        }
        // The first file that reads is the system's; the second stands in
        // only for a missing first.
        return std::nullopt;
    }
    return std::nullopt;
}

QString versionText(const QStringList& files, const QString& debianVersion)
{
    const std::optional<QString> identifier = field(QStringLiteral("VERSION_ID"), files);
    const QString release = identifier && !identifier->isEmpty() ? *identifier : QSysInfo::productVersion();
    QFile file(debianVersion);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return release;
    const QString point = QString::fromUtf8(file.readLine()).trimmed();
    static const QRegularExpression number(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (number.match(point).hasMatch() && point.startsWith(release + u'.'))
        return point;
    return release;
}

} // namespace SystemRelease
