#pragma once

#include <QFlags>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace HV::String {

// Regular-expression settings. A clear bit turns its setting off.
enum class RegexOption {
    caseless = 1,  // letters match regardless of case
    notGreedy = 2, // repetitions are lazy
    multiline = 4, // "." also matches line breaks ("^" and "$" keep their meaning)
    all = 7,
};
Q_DECLARE_FLAGS(RegexOptions, RegexOption)

// Chooses one capture of a match: by name ("char") or by number (0 is the
// whole match).
class CaptureSelector final
{
public:
    CaptureSelector(const char* name) : m_capture(QString::fromUtf8(name)) {}
    CaptureSelector(QString name) : m_capture(std::move(name)) {}
    CaptureSelector(int number) : m_capture(number) {}

    const std::variant<int, QString>& capture() const { return m_capture; }

private:
    std::variant<int, QString> m_capture;
};

} // namespace HV::String

Q_DECLARE_OPERATORS_FOR_FLAGS(HV::String::RegexOptions)

namespace HV::Regex {

// A copy of the expression with case sensitivity, dot behaviour and
// repetition behaviour each set from its bit.
QRegularExpression applying(const QRegularExpression& expression, String::RegexOptions options);

// Compiles the pattern with the options. Patterns are constants of the
// calling code: one that does not compile stops the process.
QRegularExpression make(const QString& pattern, String::RegexOptions options = {});

} // namespace HV::Regex

// Text operations over regular expressions. Matches start and end between
// user-perceived characters; "first match" is always a search anywhere in
// the text. Successive matches never overlap: each search runs on the text
// after the end of the previous match.
namespace HV::String {

// Whether the expression matches anywhere in the text.
bool matches(const QString& text, const QRegularExpression& expression);

// The text of the first match.
std::optional<QString> firstOccurrence(const QString& text, const QRegularExpression& expression);

// The first match of the first expression in the list that has one.
std::optional<QString> firstOccurrenceOfAny(const QString& text, const QList<QRegularExpression>& expressions);

// The texts of all successive matches. Empty matches are passed over.
QStringList allOccurrences(const QString& text, const QRegularExpression& expression);
QStringList allOccurrences(const QString& text, const QString& pattern, RegexOptions options);

// The chosen capture of the first match; absent also when the match did not
// set that capture.
std::optional<QString> value(const QString& text, const CaptureSelector& capture,
                             const QRegularExpression& expression);

// The expressions in order; the first that gives a value wins.
std::optional<QString> value(const QString& text, const CaptureSelector& capture,
                             const QList<QRegularExpression>& expressions);

// The chosen capture of every match, each taken from the matched text alone.
QStringList allValues(const QString& text, const CaptureSelector& capture, const QRegularExpression& expression);

// Name/value pairs from the captures named VARNAME and VARVALUE of every
// match; a later pair replaces an earlier one of the same name.
QHash<QString, QString> allVariablePairs(const QString& text, const QRegularExpression& expression);

// The pieces between matches. No match gives the whole text; a trailing
// separator gives no empty last piece. An expression that matches the empty
// text stops the process.
QStringList components(const QString& text, const QRegularExpression& separator);

// The text with every match replaced by the literal replacement, pass after
// pass until nothing matches. A replacement that itself matches, or an
// expression that matches the empty text, stops the process.
QString replacingOccurrences(const QString& text, const QRegularExpression& expression, const QString& replacement);

} // namespace HV::String
