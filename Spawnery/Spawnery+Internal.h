#pragma once

#include <QDateTime>
#include <QMetaEnum>
#include <QString>

// What the task's own source files share and do not export.
namespace SpawneryInternal {

inline double secondsSince(const QDateTime& date)
{
    return double(date.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

template<typename Enum>
QString caseName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

} // namespace SpawneryInternal
