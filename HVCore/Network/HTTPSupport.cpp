/*
 * Builds log text for header fields with secrets replaced by maskText. describeHeaderFields passes
 * each pair through maskedHeaderValue, which picks the treatment by field name and leaves the
 * cookie formats to their own helpers. The functions work on copies, so the real header values
 * stay as they are.
 */
#include "HVCore/Network/HTTPSupport.h"

#include <QUrl>


namespace HV::HTTPSupport {

QString maskedCookieList(const QString& cookies)
{
    // Keeps the separators exactly, so that "b=2; c=3;a=1" shows as
    // "b=<masked>; c=<masked>;a=<masked>".
    QStringList parts = cookies.split(QLatin1Char(';'));
    for (QString& part : parts) {
        // The first '=' ends the name, so a value that itself holds '=' is hidden whole: "a=b=c"
        // becomes "a=<masked>". A part without '=' may be a bare value and is masked entirely,
        // while a blank part, as after a closing ';', stays blank.
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals >= 0)
            part = part.left(equals + 1) + QLatin1String(maskText);
        else if (!part.trimmed().isEmpty())
            part = QLatin1String(maskText);
    }
    return parts.join(QLatin1Char(';'));
}

namespace {

// One cookie-setting line: the cookie's value is masked, its attributes stay.
QString maskedSetCookieLine(const QString& line)
{
    // For "id=7; Path=/" the semicolon is at 4, the pair is "id=7" and the attributes are ";
    // Path=/", giving "id=<masked>; Path=/".
    const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
    const QString pair = semicolon >= 0 ? line.left(semicolon) : line;
    const QString attributes = semicolon >= 0 ? line.mid(semicolon) : QString();
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    const QString masked = equals >= 0 ? pair.left(equals + 1) + QLatin1String(maskText) : QLatin1String(maskText);
    return masked + attributes;
}

} // namespace

QString maskedHeaderValue(const QString& name, const QString& value)
{
    if (name.compare(QLatin1String("Cookie"), Qt::CaseInsensitive) == 0)
        return maskedCookieList(value);
    if (name.compare(QLatin1String("Set-Cookie"), Qt::CaseInsensitive) == 0) {
        // Several cookie-setting fields arrive joined by line feeds.
        QStringList lines = value.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = maskedSetCookieLine(line);
        return lines.join(QLatin1Char('\n'));
    }
    // The whole value goes, the scheme word included.
    if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Proxy-Authorization"), Qt::CaseInsensitive) == 0)
        return QLatin1String(maskText);
    return value;
}

QString describeHeaderFields(const QList<QPair<QString, QString>>& fields)
{
    if (fields.isEmpty())
        return QStringLiteral("[:]");
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts.append(QLatin1Char('"') + name + QStringLiteral("\": \"") + maskedHeaderValue(name, value)
                     + QLatin1Char('"'));
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace HV::HTTPSupport
