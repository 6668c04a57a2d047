/*
 * Reads and writes dates in one pattern through ICU's SimpleDateFormat, with a regular expression
 * built from the same pattern as a gate before the parser. The constructor builds both once;
 * date() matches the expression first and then parses, while text() goes straight to the
 * formatter. Formatting and parsing change state inside the ICU object, so both const methods take
 * the same mutex around it.
 */
#include "TalvoKit/Metadata/MetadataDateFormatter.h"

#include "HVCore/Logging/HVFatalError.h"

#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

// Both types hold UTF-16, so the units are copied unchanged, and the length counts units, not
// characters.
icu::UnicodeString unicodeString(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// The shape of the texts a pattern reads, as a regular expression: ICU's
// parser accepts a text that lacks a trailing literal, which must not read.
QRegularExpression shape(const QString& pattern)
{
    // The pattern "yyyy:MM:dd" becomes ^\d+\:\d{1,2}\:\d{1,2}$, which turns down "2024:05".
    QString expression = QStringLiteral("^");
    for (qsizetype index = 0; index < pattern.size();) {
        const QChar character = pattern[index];
        if (character == u'\'') {
            const qsizetype end = pattern.indexOf(u'\'', index + 1);
            // Without a closing quote the literal takes the rest of the pattern, and the loop
            // still ends.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            expression += QRegularExpression::escape(pattern.mid(index + 1, stop - index - 1));
            index = stop + 1;
            continue;
        }
        qsizetype run = index;
        // A run of one letter is a single field, whatever its length. Fields other than the zone
        // must be digits: a month name from MMM could be written but not read back.
        while (run < pattern.size() && pattern[run] == character)
            ++run;
        if (character == u'Z')
            expression += QStringLiteral("(?:Z|[+-]\\d{2}:?\\d{2})");
        else if (character == u'y' || character == u'S')
            expression += QStringLiteral("\\d+");
        else if (character.isLetter())
            expression += QStringLiteral("\\d{1,2}");
        else
            expression += QRegularExpression::escape(pattern.mid(index, run - index));
        index = run;
    }
    return QRegularExpression(expression + u'$');
}

} // namespace

struct MetadataDateFormatter::Implementation
{
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    QRegularExpression shape;
};

MetadataDateFormatter::MetadataDateFormatter(QString pattern)
    : m_pattern(std::move(pattern)), m_implementation(std::make_unique<Implementation>())
{
    // Uses the member, as the argument has already been moved from.
    m_implementation->shape = shape(m_pattern);
    auto& formatter = m_implementation->formatter;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale("en_US_POSIX@calendar=gregorian");
    formatter = std::make_unique<icu::SimpleDateFormat>(unicodeString(m_pattern), locale, status);
    if (U_FAILURE(status))
        HVFatalError(QStringLiteral("Cannot make a date formatter for the pattern %1").arg(m_pattern));
    // The formatter takes ownership of the zone. It is looked up once, so a later change of the
    // host's zone does not reach this object.
    formatter->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    // Month 13 fails instead of rolling over into the next January.
    formatter->setLenient(false);
    // A text is read only when it has every part of the pattern, literals
    // included, and nothing else.
    for (const UDateFormatBooleanAttribute attribute :
         {UDAT_PARSE_ALLOW_WHITESPACE, UDAT_PARSE_ALLOW_NUMERIC, UDAT_PARSE_PARTIAL_LITERAL_MATCH,
          UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH}) {
        formatter->setBooleanAttribute(attribute, false, status);
    }
}

// Defined here because unique_ptr needs the complete Implementation to delete it.
MetadataDateFormatter::~MetadataDateFormatter() = default;

std::optional<QDateTime> MetadataDateFormatter::date(const QString& text) const
{
    if (!m_implementation->shape.match(text).hasMatch())
        return std::nullopt;
    const icu::UnicodeString source = unicodeString(text);
    icu::ParsePosition position(0);
    const std::lock_guard lock(m_mutex);
    const UDate milliseconds = m_implementation->formatter->parse(source, position);
    // Still needed after the expression: $ also matches before a final line break, where the
    // parser stops one unit short of the end.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds));
}

QString MetadataDateFormatter::text(const QDateTime& date) const
{
    icu::UnicodeString formatted;
    {
        const std::lock_guard lock(m_mutex);
        m_implementation->formatter->format(UDate(date.toMSecsSinceEpoch()), formatted);
    }
    // ICU's buffer need not end in a null, so the length is passed along; QString makes its own
    // copy before the local goes away.
    return QString(reinterpret_cast<const QChar*>(formatted.getBuffer()), formatted.length());
}
