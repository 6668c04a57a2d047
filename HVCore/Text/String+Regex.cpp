#include "HVCore/Text/String+Regex.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QTextBoundaryFinder>

namespace HV::Regex {

QRegularExpression applying(const QRegularExpression& expression, String::RegexOptions options)
{
    QRegularExpression::PatternOptions patternOptions = expression.patternOptions();
    patternOptions.setFlag(QRegularExpression::CaseInsensitiveOption,
                           options.testFlag(String::RegexOption::caseless));
    patternOptions.setFlag(QRegularExpression::DotMatchesEverythingOption,
                           options.testFlag(String::RegexOption::multiline));
    patternOptions.setFlag(QRegularExpression::InvertedGreedinessOption,
                           options.testFlag(String::RegexOption::notGreedy));
    QRegularExpression result = expression;
    result.setPatternOptions(patternOptions);
    return result;
}

QRegularExpression make(const QString& pattern, String::RegexOptions options)
{
    QRegularExpression expression =
        applying(QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), options);
    if (!expression.isValid()) {
        HVFatalError(QStringLiteral("The pattern ") + pattern + QStringLiteral(" cannot be compiled: ")
                     + expression.errorString() + QStringLiteral(" (at offset ")
                     + QString::number(expression.patternErrorOffset()) + QStringLiteral(")."));
    }
    return expression;
}

} // namespace HV::Regex

namespace HV::String {

namespace {

// One match found by a Search: where it lies in the searched text and the
// engine's match for reading captures.
struct Match
{
    qsizetype start = 0;
    qsizetype end = 0;
    QRegularExpressionMatch match;
};

// Searches one text for matches that start and end between user-perceived
// characters. Texts without combining code units skip the character
// analysis: every position in them is a boundary.
class Search final
{
public:
    explicit Search(const QString& text) : m_text(text)
    {
        const bool simple = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x300; });
        if (!simple)
            m_finder.emplace(QTextBoundaryFinder::Grapheme, text);
    }

    // The first match at or after `from`, searched in the text from `from`
    // on, as if the text before it did not exist.
    std::optional<Match> first(const QRegularExpression& expression, qsizetype from)
    {
        const QStringView remaining = QStringView(m_text).mid(from);
        qsizetype offset = 0;
        while (offset <= remaining.size()) {
            QRegularExpressionMatch match = expression.match(remaining, offset);
            if (!match.hasMatch())
                return std::nullopt;
            const qsizetype start = from + match.capturedStart();
            const qsizetype end = from + match.capturedEnd();
            if (isBoundary(start) && isBoundary(end))
                return Match {start, end, match};
            offset = nextBoundary(start) - from;
        }
        return std::nullopt;
    }

    // The next character boundary after the position (the text's end at most).
    qsizetype nextBoundary(qsizetype position)
    {
        if (position >= m_text.size())
            return m_text.size() + 1;
        if (!m_finder)
            return position + 1;
        m_finder->setPosition(position);
        const qsizetype next = m_finder->toNextBoundary();
        return next < 0 ? m_text.size() : next;
    }

private:
    bool isBoundary(qsizetype position)
    {
        if (!m_finder || position <= 0 || position >= m_text.size())
            return true;
        // A line break written as CR LF may be matched in halves.
        if (m_text[position - 1] == QLatin1Char('\r') && m_text[position] == QLatin1Char('\n'))
            return true;
        m_finder->setPosition(position);
        return m_finder->isAtBoundary();
    }

    const QString& m_text;
    std::optional<QTextBoundaryFinder> m_finder;
};

std::optional<QString> capturedText(const QRegularExpressionMatch& match, const CaptureSelector& capture)
{
    return std::visit(
        [&](const auto& selector) -> std::optional<QString> {
            if (match.capturedStart(selector) < 0)
                return std::nullopt;
            return match.captured(selector);
        },
        capture.capture());
}

