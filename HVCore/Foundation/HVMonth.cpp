/*
 * Answers questions about a month set by counting and locating bits.
 */
#include "HVCore/Foundation/HVMonth.h"

#include "HVCore/Logging/HVFatalError.h"

#include <bit>

namespace {

constexpr qint64 monthBits = 4095;

} // namespace

const QList<HVMonth>& HVMonth::allMonthsArray()
{
    static const QList<HVMonth> months{january, february, march,     april,   may,      june,
                                       july,    august,   september, october, november, december};
    return months;
}

bool HVMonth::isSingleMonth() const
{
    // Bits above December are masked off first, so 4097 counts as single here, although month()
    // stops the process on it.
    return std::popcount(quint64(m_rawValue & monthBits)) == 1;
}

int HVMonth::month() const
{
    if (m_rawValue <= 0 || m_rawValue > monthBits || std::popcount(quint64(m_rawValue)) != 1)
        HVFatalError(QStringLiteral("Calling month on a HVMonth mask that is not a single-month."));
    // April is 8, with three trailing zero bits, which gives 4.
    return std::countr_zero(quint64(m_rawValue)) + 1;
}
