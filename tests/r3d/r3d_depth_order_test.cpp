/*
 * Checks that sorting depths through integer keys gives the same index list as a stable sort with
 * the farthest first. Each table goes two ways: by_keys turns the depths into keys and orders
 * those, stable_far_first sorts with farther. The lists must match entry by entry, so the order of
 * ties is tested too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "r3d/r3d_depth_order.h"

namespace {

// Far first, as the draw lists compare: a NaN is the farthest, NaNs are
// equal, numbers by >.
bool farther(float a, float b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    // A plain > is false both ways against a NaN, which would then tie with numbers that differ
    // among themselves; std::stable_sort needs a consistent ordering.
    if (na || nb)
        return na && !nb;
    return a > b;
}

std::vector<int32_t> stable_far_first(const std::vector<float>& depth)
{
    std::vector<int32_t> order(depth.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = (int32_t)i;
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return farther(depth[a], depth[b]); });
    return order;
}

std::vector<int32_t> by_keys(const std::vector<float>& depth)
{
    const int32_t n = (int32_t)depth.size();
    std::vector<uint32_t> key(depth.size());
    for (int32_t i = 0; i < n; i++)
        key[i] = r3d_far_first_key(depth[i]);
    // One guard entry past each buffer: nothing is written beyond n.
    std::vector<int32_t> order(depth.size() + 1, -7), spare(depth.size() + 1, -7);
    r3d_key_order(key.data(), n, order.data(), spare.data());
    // Indices are 0 or more, so -7 can't be a result. For the empty table the guard is the whole
    // buffer.
    EXPECT_EQ(order[depth.size()], -7);
    EXPECT_EQ(spare[depth.size()], -7);
    order.pop_back();
    return order;
}

TEST(R3dDepthOrder, FarFirstAsAStableSortByDepth)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    std::vector<std::vector<float>> tables = {
        {},
        {5.0f},
        {1.0f, 2.0f, 3.0f},
        {3.0f, 3.0f, 3.0f, 3.0f},
        {0.0f, -0.0f, 0.0f, -0.0f, tiny, -tiny},
        {nan, 1.0f, -nan, inf, nan, -inf, 0.0f, nan},
        {-3e38f, 3e38f, -1.0f, 1.0f, 1e-30f, -1e-30f, inf, -inf},
        {1000000000.0f, 768.0f, 0.0001f, 50.0f, 50.0f, -50.0f, 768.0f, 1000.0f},
    };
    // Lists of the draw lists' size: many equal depths, and spread ones.
    std::mt19937 rng(4919);
    for (int32_t n : {100, 2704}) {
        std::vector<float> few(n), spread(n);
        for (int32_t i = 0; i < n; i++) {
            // Only seven values, -3 to 3, so most entries tie.
            few[i] = (float)(rng() % 7) - 3.0f;
            // Whole numbers from -50000 to 49999 times 2 to the power -20 to 19, so signs and
            // exponents vary widely.
            spread[i] = std::ldexp((float)(rng() % 100000) - 50000.0f, (int)(rng() % 40) - 20);
            if (rng() % 50 == 0)
                spread[i] = nan;
        }
        tables.push_back(few);
        tables.push_back(spread);
    }
    for (const std::vector<float>& t : tables)
        EXPECT_EQ(by_keys(t), stable_far_first(t)) << "table of " << t.size();
}

}  // namespace
