#pragma once

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

// The member of the collection nearest to the value; ties go to the smaller
// member; zero for an empty collection.
template<typename Collection, typename Number>
Number closestMember(const Collection& members, Number value)
{
    std::vector<Number> sorted(std::begin(members), std::end(members));
    if (sorted.empty())
        return Number(0);
    std::sort(sorted.begin(), sorted.end());
    Number best = sorted.front();
    for (Number member : sorted) {
        const auto distance = member > value ? member - value : value - member;
        const auto bestDistance = best > value ? best - value : value - best;
        if (distance < bestDistance)
            best = member;
    }
    return best;
}
