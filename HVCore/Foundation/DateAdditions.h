#pragma once

#include "HVCore/Foundation/HVMonth.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// Additions to dates. Calendar fields are those of the Gregorian calendar in
// the time zone in force at the moment of the call (TZ); every operation may
// be called from any thread.
namespace HV::Date {

// The date of the given fields in the local time zone. Fields out of their
// range carry over as a calendar does (month 13 is January of the next year,
// day 0 the last day of the month before); absent when no date can be formed.
std::optional<QDateTime> fromComponents(int day, int month, int year, int hour, int minute, int second);

int year(const QDateTime& date);
int month(const QDateTime& date);
int day(const QDateTime& date);
int hour(const QDateTime& date);
int minute(const QDateTime& date);
int second(const QDateTime& date);

// The date's day, month and year are those of now.
bool isToday(const QDateTime& date);
bool isPast(const QDateTime& date);
bool isFuture(const QDateTime& date);
bool isAfter(const QDateTime& date, const QDateTime& other);
bool isBefore(const QDateTime& date, const QDateTime& other);
// first < date < second, both strictly; the bounds are not reordered.
bool isBetween(const QDateTime& date, const QDateTime& first, const QDateTime& second);
bool isWithin(const QDateTime& date, HVMonth months);
bool isWithinYear(const QDateTime& date, int year);

// The date with its seconds since 1970 rounded down to a whole number.
QDateTime integralDate(const QDateTime& date);
// 0:00:00 of the date's day; the date itself when no such time can be formed.
QDateTime startOfDay(const QDateTime& date);
// 0:00:00 of the current day, cached for 86400 seconds after that midnight.
QDateTime today();

// The date moved by the difference of the two zones' offsets from GMT now:
// date − (offset of from − offset of to).
QDateTime converting(const QDateTime& date, const QTimeZone& from, const QTimeZone& to);

// date − other, in seconds.
double difference(const QDateTime& date, const QDateTime& other);

// The short date style of the user's locale, without time.
QString shortDescription(const QDateTime& date);
// "dd.MM.yyyy" with zero-padded day and month.
QString shortEuropeanDescription(const QDateTime& date);

// The date and the time in the styles of the user's locale (QLocale()),
// in local time; none leaves that part out ("Aug 6, 2026" is the medium
// date of US English without time).
enum class Style { none, short_, medium, long_, full };
QString localizedString(const QDateTime& date, Style dateStyle, Style timeStyle);

} // namespace HV::Date

namespace HV::TimeZone {

// The UTC time zone.
const QTimeZone& utc();

} // namespace HV::TimeZone
