#include "HVCore/Foundation/DateAdditions.h"

#include <QLocale>

#include <unicode/udat.h>

#include <cmath>
#include <mutex>

namespace {

QDate localDate(const QDateTime& date)
{
    return date.toLocalTime().date();
}

QTime localTime(const QDateTime& date)
{
    return date.toLocalTime().time();
}

struct TodayCache
{
    std::mutex mutex;
    std::optional<QDateTime> midnight;
    qint64 expiryMilliseconds = 0;
};

TodayCache& todayCache()
{
    static TodayCache cache;
    return cache;
}

} // namespace

namespace HV::Date {

std::optional<QDateTime> fromComponents(int day, int month, int year, int hour, int minute, int second)
{
    const QDate firstOfYear(year, 1, 1);
    if (!firstOfYear.isValid())
        return std::nullopt;
    const qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    const qint64 carriedDays = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 timeOfDay = seconds - carriedDays * 86400;
    const QDate date = firstOfYear.addMonths(month - 1).addDays(qint64(day) - 1 + carriedDays);
    if (!date.isValid())
        return std::nullopt;
    QDateTime result(date, QTime::fromMSecsSinceStartOfDay(int(timeOfDay * 1000)));
    // A wall-clock time that a daylight-saving change skips counts on from
    // the start of the day.
    if (!result.isValid())
        result = date.startOfDay().addSecs(timeOfDay);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

int year(const QDateTime& date)
{
    return localDate(date).year();
}

int month(const QDateTime& date)
{
    return localDate(date).month();
}

int day(const QDateTime& date)
{
    return localDate(date).day();
}

int hour(const QDateTime& date)
{
    return localTime(date).hour();
}

int minute(const QDateTime& date)
{
    return localTime(date).minute();
}

int second(const QDateTime& date)
{
    return localTime(date).second();
}

bool isToday(const QDateTime& date)
{
    return localDate(date) == QDate::currentDate();
}

bool isPast(const QDateTime& date)
{
    return date < QDateTime::currentDateTimeUtc();
}

bool isFuture(const QDateTime& date)
{
    return date > QDateTime::currentDateTimeUtc();
}

bool isAfter(const QDateTime& date, const QDateTime& other)
{
    return date > other;
}

bool isBefore(const QDateTime& date, const QDateTime& other)
{
    return date < other;
}

bool isBetween(const QDateTime& date, const QDateTime& first, const QDateTime& second)
{
    return first < date && date < second;
}

bool isWithin(const QDateTime& date, HVMonth months)
{
    return months.contains(HVMonth(qint64(1) << (month(date) - 1)));
}

bool isWithinYear(const QDateTime& date, int year)
{
    return HV::Date::year(date) == year;
}

QDateTime integralDate(const QDateTime& date)
{
    const qint64 milliseconds = date.toMSecsSinceEpoch();
    const qint64 seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-milliseconds + 999) / 1000);
    return date.addMSecs(seconds * 1000 - milliseconds);
}

QDateTime startOfDay(const QDateTime& date)
{
    const QDateTime start = localDate(date).startOfDay();
    return start.isValid() ? start : date;
}

QDateTime today()
{
    TodayCache& cache = todayCache();
    const std::lock_guard lock(cache.mutex);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (cache.midnight && cache.expiryMilliseconds > now)
        return *cache.midnight;
    const QDateTime midnight = QDate::currentDate().startOfDay();
    cache.midnight = midnight;
    cache.expiryMilliseconds = midnight.toMSecsSinceEpoch() + 86400 * 1000;
    return midnight;
}

QDateTime converting(const QDateTime& date, const QTimeZone& from, const QTimeZone& to)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 difference = qint64(from.offsetFromUtc(now)) - qint64(to.offsetFromUtc(now));
    return date.addSecs(-difference);
}

double difference(const QDateTime& date, const QDateTime& other)
{
    return double(date.toMSecsSinceEpoch() - other.toMSecsSinceEpoch()) / 1000.0;
}

QString shortDescription(const QDateTime& date)
{
    return QLocale::system().toString(localDate(date), QLocale::ShortFormat);
}

QString shortEuropeanDescription(const QDateTime& date)
{
    const QDate local = localDate(date);
    return QString::asprintf("%02i.%02i.%04i", local.day(), local.month(), local.year());
}

namespace {

UDateFormatStyle icuStyle(Style style)
{
    switch (style) {
    case Style::none:
        return UDAT_NONE;
    case Style::short_:
        return UDAT_SHORT;
    case Style::medium:
        return UDAT_MEDIUM;
    case Style::long_:
        return UDAT_LONG;
    case Style::full:
        return UDAT_FULL;
    }
    return UDAT_NONE;
}

} // namespace

QString localizedString(const QDateTime& date, Style dateStyle, Style timeStyle)
{
    const QLocale locale;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toLatin1();
    UDateFormat* format = udat_open(icuStyle(timeStyle), icuStyle(dateStyle), name.constData(), nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status))
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    UChar text[256];
    const int32_t length = udat_format(format, UDate(date.toMSecsSinceEpoch()), text, 256, nullptr, &status);
    udat_close(format);
    if (U_FAILURE(status))
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    return QString(reinterpret_cast<const QChar*>(text), qsizetype(length));
}

} // namespace HV::Date

namespace HV::TimeZone {

const QTimeZone& utc()
{
    static const QTimeZone zone = QTimeZone::utc();
    return zone;
}

} // namespace HV::TimeZone
