/*
 * Gives out the kit's resource bundle and keeps one process-wide optional path. Setter and getter
 * take the same mutex, and the getter returns a copy made under it.
 */
#include "TalvoKit/MetadataStandIns.h"

#include <mutex>

namespace {

std::mutex customPathMutex;
std::optional<QString> customPath;

} // namespace

namespace MetadataStandIn {

HVBundle kitBundle()
{
    return HVBundle::at(QStringLiteral(":/TalvoKit"));
}

std::optional<QString> customExifToolPath()
{
    const std::lock_guard lock(customPathMutex);
    return customPath;
}

void setCustomExifToolPath(std::optional<QString> path)
{
    const std::lock_guard lock(customPathMutex);
    customPath = std::move(path);
}

} // namespace MetadataStandIn
