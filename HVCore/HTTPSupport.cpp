/*
 * Prepares HTTP header fields and call stacks for display. Header text goes through
 * maskedHeaderValue, which chooses the masking by field name and leaves the values of other fields
 * as they are. Stack handling is split in two: captureCallStack collects bare addresses, and
 * callStackSymbols turns them into readable lines when these are wanted.
 */
#include "HVCore/HTTPSupport.h"

#include <QUrl>

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace HV::HTTPSupport {

QString maskedCookieList(const QString& cookies)
{
    // Keeps the separators exactly, so that "b=2; c=3;a=1" shows as
    // "b=<masked>; c=<masked>;a=<masked>".
    QStringList parts = cookies.split(QLatin1Char(';'));
    for (QString& part : parts) {
        // The first '=' ends the name, so "a=b=c" keeps only "a=". A part without one has no name
        // to keep and is masked whole, while a blank part, such as that after a trailing
        // semicolon, stays.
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
    // The cut at the first semicolon comes before the search for '=', so that in "flag; Path=/"
    // the '=' of Path is not taken for the cookie's. "id=7; Path=/" splits into "id=7" and ";
    // Path=/", and only the 7 is replaced.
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

std::vector<void*> captureCallStack()
{
    // Holds up to 128 frames, innermost first; deeper ones are cut off. The vector is then shrunk
    // to the number filled in.
    std::vector<void*> frames(128);
    const int count = backtrace(frames.data(), int(frames.size()));
    frames.resize(size_t(std::max(count, 0)));
    return frames;
}

QStringList callStackSymbols(const std::vector<void*>& frames)
{
    const int count = int(frames.size());
    // backtrace_symbols allocates the pointers and their strings as one block, so a single free()
    // releases them all; the strings must not be freed one by one.
    std::unique_ptr<char*, decltype(&std::free)> symbols(
        backtrace_symbols(const_cast<void* const*>(frames.data()), count), &std::free);
    QStringList lines;
    if (!symbols)
        return lines;
    for (int index = 0; index < count; ++index) {
        // The glibc form is "module(mangled+offset) [address]".
        const QString line = QString::fromLocal8Bit(symbols.get()[index]);
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
        QString function;
        // A name exists only if something stands between "(" and "+": "libx.so(_Z3barv+0x1c)"
        // gives "bar()", while "libx.so(+0x1c)" has none and the whole line is shown. A name that
        // does not demangle, such as that of a C function, is kept as it is.
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
            int status = 0;
            std::unique_ptr<char, decltype(&std::free)> demangled(
                abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
            function = status == 0 && demangled ? QString::fromLocal8Bit(demangled.get())
                                                 : QString::fromLocal8Bit(mangled);
        }
        const QString module = line.left(open >= 0 ? open : line.size()).section(QLatin1Char('/'), -1);
        lines.append(QString::number(index) + QLatin1Char(' ') + module + QLatin1Char(' ')
                     + (function.isEmpty() ? line : function));
    }
    return lines;
}

} // namespace HV::HTTPSupport
