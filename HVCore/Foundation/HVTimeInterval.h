#pragma once

// Common lengths of time, in seconds.
struct HVTimeInterval final
{
    HVTimeInterval() = delete;

    static constexpr double minute = 60;
    static constexpr double hour = 3600;
    static constexpr double day = 86400;
    static constexpr double week = 604800;
};
