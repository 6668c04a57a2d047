/*
 * Finds the words that tell a user why an action failed. Some functions build or print a sentence
 * about an input or output file; message() picks the cause for a caught exception. Between them
 * stands one process-wide noted cause, which noteLine() and note() overwrite, message() falls back
 * on and reset() clears.
 */
#include "TalvoTools/FailureCause.h"

#include "TalvoTools/HelperOutput.h"
#include "TalvoTools/PrintedForms.h"

#include "TalvoKit/Arguments/Helper/TalvoToolsConversion.h"

#include "Spawnery/TaskOutput.h"

#include "HVCore/Foundation/RegularFileReading.h"

#include <QFileInfo>

#include <typeinfo>

namespace {

std::optional<QString>& notedCause()
{
    static std::optional<QString> cause;
    return cause;
}

} // namespace

QString FailureCause::unreadableInput(const QString& path)
{
    const QFileInfo file(path);
    const QString name = QStringLiteral("“") + file.fileName() + QStringLiteral("”");
    // Existence is tested first because a missing file also has size 0. The isFile() test keeps a
    // folder from being called empty.
    if (!file.exists())
        return QStringLiteral("The file ") + name + QStringLiteral(" does not exist.");
    if (file.isFile() && file.size() == 0)
        return QStringLiteral("The file ") + name + QStringLiteral(" is empty.");
    return QStringLiteral("The file ") + name + QStringLiteral(" is damaged or of no known kind.");
}

void FailureCause::reportUnreadableInput(const QString& path, const QString& readerReason)
{
    if (!readerReason.isEmpty())
        HelperOutput::writeLine(QStringLiteral("The reader of ") + path + QStringLiteral(" says: ") + readerReason);
    TalvoToolsConversion::printCustomError(unreadableInput(path));
}

QString FailureCause::damagedInput(const QString& path, const QString& damage)
{
    return QStringLiteral("The file “") + QFileInfo(path).fileName() + QStringLiteral("” is damaged: ") + damage
           + QLatin1Char('.');
}

void FailureCause::reportDamagedInput(const QString& path, const QString& damage, const QString& readerReason)
{
    if (!readerReason.isEmpty())
        HelperOutput::writeLine(QStringLiteral("The reader of ") + path + QStringLiteral(" says: ") + readerReason);
    TalvoToolsConversion::printCustomError(damagedInput(path, damage));
}

QString FailureCause::writeCause(const QString& path, const QString& reason)
{
    // A missing parent folder outranks the given reason: for "/out/a.pdf" it is "/out" that is
    // looked at.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return QStringLiteral("the destination folder no longer exists");
    return reason;
}

QString FailureCause::writeFailure(const QString& failure, const QString& path, const QString& reason)
{
    // A reason that knownCause() recognises replaces the whole sentence. Otherwise "Cannot write"
    // with the reason "disk error" gives "Cannot write: disk error." while the folder exists.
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

// Tries the sources in order and returns the first that has words. The failure must not be null,
// since it is rethrown to find its type.
std::optional<QString> FailureCause::message(std::exception_ptr failure)
{
    // A file refused before it was read says so in its own words.
    try {
        std::rethrow_exception(failure);
    } catch (const HV::RegularFileReading::Error& refusal) {
        return refusal.errorDescription();
    } catch (...) {
    }
    // The exception's own printed form comes before the noted cause, so an earlier line cannot
    // hide a cause the failure itself names.
    if (std::optional<QString> own = knownCause(PrintedForms::error(failure)))
        return own;
    if (notedCause())
        return notedCause();
    // Else the failure's own words, where its description is an identifier;
    // a plain error of the helper's is a sentence of its own (an identifier
    // has no blank).
    try {
        std::rethrow_exception(failure);
    } catch (const HVError& error) {
        if (std::optional<QString> reason = error.failureReason())
            return reason;
        // typeid demands HVError itself, so a derived class does not pass. Trimming keeps blanks
        // at the ends from counting: " badInput " is still an identifier.
        if (typeid(error) == typeid(HVError) && error.errorDescription().trimmed().contains(QLatin1Char(' ')))
            return error.errorDescription();
    } catch (...) {
    }
    // With no cause found, run() prints just its "Failed to run" line.
    return std::nullopt;
}

void FailureCause::reset()
{
    notedCause().reset();
}
