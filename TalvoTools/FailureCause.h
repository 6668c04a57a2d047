#pragma once

#include <QString>

#include <exception>
#include <optional>

// The cause of a failed action in the user's words, sent as the action's
// "CE: " line: the application shows it in place of the error's identifier.
// Causes the FFmpeg road knows (a full destination, a file too large for its
// volume, a file moved or denied) use its sentences.
namespace FailureCause {

// Why a file given as input cannot be read: "The file “name” does not
// exist." when it is gone, "The file “name” is empty." for a file of no
// bytes, else "The file “name” is damaged or of no known kind."
QString unreadableInput(const QString& path);
// Sends unreadableInput() as the action's message; the reader's own words
// (a library's, naming its source files and functions) go to the log only.
void reportUnreadableInput(const QString& path, const QString& readerReason);
// Why a picture whose data is missing or ends early cannot be converted:
// "The file “name” is damaged: " and the damage, with a full stop.
QString damagedInput(const QString& path, const QString& damage);
// Sends damagedInput() as the action's message, the reader's words to the
// log.
void reportDamagedInput(const QString& path, const QString& damage, const QString& readerReason);

// Why a file could not be written to the path, in words: "the destination
// folder no longer exists" when its folder is gone, else the system's or
// the library's reason.
QString writeCause(const QString& path, const QString& reason);
// The message of a failed write of the path: the sentence of a known cause
// that the reason names ("No free disk space."), as every writer gives it,
// else `failure` ("The PDF document “a.pdf” couldn’t be written"), a colon,
// writeCause() and a full stop (`failure` and a full stop without a reason).
QString writeFailure(const QString& failure, const QString& path, const QString& reason);

// The sentence for a known cause that the text names ("No space left on
// device" gives "No free disk space."); none for any other text.
std::optional<QString> knownCause(const QString& text);

// Looks at a line the helper writes: a line that names a full or too small
// destination (a child's output, a failed write) is kept as the run's cause.
void noteLine(const QString& line);
// Keeps a cause found on the way (a library of the helper's own that cannot
// be loaded) as the run's.
void note(const QString& cause);
// The message of a failed run: the failure's own known cause, else the one
// a line named, else the failure's reason in words (a plain HVError's
// sentence); none when none of them names one.
std::optional<QString> message(std::exception_ptr failure);
// Forgets the cause a line named (for tests).
void reset();

} // namespace FailureCause
