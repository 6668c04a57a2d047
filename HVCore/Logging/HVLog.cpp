/*
 * Turns a message and its source location into text on standard output and names the frames of
 * call stacks. The inline calls of the header end in writeLogEntry, which settles the switch if
 * needed, checks it, puts a date line in front after a long pause and only then builds the
 * message. Two flags shared with HVDebugLog steer this, and the time of the previous entry is kept
 * under a lock.
 */
#include "HVCore/Logging/HVLog.h"

#include "HVCore/Logging/HVDebugLog.h"
#include "HVCore/Text/StringExtensions.h"

#include <QDateTime>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <limits>
#include <mutex>

namespace HV::Internal {
// While this is false the inline calls do not return early, whatever isLoggingActive says, so the
// first entry reaches writeLogEntry and settles the switch there.
bool isLoggingDecided = false;
bool isLoggingActive = false;
} // namespace HV::Internal

namespace {

// Guards the time of the previous entry, nothing else.
std::recursive_mutex& timeLock()
{
    static std::recursive_mutex lock;
    return lock;
}
// Seconds since the epoch of the previous entry; the first entry of a run
// always gets a date line.
double s_lastEntryTime = -std::numeric_limits<double>::infinity();

double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The date line's fixed pattern, in the user's time zone.
QString dateLineText()
{
    // An ICU date format must not be used by two threads at once, so each thread makes its own. A
    // failed creation leaves null, and that thread then uses Qt's formatting.
    static thread_local std::unique_ptr<icu::SimpleDateFormat> formatter = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("yyyy-MM-dd HH:mm:ss"),
                                                            icu::Locale("en_US_POSIX"), status);
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!formatter)
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    icu::UnicodeString text;
    formatter->format(icu::Calendar::getNow(), text);
    // The buffer need not end in a null character, so the length is passed along.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Writes one text and its line feed as one piece, under the stream's lock.
void writeLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    flockfile(stdout);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    funlockfile(stdout);
}

// The demangled name in one line of backtrace_symbols: "module(name+0x12) [0x...]".
QString demangledFrame(const char* symbol)
{
    // For example "libfoo.so(_Z3foov+0x12) [0x7f]" becomes "libfoo.so(foo()+0x12) [0x7f]".
    const QString line = QString::fromLocal8Bit(symbol);
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype plus = line.indexOf(QLatin1Char('+'), open);
    const qsizetype close = line.indexOf(QLatin1Char(')'), open);
    // The line stays as it is when a mark is missing or no name precedes the offset, as in
    // "prog(+0x12)"; a missing ")" gives -1, which is below plus.
    if (open < 0 || plus < 0 || close < plus || plus == open + 1)
        return line;
    const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLocal8Bit();
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    if (status != 0 || !name)
        return line;
    const QString result = line.left(open + 1) + QString::fromUtf8(name) + line.mid(plus);
    // __cxa_demangle allocates the name with malloc, so it is released with free.
    std::free(name);
    return result;
}

} // namespace

QString HVLogLocation::methodName(const char* functionName)
{
    // clang spells the anonymous namespace "(anonymous namespace)"; it reads
    // as gcc's "{anonymous}", so that no "(" of it starts the arguments.
    const QString name = QString::fromUtf8(functionName).replace(QLatin1String("(anonymous namespace)"),
                                                                 QLatin1String("{anonymous}"));
    // The argument list starts at the first "(" outside template arguments,
    // unless it belongs to "operator()".
    int angleDepth = 0;
    qsizetype argumentsStart = -1;
    for (qsizetype index = 0; index < name.size(); ++index) {
        const QChar character = name.at(index);
        if (character == QLatin1Char('<')) {
            // The "<" of "operator<" and both of "operator<<" belong to the name; counted as
            // brackets, they would hide the argument list that follows.
            if (!name.left(index).endsWith(QLatin1String("operator")) && !name.left(index).endsWith(QLatin1String("operator<")))
                ++angleDepth;
        } else if (character == QLatin1Char('>')) {
            // The ">" of "->" closes no template argument list.
            if (angleDepth > 0 && !name.left(index).endsWith(QLatin1Char('-')))
                --angleDepth;
        } else if (character == QLatin1Char('(') && angleDepth == 0) {
            // In "A::operator()(int)" the first pair of parentheses is part of the name: the index
            // steps over it and the next "(" starts the arguments.
            if (name.left(index).endsWith(QLatin1String("operator")) && name.mid(index, 2) == QLatin1String("()")) {
                ++index;
                continue;
            }
            argumentsStart = index;
            break;
        }
    }
    QString head = argumentsStart >= 0 ? name.left(argumentsStart) : name;
    // The return type ends at the last blank outside template arguments.
    angleDepth = 0;
    // "void A::run(int)" arrives here as "void A::run"; the blank at index 4 sets the start to 5,
    // which leaves "A::run". The blank in "A::operator bool" is part of the name and does not move
    // the start.
    qsizetype nameStart = 0;
    for (qsizetype index = 0; index < head.size(); ++index) {
        const QChar character = head.at(index);
        if (character == QLatin1Char('<'))
            ++angleDepth;
        else if (character == QLatin1Char('>') && angleDepth > 0)
            --angleDepth;
        else if (character == QLatin1Char(' ') && angleDepth == 0 && !head.mid(index + 1).startsWith(QLatin1String("operator"))
                 && !head.left(index).endsWith(QLatin1String("operator")))
            nameStart = index + 1;
    }
    head = head.mid(nameStart);
    // A return type written as "char *name" leaves its "*" on the name.
    while (head.startsWith(QLatin1Char('*')) || head.startsWith(QLatin1Char('&')))
        head.remove(0, 1);
    return head.isEmpty() ? name : head;
}

