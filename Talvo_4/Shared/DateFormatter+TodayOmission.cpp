/*
 * Converts to local time first, so that both the today test and the printed hour follow the user's
 * time zone.
 */
#include "Talvo_4/Shared/DateFormatter+TodayOmission.h"

#include "HVCore/Foundation/DateAdditions.h"

#include <QLocale>

QString formattedDateWithTodayOmission(const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const QLocale locale;
    if (HV::Date::isToday(local))
        return locale.toString(local.time(), QLocale::ShortFormat);
    return locale.toString(local, QLocale::ShortFormat);
}