// Calls `use` for every successive non-empty match; empty matches are passed
// over one character at a time.
template<typename Use>
void forEachMatch(const QString& text, const QRegularExpression& expression, Use use)
{
    Search search(text);
    qsizetype from = 0;
    while (from <= text.size()) {
        const auto match = search.first(expression, from);
        if (!match)
            return;
        if (match->end == match->start) {
            from = search.nextBoundary(match->start);
            continue;
        }
        use(*match);
        from = match->end;
    }
}

} // namespace

bool matches(const QString& text, const QRegularExpression& expression)
{
    return Search(text).first(expression, 0).has_value();
}

std::optional<QString> firstOccurrence(const QString& text, const QRegularExpression& expression)
{
    const auto match = Search(text).first(expression, 0);
    if (!match)
        return std::nullopt;
    return text.mid(match->start, match->end - match->start);
}

std::optional<QString> firstOccurrenceOfAny(const QString& text, const QList<QRegularExpression>& expressions)
{
    for (const QRegularExpression& expression : expressions) {
        if (auto occurrence = firstOccurrence(text, expression))
            return occurrence;
    }
    return std::nullopt;
}

QStringList allOccurrences(const QString& text, const QRegularExpression& expression)
{
    QStringList result;
    forEachMatch(text, expression,
                 [&](const Match& match) { result.append(text.mid(match.start, match.end - match.start)); });
    return result;
}

QStringList allOccurrences(const QString& text, const QString& pattern, RegexOptions options)
{
    return allOccurrences(text, Regex::make(pattern, options));
}

std::optional<QString> value(const QString& text, const CaptureSelector& capture,
                             const QRegularExpression& expression)
{
    const auto match = Search(text).first(expression, 0);
    if (!match)
        return std::nullopt;
    return capturedText(match->match, capture);
}

std::optional<QString> value(const QString& text, const CaptureSelector& capture,
                             const QList<QRegularExpression>& expressions)
{
    for (const QRegularExpression& expression : expressions) {
        if (auto found = value(text, capture, expression))
            return found;
    }
    return std::nullopt;
}

QStringList allValues(const QString& text, const CaptureSelector& capture, const QRegularExpression& expression)
{
    QStringList result;
    for (const QString& occurrence : allOccurrences(text, expression)) {
        if (auto found = value(occurrence, capture, expression))
            result.append(*found);
    }
    return result;
}

QHash<QString, QString> allVariablePairs(const QString& text, const QRegularExpression& expression)
{
    QHash<QString, QString> pairs;
    forEachMatch(text, expression, [&](const Match& match) {
        pairs.insert(match.match.captured(QStringLiteral("VARNAME")), match.match.captured(QStringLiteral("VARVALUE")));
    });
    return pairs;
}

QStringList components(const QString& text, const QRegularExpression& separator)
{
    QStringList pieces;
    Search search(text);
    qsizetype from = 0;
    while (from <= text.size()) {
        const auto match = search.first(separator, from);
        if (!match)
            break;
        if (match->end == match->start) {
            HVFatalError(QStringLiteral("The supplied regex ") + separator.pattern()
                         + QStringLiteral(" for components(separatedByRegex:) is infinite."));
        }
        pieces.append(text.mid(from, match->start - from));
        from = match->end;
    }
    if (pieces.isEmpty())
        return {text};
    if (from < text.size())
        pieces.append(text.mid(from));
    return pieces;
}

QString replacingOccurrences(const QString& text, const QRegularExpression& expression, const QString& replacement)
{
    if (matches(replacement, expression))
        HVFatalError(QStringLiteral("Replacement matches the regex. This would lead to infinite loop."));
    QString result = text;
    std::optional<QString> matched = firstOccurrence(result, expression);
    while (matched) {
        if (matched->isEmpty()) {
            HVFatalError(QStringLiteral("Supplied regex ") + expression.pattern()
                         + QStringLiteral(" is infinite - matches an empty string."));
        }
        result.replace(*matched, replacement);
        matched = firstOccurrence(result, expression);
    }
    return result;
}

} // namespace HV::String
