#pragma once

#include <QDateTime>
#include <QString>

// A date as people read it in a bar: the time alone when the date is today,
// else the date and the time, both in the locale's short formats.
QString formattedDateWithTodayOmission(const QDateTime& date);
