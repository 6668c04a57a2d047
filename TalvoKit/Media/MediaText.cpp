/*
 * Turns numbers, paths and byte counts into short texts, using std::to_chars and the C locale so
 * that the user's language settings do not change the digits. The functions stand alone, except
 * that path masking gets its name from the login lookup, which keeps its first answer for the life
 * of the process.
 */
#include "TalvoKit/Media/MediaText.h"

#include <QLocale>

#include <charconv>
#include <cmath>

#include <pwd.h>
#include <unistd.h>

namespace MediaText {

QString decimal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    // Left to the steps below, infinity would gain the whole-number ending and read "inf.0".
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString firstWord(const QString& text)
{
    const qsizetype space = text.indexOf(u' ');
    return space < 0 ? text : text.left(space);
}

QString loginName()
{
    // Looked up once: every description of a file masks it.
    static const QString name = [] {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr)
            return QString::fromLocal8Bit(entry->pw_name);
        return qEnvironmentVariable("USER");
    }();
    return name;
}

QString maskingUserName(const QString& path)
{
    const QString name = loginName();
    // An empty name would make the pattern "//" and mask every double slash.
    if (name.isEmpty())
        return path;
    QString result = path;
    result.replace(u'/' + name + u'/', QStringLiteral("/*USER*/"));
    return result;
}

QString fileSizeText(qint64 bytes)
{
    const QLocale c = QLocale::c();
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (std::llabs(bytes) < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000;
    int unit = 0;
    // The limit is 999.5 because KB are rounded to whole numbers: 999500 bytes would read "1000
    // KB", so they move up to 0.9995 and come out as "1 MB".
    while (std::fabs(value) >= 999.5 && unit < 5) {
        value /= 1000;
        ++unit;
    }
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    QString number = c.toString(value, 'f', decimals);
    // Only decimals lose their zeros; "120 KB" must keep its own.
    if (decimals > 0) {
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    return number + u' ' + QString::fromLatin1(units[unit]);
}

} // namespace MediaText
