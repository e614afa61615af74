// The allowances around the prices of three elements a frame draws in order,
// each with how many of them it lets the frame draw: none, each price less
// one and each sum of prices, and no bound at all.
#pragma once

#include <cstdint>
#include <vector>

struct allowance_case {
    int64_t work_max;
    int32_t drawn;
};

inline std::vector<allowance_case> allowance_cases(const int64_t (&cost)[3])
{
    const int64_t all = cost[0] + cost[1] + cost[2];
    return {{0, 0},       {cost[0] - 1, 0}, {cost[0], 1}, {cost[0] + cost[1] - 1, 1}, {cost[0] + cost[1], 2},
            {all - 1, 2}, {all, 3},         {INT64_MAX, 3}};
}
