#pragma once

#include <QList>
#include <QtGlobal>

#include <compare>
#include <initializer_list>

// A set of months, one bit per month in calendar order (January is 1,
// December 2048); quarters and the whole year are sets of three and twelve
// months. Any raw value is accepted: bits above December stay in the raw value
// but belong to no month.
class HVMonth final
{
public:
    constexpr HVMonth() = default;
    constexpr explicit HVMonth(qint64 rawValue) : m_rawValue(rawValue) {}
    // The union of all the given months; the empty list gives the empty set.
    constexpr HVMonth(std::initializer_list<HVMonth> months)
    {
        for (const HVMonth month : months)
            m_rawValue |= month.m_rawValue;
    }

    static const HVMonth january, february, march, april, may, june, july, august, september,
        october, november, december;
    static const HVMonth quarter1, quarter2, quarter3, quarter4, all;

    // The twelve single months, January to December.
    static const QList<HVMonth>& allMonthsArray();

    constexpr qint64 rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }

    // True when exactly one of the twelve month bits is set.
    bool isSingleMonth() const;
    // The month number 1 to 12. Calling it on a set that is not exactly one
    // month bit is a programming error and stops the process.
    int month() const;

    // Membership: all bits of the member are present.
    constexpr bool contains(HVMonth member) const { return (m_rawValue & member.m_rawValue) == member.m_rawValue; }
    constexpr HVMonth unionWith(HVMonth other) const { return HVMonth(m_rawValue | other.m_rawValue); }
    constexpr HVMonth intersection(HVMonth other) const { return HVMonth(m_rawValue & other.m_rawValue); }
    constexpr HVMonth symmetricDifference(HVMonth other) const { return HVMonth(m_rawValue ^ other.m_rawValue); }
    constexpr HVMonth subtracting(HVMonth other) const { return HVMonth(m_rawValue & ~other.m_rawValue); }
    constexpr bool isSubset(HVMonth of) const { return (m_rawValue & ~of.m_rawValue) == 0; }
    constexpr bool isDisjoint(HVMonth with) const { return (m_rawValue & with.m_rawValue) == 0; }
    constexpr void insert(HVMonth member) { m_rawValue |= member.m_rawValue; }
    constexpr void remove(HVMonth member) { m_rawValue &= ~member.m_rawValue; }
    constexpr void update(HVMonth member) { m_rawValue |= member.m_rawValue; }

    constexpr HVMonth operator|(HVMonth other) const { return unionWith(other); }
    constexpr HVMonth operator&(HVMonth other) const { return intersection(other); }
    constexpr HVMonth operator^(HVMonth other) const { return symmetricDifference(other); }
    constexpr HVMonth operator-(HVMonth other) const { return subtracting(other); }

    // Equality and order are those of the raw values as signed integers.
    constexpr auto operator<=>(const HVMonth&) const = default;

private:
    qint64 m_rawValue = 0;
};

inline constexpr HVMonth HVMonth::january{1};
inline constexpr HVMonth HVMonth::february{2};
inline constexpr HVMonth HVMonth::march{4};
inline constexpr HVMonth HVMonth::april{8};
inline constexpr HVMonth HVMonth::may{16};
inline constexpr HVMonth HVMonth::june{32};
inline constexpr HVMonth HVMonth::july{64};
inline constexpr HVMonth HVMonth::august{128};
inline constexpr HVMonth HVMonth::september{256};
inline constexpr HVMonth HVMonth::october{512};
inline constexpr HVMonth HVMonth::november{1024};
inline constexpr HVMonth HVMonth::december{2048};
inline constexpr HVMonth HVMonth::quarter1{7};
inline constexpr HVMonth HVMonth::quarter2{56};
inline constexpr HVMonth HVMonth::quarter3{448};
inline constexpr HVMonth HVMonth::quarter4{3584};
inline constexpr HVMonth HVMonth::all{4095};
