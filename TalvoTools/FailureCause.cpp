#include "TalvoTools/FailureCause.h"

#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "Spawnery/TaskOutput.h"

#include "HVCore/Foundation/RegularFileReading.h"

#include <QFileInfo>

namespace {

std::optional<QString>& notedCause()
{
    static std::optional<QString> cause;
    return cause;
}

} // namespace

QString FailureCause::unreadableInput(const QString& path, const QString& readerReason)
{
    const QFileInfo file(path);
    const QString name = QStringLiteral("“") + file.fileName() + QStringLiteral("”");
    if (!file.exists())
        return QStringLiteral("The file ") + name + QStringLiteral(" does not exist.");
    if (file.isFile() && file.size() == 0)
        return QStringLiteral("The file ") + name + QStringLiteral(" is empty.");
    // The reader's first line says where it stopped; the rest repeats it.
    QString reason = readerReason.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return QStringLiteral("The file ") + name + QStringLiteral(" is damaged or of no known kind")
           + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) + QLatin1Char('.');
}

void FailureCause::reportUnreadableInput(const QString& path, const QString& readerReason)
{
    TalvoToolsConversion::printCustomError(unreadableInput(path, readerReason));
}

QString FailureCause::writeCause(const QString& path, const QString& reason)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return QStringLiteral("the destination folder no longer exists");
    return reason;
}

QString FailureCause::writeFailure(const QString& failure, const QString& path, const QString& reason)
{
    if (std::optional<QString> known = knownCause(reason))
        return *known;
    if (reason.isEmpty())
        return failure + QLatin1Char('.');
    return failure + QStringLiteral(": ") + writeCause(path, reason) + QLatin1Char('.');
}

std::optional<QString> FailureCause::knownCause(const QString& text)
{
    return TaskOutput::customErrorMessage(text);
}

void FailureCause::noteLine(const QString& line)
{
    // Only what speaks of the destination's volume: other known texts ("No
    // such file or directory") also appear in lines of no failure.
    if (line.contains(QLatin1String("No space left on device")) || line.contains(QLatin1String("File too large")))
        notedCause() = knownCause(line);
}

void FailureCause::note(const QString& cause)
{
    notedCause() = cause;
}

std::optional<QString> FailureCause::message(std::exception_ptr failure)
{
    // A file refused before it was read says so in its own words.
    try {
        std::rethrow_exception(failure);
    } catch (const HV::RegularFileReading::Error& refusal) {
        return refusal.errorDescription();
    } catch (...) {
    }
    if (std::optional<QString> own = knownCause(PrintedForms::error(failure)))
        return own;
    if (notedCause())
        return notedCause();
    // Else the failure's own words, where its description is an identifier.
    try {
        std::rethrow_exception(failure);
    } catch (const HVError& error) {
        return error.failureReason();
    } catch (...) {
    }
    return std::nullopt;
}

void FailureCause::reset()
{
    notedCause().reset();
}
