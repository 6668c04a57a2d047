/*
 * Gives a file a time limit that grows with its size: the base plus 100 ms for each whole million
 * bytes. The base is one value for the whole process, so setBase() changes later results of the
 * forms that take no base.
 */
#include "TalvoKit/Values/ReadingTime.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace ReadingTime {

namespace {

std::chrono::milliseconds& base()
{
    static std::chrono::milliseconds value(120000);
    return value;
}

} // namespace

std::chrono::milliseconds limitFor(qint64 fileBytes)
{
    return limitFor(fileBytes, base());
}

std::chrono::milliseconds limitFor(qint64 fileBytes, std::chrono::milliseconds from)
{
    // The integer division comes first, so a started million adds nothing: 25,999,999 bytes give
    // 25 * 100 = 2,500 ms. A negative size counts as 0.
    return from + std::chrono::milliseconds(std::max<qint64>(fileBytes, 0) / 1'000'000 * 100);
}

std::chrono::milliseconds limitForFile(const QString& path)
{
    const QFileInfo information(path);
    return limitFor(information.isFile() ? information.size() : 0);
}

std::chrono::milliseconds setBase(std::chrono::milliseconds value)
{
    return std::exchange(base(), value);
}

} // namespace ReadingTime
