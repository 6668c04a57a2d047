/*
 * Reads and writes dates in one fixed pattern through ICU. The constructor builds the formatter
 * once, strict and with the host's time zone; date() and text() then share it under m_mutex, so
 * one object can serve several threads. Instants cross between Qt and ICU as milliseconds since
 * the epoch.
 */
#include "TalvoKit/MetadataDateFormatter.h"

#include "HVCore/HVFatalError.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString unicodeString(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

} // namespace

struct MetadataDateFormatter::Implementation
{
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

MetadataDateFormatter::MetadataDateFormatter(QString pattern)
    : m_pattern(std::move(pattern)), m_implementation(std::make_unique<Implementation>())
{
    auto& formatter = m_implementation->formatter;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale("en_US_POSIX@calendar=gregorian");
    formatter = std::make_unique<icu::SimpleDateFormat>(unicodeString(m_pattern), locale, status);
    if (U_FAILURE(status))
        HVFatalError(QStringLiteral("Cannot make a date formatter for the pattern %1").arg(m_pattern));
    // The formatter takes ownership of the zone. A text that names no zone is read as time in this
    // one.
    formatter->adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    formatter->setLenient(false);
}

MetadataDateFormatter::~MetadataDateFormatter() = default;

std::optional<QDateTime> MetadataDateFormatter::date(const QString& text) const
{
    const icu::UnicodeString source = unicodeString(text);
    icu::ParsePosition position(0);
    const std::lock_guard lock(m_mutex);
    const UDate milliseconds = m_implementation->formatter->parse(source, position);
    // A failed parse returns 0, which is also the valid instant 1970-01-01 00:00 UTC, so only the
    // position tells them apart. Text left over refuses the date too: "yyyy:MM:dd HH:mm:ss" does
    // not accept a trailing "Z".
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
    return QString(reinterpret_cast<const QChar*>(formatted.getBuffer()), formatted.length());
}
