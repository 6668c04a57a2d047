/*
 * Looks up header fields, reads HTTP dates and describes a response for logs. date() finds its
 * text through headerField and hands it to dateFromHTTPDate, whose two ICU parsers are shared by
 * all callers behind one lock. description() leaves the masking of secrets to HTTPSupport.
 */
#include "HVCore/Network/HTTPURLResponse.h"

#include "HVCore/Network/HTTPSupport.h"

#include <QMutex>
#include <QStringList>
#include <QTimeZone>

#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <memory>

std::optional<QString> HTTPURLResponse::headerField(const QString& name) const
{
    QStringList values;
    for (const auto& [fieldName, value] : m_headerFields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    // A field that is present but empty still adds an entry, so it gives an empty string and not
    // nothing.
    if (values.isEmpty())
        return std::nullopt;
    return values.join(QStringLiteral(", "));
}

std::optional<QDateTime> HTTPURLResponse::date() const
{
    const std::optional<QString> field = headerField(QStringLiteral("Date"));
    if (!field)
        return std::nullopt;
    return dateFromHTTPDate(*field);
}

namespace {

using DateFormat = std::unique_ptr<UDateFormat, decltype(&udat_close)>;

// Gives a null pointer when ICU cannot open the pattern, so callers must test the result. The
// fixed locale keeps day and month names English whatever the system language is.
DateFormat makeFormat(const char16_t* pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    static const char16_t gmt[] = u"GMT";
    DateFormat format(udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX", reinterpret_cast<const UChar*>(gmt), -1,
                                reinterpret_cast<const UChar*>(pattern), -1, &status),
                      &udat_close);
    if (U_FAILURE(status))
        return DateFormat(nullptr, &udat_close);
    // Lenient parsing would roll an impossible date such as 32 Jan over into the next month.
    udat_setLenient(format.get(), false);
    return format;
}

} // namespace

std::optional<QDateTime> HTTPURLResponse::dateFromHTTPDate(const QString& text)
{
    // The parsers are made once and shared; ICU formats are not safe for
    // parsing on several threads at once, so the lock guards them.
    static QMutex lock;
    static const DateFormat fullDayName = makeFormat(u"EEEE, dd LLL yyyy HH:mm:ss zzz");
    static const DateFormat shortDayName = makeFormat(u"EEE, dd LLL yyyy HH:mm:ss zzz");
    const QMutexLocker locker(&lock);
    for (const DateFormat* format : {&fullDayName, &shortDayName}) {
        if (!*format)
            continue;
        // Must start fresh in each round: ICU functions do nothing when they are given a status
        // that already holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        int32_t position = 0;
        const UDate milliseconds = udat_parse(format->get(), reinterpret_cast<const UChar*>(text.utf16()),
                                              int32_t(text.size()), &position, &status);
        // The position check rejects text with a tail after the date. "Sun, 06 Nov 1994 08:49:37
        // GMT" is consumed to its end at 29 and gives 784111777000 milliseconds.
        if (U_SUCCESS(status) && position == text.size())
            return QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), QTimeZone::utc());
    }
    return std::nullopt;
}

QString HTTPURLResponse::description() const
{
    return QStringLiteral("<HTTPURLResponse: URL: ") + m_url.toString() + QStringLiteral(" status code: ")
           + QString::number(m_statusCode) + QStringLiteral(" headers: ")
           + HV::HTTPSupport::describeHeaderFields(m_headerFields) + QLatin1Char('>');
}
