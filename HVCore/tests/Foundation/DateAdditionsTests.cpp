/*
 * Tests month sets held as bit masks, and date helpers that split, compare and shift dates in the
 * time zone in force. The tests that depend on a zone first create a ScopedTimeZone, which changes
 * the TZ variable of the whole process and puts it back when the scope ends. It must therefore
 * exist before the first date call, and tests that use it cannot run side by side in one process.
 */
#include "HVCore/Foundation/DateAdditions.h"
#include "HVCore/Foundation/HVTimeInterval.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdlib>
#include <ctime>

namespace {

// Puts a time zone in force for one test and restores the previous one.
class ScopedTimeZone final
{
public:
    // Whether TZ was set is kept apart from its value, because qgetenv returns an empty array both
    // for an unset and for an empty variable.
    explicit ScopedTimeZone(const char* zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it read earlier; tzset makes it read TZ again.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // A variable that was not there is removed, as an empty TZ does not mean the same as none.
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_hadZone;
    QByteArray m_previous;
};

} // namespace

TEST(HVMonth, SetsOfMonthsAndQuarters)
{
    const HVMonth januaryAndMarch{HVMonth::january, HVMonth::march};
    // Each month is one bit, January being 1 and March 4, so the pair is 5.
    EXPECT_EQ(januaryAndMarch.rawValue(), 5);
    EXPECT_TRUE(januaryAndMarch.contains(HVMonth::january));
    EXPECT_FALSE(januaryAndMarch.isSingleMonth());
    EXPECT_EQ(HVMonth({}).rawValue(), 0);
    EXPECT_TRUE(HVMonth({}).isEmpty());

    // Rebuilds the second quarter by testing the twelve months one at a time, which checks
    // contains and insert against the predefined set.
    HVMonth quarter2Months;
    for (const HVMonth month : HVMonth::allMonthsArray()) {
        if (HVMonth::quarter2.contains(month))
            quarter2Months.insert(month);
        EXPECT_TRUE(HVMonth::all.contains(month));
    }
    EXPECT_EQ(quarter2Months, (HVMonth{HVMonth::april, HVMonth::may, HVMonth::june}));
    EXPECT_EQ(HVMonth::allMonthsArray().size(), 12);
    EXPECT_EQ(HVMonth::quarter1 | HVMonth::quarter2 | HVMonth::quarter3 | HVMonth::quarter4, HVMonth::all);
    // On the masks this is 7 without 2 = 5, and the next line is 7 ^ 5 = 2, February.
    EXPECT_EQ(HVMonth::quarter1 - HVMonth::february, januaryAndMarch);
    EXPECT_EQ(HVMonth::quarter1 ^ januaryAndMarch, HVMonth::february);
    EXPECT_TRUE(januaryAndMarch.isSubset(HVMonth::quarter1));
    EXPECT_TRUE(HVMonth::quarter1.isDisjoint(HVMonth::quarter2));
    EXPECT_LT(HVMonth::january, HVMonth::february);
    // Sets are ordered by their signed raw value, so -1 comes before January although all its bits
    // are set.
    EXPECT_LT(HVMonth(-1), HVMonth::january);
    EXPECT_FALSE(HVMonth::quarter3.isSingleMonth());
}

TEST(HVMonth, SingleMonthNumbers)
{
    const struct
    {
        qint64 rawValue;
        // Only the twelve lowest bits count here. 4097 is 4096 + 1, January plus a bit above
        // December, and still is a single month; 4096 alone has no month at all.
        bool isSingle;
    } cases[] = {{1, true}, {512, true}, {2048, true}, {4097, true}, {0, false}, {7, false}, {4096, false}};
    for (const auto& testCase : cases)
        EXPECT_EQ(HVMonth(testCase.rawValue).isSingleMonth(), testCase.isSingle) << testCase.rawValue;
    EXPECT_EQ(HVMonth(1).month(), 1);
    // The month number is the position of the bit plus one: 512 is 2 to the power of 9, so
    // October.
    EXPECT_EQ(HVMonth(512).month(), 10);
    EXPECT_EQ(HVMonth(2048).month(), 12);
}

TEST(HVMonthDeathTest, MonthOfASetThatIsNotOneMonthStops)
{
    // The threadsafe style starts the test binary afresh for each death check instead of only
    // forking, so threads of this process cannot disturb the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // month() is stricter than isSingleMonth(): 4097 passes there, yet stops the process here, so
    // a true answer alone does not make the call valid for raw values with higher bits.
    EXPECT_DEATH(HVMonth(4097).month(), "Calling month on a HVMonth mask that is not a single-month.");
    EXPECT_DEATH(HVMonth::quarter2.month(), "Calling month on a HVMonth mask that is not a single-month.");
    EXPECT_DEATH(HVMonth().month(), "not a single-month");
}

TEST(DateAdditions, FieldsComparisonsAndTexts)
{
    const ScopedTimeZone zone("Europe/Berlin");
    // The arguments run day, month, year, hour, minute, second, and are read as local time.
    const auto date = HV::Date::fromComponents(5, 3, 2024, 14, 30, 15);
    ASSERT_TRUE(date);
    EXPECT_EQ(HV::Date::shortEuropeanDescription(*date), QStringLiteral("05.03.2024"));
    EXPECT_EQ(HV::Date::year(*date), 2024);
    EXPECT_EQ(HV::Date::month(*date), 3);
    EXPECT_EQ(HV::Date::day(*date), 5);
    EXPECT_EQ(HV::Date::hour(*date), 14);
    EXPECT_EQ(HV::Date::minute(*date), 30);
    EXPECT_EQ(HV::Date::second(*date), 15);
    // Berlin is one hour ahead of UTC in early March, so 14:30 local is 13:30 UTC.
    EXPECT_EQ(date->toUTC().time().hour(), 13);
    EXPECT_TRUE(HV::Date::isWithin(*date, HVMonth::quarter1));
    EXPECT_TRUE(HV::Date::isWithin(*date, HVMonth::march));
    EXPECT_FALSE(HV::Date::isWithin(*date, HVMonth::quarter2));
    EXPECT_TRUE(HV::Date::isWithinYear(*date, 2024));
    EXPECT_TRUE(HV::Date::isPast(*date));
    EXPECT_FALSE(HV::Date::isFuture(*date));
    EXPECT_FALSE(HV::Date::isToday(*date));
    EXPECT_TRUE(HV::Date::isToday(QDateTime::currentDateTime()));

    const auto february = HV::Date::fromComponents(10, 2, 2024, 0, 0, 0);
    EXPECT_TRUE(HV::Date::isWithin(*february, HVMonth::quarter1));
    EXPECT_TRUE(HV::Date::isWithin(*february, HVMonth::all));
    EXPECT_FALSE(HV::Date::isWithin(*february, HVMonth::quarter2));

    const QDateTime later = date->addSecs(90);
    EXPECT_TRUE(HV::Date::isAfter(later, *date));
    EXPECT_TRUE(HV::Date::isBefore(*date, later));
    // The bounds themselves are outside the range; one second after the start is inside.
    EXPECT_FALSE(HV::Date::isBetween(*date, *date, later));
    EXPECT_TRUE(HV::Date::isBetween(date->addSecs(1), *date, later));
    // Bounds in the wrong order are not swapped, so nothing lies between them.
    EXPECT_FALSE(HV::Date::isBetween(date->addSecs(1), later, *date));
    // The difference is the first date minus the second, in seconds, and negative when the first
    // is earlier.
    EXPECT_EQ(HV::Date::difference(later, *date), 90.0);
    EXPECT_EQ(HV::Date::difference(*date, later), -90.0);
    EXPECT_EQ(HVTimeInterval::week, 7 * HVTimeInterval::day);
}

TEST(DateAdditions, ComponentsCarryOverAndStartOfDay)
{
    const ScopedTimeZone zone("Europe/Berlin");
    // Fields out of range carry over: month 13 of 2023 is January 2024.
    EXPECT_EQ(HV::Date::shortEuropeanDescription(*HV::Date::fromComponents(1, 13, 2023, 0, 0, 0)),
              QStringLiteral("01.01.2024"));
    // February 2024 has 29 days, so day 30 is the first of March.
    EXPECT_EQ(HV::Date::shortEuropeanDescription(*HV::Date::fromComponents(30, 2, 2024, 0, 0, 0)),
              QStringLiteral("01.03.2024"));
    // Hour 24 is midnight of the next day, which here also carries into the next month and year.
    EXPECT_EQ(HV::Date::shortEuropeanDescription(*HV::Date::fromComponents(31, 12, 2023, 24, 0, 0)),
              QStringLiteral("01.01.2024"));
    // 2:30 on the day clocks go forward lies in the gap; a date is still formed.
    EXPECT_TRUE(HV::Date::fromComponents(31, 3, 2024, 2, 30, 0));

    const auto date = HV::Date::fromComponents(5, 3, 2024, 14, 30, 15);
    const QDateTime start = HV::Date::startOfDay(*date);
    EXPECT_EQ(HV::Date::hour(start), 0);
    EXPECT_EQ(HV::Date::minute(start), 0);
    EXPECT_EQ(HV::Date::day(start), 5);
    const QDateTime today = HV::Date::today();
    EXPECT_EQ(today, HV::Date::startOfDay(QDateTime::currentDateTime()));
    EXPECT_EQ(HV::Date::today(), today);
}

TEST(DateAdditions, FieldsFollowTheTimeZoneInForce)
{
    // Half an hour before midnight UTC, chosen so that a zone to the east already has the next
    // day.
    const QDateTime instant = QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
    {
        // The sign in Etc names is reversed: GMT-2 lies two hours ahead, which makes this 01:30 on
        // the 6th. The fields follow the zone in force although the date itself is held in UTC.
        const ScopedTimeZone zone("Etc/GMT-2");
        EXPECT_EQ(HV::Date::day(instant), 6);
        EXPECT_EQ(HV::Date::hour(instant), 1);
    }
    {
        // New York is still on winter time, five hours behind: 18:30 on the 5th.
        const ScopedTimeZone zone("America/New_York");
        EXPECT_EQ(HV::Date::day(instant), 5);
        EXPECT_EQ(HV::Date::hour(instant), 18);
    }
}

TEST(DateAdditions, ConvertingBetweenZonesAndIntegralDates)
{
    const ScopedTimeZone zone("Etc/GMT-2"); // two hours ahead of GMT
    const QDateTime date = QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC);
    // The result is another instant, moved by the target's offset minus the source's: +2 hours
    // this way, and -7200 seconds in the opposite direction.
    const QDateTime converted = HV::Date::converting(date, HV::TimeZone::utc(), QTimeZone::systemTimeZone());
    EXPECT_EQ(HV::Date::difference(converted, date), 2 * HVTimeInterval::hour);
    EXPECT_EQ(HV::Date::converting(date, QTimeZone::systemTimeZone(), HV::TimeZone::utc()), date.addSecs(-7200));
    EXPECT_EQ(HV::TimeZone::utc().offsetFromUtc(date), 0);

    const QDateTime fractional = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    EXPECT_EQ(HV::Date::integralDate(fractional).toMSecsSinceEpoch(), 1000);
    const QDateTime beforeEpoch = QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC);
    // Fractions are rounded down, not towards zero: -1.5 seconds becomes -2, where cutting off the
    // fraction would give -1.
    EXPECT_EQ(HV::Date::integralDate(beforeEpoch).toMSecsSinceEpoch(), -2000);
}

TEST(DateAdditions, ShortDescriptionUsesTheShortDateStyle)
{
    const auto date = HV::Date::fromComponents(5, 3, 2024, 12, 0, 0);
    // The expected text comes from the system locale, since the short format differs from one
    // locale to the next.
    EXPECT_EQ(HV::Date::shortDescription(*date), QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
}