HVLogLocation HVLogLocation::from(const std::source_location& location)
{
    return {methodName(location.function_name()), QString::fromUtf8(location.file_name()), int(location.line())};
}

QString HV::LogFormat::entry(const QString& message, const HVLogLocation& location, std::optional<int> wrappedToWidth,
                             int indentationLevel)
{
    QString text = message;
    // Wrapping comes before indenting, so the indent adds to the width: 80 characters at level 2
    // can give lines of 88.
    if (wrappedToWidth)
        text = HV::String::wrapped(text, *wrappedToWidth);
    if (indentationLevel > 0) {
        const QString indent(4 * indentationLevel, QLatin1Char(' '));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = HV::String::lines(text);
        for (QString& line : lines)
            line.prepend(indent);
        text = lines.join(QLatin1Char('\n'));
    }
    const QString file = location.file.section(QLatin1Char('/'), -1);
    return file + QLatin1Char(':') + QString::number(location.line) + QLatin1Char('.') + location.method
           + QStringLiteral(": ") + text;
}

void HV::Internal::writeLogEntry(const HVLogMessage& message, const HVLogLocation& location,
                                 std::optional<int> wrappedToWidth, int indentationLevel)
{
    if (!isLoggingDecided)
        HVDebugLog::decideLoggingIfNeeded();
    if (!isLoggingActive)
        return;
    const double entryTime = now();
    double lastEntryTime = 0;
    {
        // The lock covers just this read, so a message that is slow to build does not hold up
        // other threads.
        std::lock_guard lock(timeLock());
        lastEntryTime = s_lastEntryTime;
    }
    // The first entry compares with minus infinity and so passes the limit; a gap of exactly 60
    // seconds does not. The extra line feed leaves a blank line below the date.
    if (HV::LogFormat::needsDateLine(entryTime - lastEntryTime))
        writeLine(dateLineText() + QStringLiteral(":\n"));
    writeLine(HV::LogFormat::entry(message(), location, wrappedToWidth, indentationLevel));
    std::lock_guard lock(timeLock());
    // The time is read again after writing, so the next gap does not include the time spent
    // building this message.
    s_lastEntryTime = now();
}

void HVForceLog(const HVLogMessage& message, std::source_location location)
{
    HVForceLogAt(message, HVLogLocation::from(location));
}

void HVForceLogAt(const HVLogMessage& message, const HVLogLocation& location)
{
    const bool wasActive = HV::Internal::isLoggingActive;
    // writeLogEntry returns early while this flag is false, so it is raised for the one entry and
    // then put back.
    HV::Internal::isLoggingActive = true;
    HV::Internal::writeLogEntry(message, location, std::nullopt, 0);
    HV::Internal::isLoggingActive = wasActive;
}

void HVLogStacktrace(const HVLogMessage& message)
{
    // The stack is taken inside the callable, so it costs nothing while logging is off. The
    // entry's file, line and method are those of this call, not of the caller.
    HVLog([&] { return message() + QStringLiteral(": ") + HVStacktraceString(); });
}

QString HVStacktraceString()
{
    void* frames[128];
    // Deeper stacks lose their outermost frames beyond 128.
    const int count = backtrace(frames, 128);
    return HVStacktraceLines(std::vector<void*>(frames, frames + count)).join(QLatin1Char('\n'));
}

std::vector<void*> HVCaptureCallStack()
{
    // One slot more than the 128 of HVStacktraceString makes up for the own frame removed below.
    std::vector<void*> frames(129);
    const int count = backtrace(frames.data(), int(frames.size()));
    // Leave out this function's own frame.
    if (count <= 1)
        return {};
    frames.resize(size_t(count));
    frames.erase(frames.begin());
    return frames;
}

QStringList HVStacktraceLines(const std::vector<void*>& frames)
{
    QStringList lines;
    if (frames.empty())
        return lines;
    // Returns null when memory runs out; the result is then an empty list.
    char** symbols = backtrace_symbols(frames.data(), int(frames.size()));
    if (!symbols)
        return lines;
    lines.reserve(qsizetype(frames.size()));
    for (size_t index = 0; index < frames.size(); ++index)
        lines.append(demangledFrame(symbols[index]));
    std::free(symbols); // one block for the whole table
    return lines;
}
